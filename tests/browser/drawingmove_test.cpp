// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/drawingmove.h"

#include "platform/files.h"

#include "testdir.h"

#include <QTest>

using namespace Qt::StringLiterals;

class DrawingMoveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // However the side file is spelled, it goes along; none is left behind.
    void renameTakesTheSideFileAlong_data()
    {
        QTest::addColumn<QString>("sideFile");
        QTest::newRow("Door.DWI") << u"Door.DWI"_s;
        QTest::newRow("door.dwi") << u"door.dwi"_s;
    }
    void renameTakesTheSideFileAlong()
    {
        QFETCH(QString, sideFile);
        TestDir dir;
        dir.write(u"Door.dwg"_s, "drawing");
        dir.write(sideFile, "[Block Settings]\r\nDescription=Door\r\n");
        const DrawingMove move = DrawingMove::run(dir.path(u"Door.dwg"_s), dir.path(u"Door2.dwg"_s));
        QCOMPARE(move.outcome, DrawingMove::Outcome::Moved);
        QCOMPARE(dir.entries(), (QStringList{u"Door2.DWI"_s, u"Door2.dwg"_s}));
        QCOMPARE(dir.read(u"Door2.dwg"_s), QByteArray("drawing"));
    }

    void moveReplacesASideFileAtTheDestination()
    {
        TestDir dir;
        dir.write(u"Lib/Door.dwg"_s, "drawing");
        dir.write(u"Lib/Door.DWI"_s, "mine");
        dir.write(u"Other/door.dwi"_s, "stale");
        QCOMPARE(DrawingMove::run(dir.path(u"Lib/Door.dwg"_s), dir.path(u"Other/Door.dwg"_s)).outcome,
                 DrawingMove::Outcome::Moved);
        QCOMPARE(dir.entries(u"Other"_s), (QStringList{u"Door.DWI"_s, u"Door.dwg"_s}));
        QCOMPARE(dir.read(u"Other/Door.DWI"_s), QByteArray("mine"));
        QVERIFY(dir.entries(u"Lib"_s).isEmpty());
    }

    // Where letter case tells files apart, "door.dwi" beside "door.dwg" is that drawing's side file,
    // though the moved "Door.dwg" forms "Door.DWI": the move never deletes another drawing's settings.
    void anotherDrawingsSideFileStays()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows names tell no letter case apart: door.dwg would be the moved drawing's place");
#endif
        TestDir dir;
        dir.write(u"Lib/Door.dwg"_s, "drawing");
        dir.write(u"Lib/Door.DWI"_s, "mine");
        dir.write(u"Other/door.dwg"_s, "their drawing");
        dir.write(u"Other/door.dwi"_s, "theirs");
        QCOMPARE(DrawingMove::run(dir.path(u"Lib/Door.dwg"_s), dir.path(u"Other/Door.dwg"_s)).outcome,
                 DrawingMove::Outcome::Moved);
        QCOMPARE(dir.read(u"Other/door.dwi"_s), QByteArray("theirs"));
        QCOMPARE(dir.read(u"Other/Door.DWI"_s), QByteArray("mine"));
        QCOMPARE(dir.entries(u"Other"_s).size(), 4);
    }

    // A side file spelt two ways is neither one's: moving one along would make it the drawing's own at
    // the destination, so nothing moves, and the drafter hears why.
    void aSideFileSpeltTwoWaysStopsTheMove()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows names tell no letter case apart");
#endif
        TestDir dir;
        dir.write(u"Lib/Door.dwg"_s, "drawing");
        dir.write(u"Lib/door.dwi"_s, "mine");
        dir.write(u"Lib/Door.DWI"_s, "planted");
        const DrawingMove moved = DrawingMove::run(dir.path(u"Lib/Door.dwg"_s), dir.path(u"Other/Door.dwg"_s));
        QCOMPARE(moved.outcome, DrawingMove::Outcome::Failed);
        QVERIFY2(moved.errorText.contains(u"has 2 side files"_s), qPrintable(moved.errorText));
        QCOMPARE(dir.entries(u"Lib"_s), (QStringList{u"Door.DWI"_s, u"Door.dwg"_s, u"door.dwi"_s}));
    }

    void withoutASideFileOneAtTheDestinationStays()
    {
        TestDir dir;
        dir.write(u"Door.dwg"_s);
        dir.write(u"Sub/Door.DWI"_s, "theirs");
        QCOMPARE(DrawingMove::run(dir.path(u"Door.dwg"_s), dir.path(u"Sub/Door.dwg"_s)).outcome,
                 DrawingMove::Outcome::Moved);
        QCOMPARE(dir.read(u"Sub/Door.DWI"_s), QByteArray("theirs"));
    }

    void nothingChanges_data()
    {
        QTest::addColumn<QString>("newName");
        QTest::addColumn<int>("outcome");
        QTest::newRow("case only") << u"DOOR.DWG"_s << int(DrawingMove::Outcome::Unchanged);
        QTest::newRow("destination exists") << u"Window.dwg"_s << int(DrawingMove::Outcome::DestinationExists);
        QTest::newRow("folder that does not exist") << u"no/such/Door.dwg"_s << int(DrawingMove::Outcome::Failed);
    }
    void nothingChanges()
    {
        QFETCH(QString, newName);
        TestDir dir;
        dir.write(u"Door.dwg"_s, "door");
        dir.write(u"Door.DWI"_s, "settings");
        dir.write(u"Window.dwg"_s, "window");
        QTEST(int(DrawingMove::run(dir.path(u"Door.dwg"_s), dir.path(newName)).outcome), "outcome");
        QCOMPARE(dir.entries(), (QStringList{u"Door.DWI"_s, u"Door.dwg"_s, u"Window.dwg"_s}));
        QCOMPARE(dir.read(u"Window.dwg"_s), QByteArray("window"));
    }

    void noReplaceEvenWhenTheDestinationAppearsLate()
    {
        // The existence check has passed; another program creates the file before the move.
        TestDir dir;
        dir.write(u"Door.dwg"_s, "door");
        dir.write(u"Late.dwg"_s, "someone else's");
        const files::MoveResult moved = files::moveFileNoReplace(dir.path(u"Door.dwg"_s), dir.path(u"Late.dwg"_s));
        QCOMPARE(moved.status, files::MoveResult::Status::DestinationExists);
        QCOMPARE(dir.read(u"Late.dwg"_s), QByteArray("someone else's"));
        QCOMPARE(dir.read(u"Door.dwg"_s), QByteArray("door"));
    }

    void typedNameWithoutExtensionIsUsedAsTyped()
    {
        TestDir dir;
        dir.write(u"Door.dwg"_s);
        dir.write(u"Door.DWI"_s, "settings");
        QCOMPARE(DrawingMove::run(dir.path(u"Door.dwg"_s), dir.path(u"Gate"_s)).outcome, DrawingMove::Outcome::Moved);
        QCOMPARE(dir.entries(), (QStringList{u".DWI"_s, u"Gate"_s}));
    }
};

QTEST_GUILESS_MAIN(DrawingMoveTest)
#include "drawingmove_test.moc"
