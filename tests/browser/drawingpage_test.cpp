// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/drawingfilelist.h"
#include "browser/drawingpage.h"

#include "testdir.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

using Positions = std::array<int, 5>;
Q_DECLARE_METATYPE(Positions)

class DrawingPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("firstPosition");
        QTest::addColumn<Positions>("positions");
        QTest::addColumn<QString>("countCaption");
        QTest::addColumn<QString>("openCaption");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::newRow("no drawings") << 0 << 0 << Positions{-1, -1, -1, -1, -1} << u"0 - 0 of 0"_s << u"Open : 0 - 0"_s
                                     << false << false;
        QTest::newRow("five") << 5 << 0 << Positions{0, 1, 2, 3, 4} << u"1 - 5 of 5"_s << u"Open : 1 - 5 of 5"_s
                              << false << false;
        QTest::newRow("six, first page") << 6 << 0 << Positions{0, 1, 2, 3, 4} << u"1 - 5 of 6"_s
                                         << u"Open : 1 - 5 of 6"_s << false << true;
        QTest::newRow("six, second page")
            << 6 << 5 << Positions{5, -1, -1, -1, -1} << u"6 - 6 of 6"_s << u"Open : 6 - 6 of 6"_s << true << false;
        QTest::newRow("ten, second page")
            << 10 << 5 << Positions{5, 6, 7, 8, 9} << u"6 - 10 of 10"_s << u"Open : 6 - 10 of 10"_s << true << false;
        QTest::newRow("twelve, middle page")
            << 12 << 5 << Positions{5, 6, 7, 8, 9} << u"6 - 10 of 12"_s << u"Open : 6 - 10 of 12"_s << true << true;
        QTest::newRow("twelve, last page") << 12 << 10 << Positions{10, 11, -1, -1, -1} << u"11 - 12 of 12"_s
                                           << u"Open : 11 - 12 of 12"_s << true << false;
        QTest::newRow("page past the end after files went away")
            << 3 << 5 << Positions{-1, -1, -1, -1, -1} << u"0 - 0 of 0"_s << u"Open : 0 - 0"_s << false << false;
    }
    void pages()
    {
        QFETCH(int, count);
        QFETCH(int, firstPosition);
        const DrawingPage page = DrawingPage::compute(count, firstPosition);
        QTEST(page.positions, "positions");
        QTEST(page.countCaption, "countCaption");
        QTEST(page.openCaption, "openCaption");
        QTEST(page.previousEnabled, "previous");
        QTEST(page.nextEnabled, "next");
    }

    void fileListTakesDrawingsOnlyInNameOrder()
    {
        TestDir dir;
        dir.make(
            {u"b.DWG"_s, u"A.dwg"_s, u"c.Dwg"_s, u".hidden.dwg"_s, u"notes.txt"_s, u"Folder.dwg/"_s, u"a.dwg.bak"_s});
#ifndef Q_OS_WIN
        // A link to a drawing is a drawing; a broken link is none.
        QVERIFY(QFile::link(dir.path(u"A.dwg"_s), dir.path(u"d.dwg"_s)));
        QVERIFY(QFile::link(dir.path(u"Gone.dwg"_s), dir.path(u"e.dwg"_s)));
#endif
        DrawingFileList list;
        list.setPath(dir.path());
#ifndef Q_OS_WIN
        QCOMPARE(list.names(), (QStringList{u"A.dwg"_s, u"b.DWG"_s, u"c.Dwg"_s, u"d.dwg"_s}));
#else
        QCOMPARE(list.names(), (QStringList{u"A.dwg"_s, u"b.DWG"_s, u"c.Dwg"_s}));
#endif
        QCOMPARE(list.fullPath(1), dir.path(u"b.DWG"_s));
    }
};

QTEST_GUILESS_MAIN(DrawingPageTest)
#include "drawingpage_test.moc"
