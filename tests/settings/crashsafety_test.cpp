// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "settings/sidefile.h"

#include "testdir.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// A program killed at any moment of a settings save leaves the side file whole: the old record or the
// new one, never half of either. The saves here run in a child process that is killed at random times.
class CrashSafetyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What makes a kill harmless, shown without luck: a save never touches the file it replaces. A
    // reader that opened the side file before the save still reads the old record whole afterwards,
    // and the name leads to a new file; a save that truncated and rewrote in place would show in both.
    void saveReplacesTheFileInsteadOfRewritingIt()
    {
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        const QByteArray old = "[Block Settings]\r\nDescription=Old door\r\nScale=0\r\nExplode=0\r\nLayer=\r\n"
                               "Color=7 White\r\nCommand=\r\nXrefAttach=0\r\n";
        const QString sideFile = dir.write(u"Door.DWI"_s, old);
        QFile held(sideFile);
        QVERIFY(held.open(QIODevice::ReadOnly));
        struct stat before = {};
        QVERIFY(::fstat(held.handle(), &before) == 0);

        QProcess save;
        save.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"),
                   {u"settings"_s, u"set"_s, drawing, u"Description"_s, u"New door"_s});
        QVERIFY(save.waitForFinished(30000));
        QCOMPARE(save.exitCode(), 0);

        QCOMPARE(held.readAll(), old);
        struct stat after = {};
        QVERIFY(::stat(QFile::encodeName(sideFile).constData(), &after) == 0);
        QVERIFY(after.st_ino != before.st_ino);
        QVERIFY(dir.read(u"Door.DWI"_s).contains("Description=New door\r\n"));
        QCOMPARE(dir.entries(), (QStringList{u"Door.DWI"_s, u"Door.dwg"_s}));
    }

    // And killed at random moments, the saves leave a whole record every time.
    void killedSavesLeaveAWholeFile()
    {
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        CurrentBlockSettings current;
        QVERIFY(current.readOrCreate(drawing));
        QStringList written{u"Door.dwg"_s};
        QRandomGenerator random(1216);
        int killedMidway = 0;
        for (int round = 0; round < 40; ++round) {
            // A long description, so that the write itself takes a while.
            const QString description = u"Revision %1 "_s.arg(round) + QString(100000, QChar(u'a' + round % 26));
            QProcess save;
            save.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli"),
                       {u"settings"_s, u"set"_s, drawing, u"Description"_s, description});
            QVERIFY(save.waitForStarted(10000));
            QThread::usleep(random.bounded(40000));
            save.kill();
            save.waitForFinished(10000);
            if (save.exitStatus() == QProcess::CrashExit)
                ++killedMidway;
            written << description;

            const std::optional<BlockSettings> stored = SideFile::read(drawing).settings();
            QVERIFY2(stored, "the side file is gone");
            // The reader cuts at 254 characters: compare what it can tell apart.
            bool whole = false;
            for (const QString &candidate : std::as_const(written))
                whole |= stored->description == candidate.left(254);
            QVERIFY2(whole, qPrintable(u"round %1: a description that was never written"_s.arg(round)));
            QCOMPARE(stored->color, u"7 White"_s); // the rest of the record survived
            QVERIFY(dir.read(u"Door.DWI"_s).endsWith("XrefAttach=0\r\n"));
            // A save killed mid-write may leave its temporary file; the drawing and its settings stay.
            QVERIFY(dir.entries().contains(u"Door.dwg"_s));
        }
        qInfo("%d of 40 saves were killed before they ended; %d temporary files were left", killedMidway,
              int(dir.entries().size()) - 2);
    }
};

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "crashsafety_test.moc"
