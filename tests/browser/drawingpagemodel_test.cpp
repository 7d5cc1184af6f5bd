// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/drawingpagemodel.h"

#include "testdir.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString drawingName(int number)
{
    return u"D%1.dwg"_s.arg(number, 2, 10, QLatin1Char('0'));
}

// A library folder of `count` drawings D01.dwg, D02.dwg, ... and a model over it.
struct Library
{
    TestDir dir;
    DrawingPageModel model;
    // What the model announced, in order; aboutToChange with the drawing selected at that moment.
    QStringList log;

    explicit Library(int count)
    {
        for (int number = 1; number <= count; ++number)
            dir.write(drawingName(number));
        QObject::connect(&model, &DrawingPageModel::aboutToChange, [this] {
            const QString selected = QFileInfo(model.selectedDrawing()).fileName();
            log << u"about to change, selected "_s + (selected.isEmpty() ? u"nothing"_s : selected);
        });
        QObject::connect(&model, &DrawingPageModel::pageChanged,
                         [this] { log << u"page from %1"_s.arg(model.firstPosition()); });
        QObject::connect(&model, &DrawingPageModel::selectionChanged,
                         [this](int slot) { log << u"selected slot %1"_s.arg(slot); });
        model.setFolder(dir.path());
        log.clear();
    }

    QStringList pageNames() const
    {
        QStringList names;
        for (int slot = 0; slot < DrawingPageModel::kSlots; ++slot)
            names << model.nameAt(slot);
        return names;
    }
};

} // namespace

class DrawingPageModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFolderShowsItsFirstPageWithNothingSelected()
    {
        Library library(7);
        QVERIFY(library.model.select(2));
        TestDir other;
        other.write(u"Other.dwg"_s);
        other.write(u"Other.dwg.tessarin-a1B2c3"_s); // a write's temporary file is no drawing
        library.log.clear();
        library.model.setFolder(other.path());
        QCOMPARE(library.log, (QStringList{u"about to change, selected D03.dwg"_s, u"page from 0"_s}));
        QCOMPARE(library.model.folder(), other.path());
        QCOMPARE(library.model.drawingCount(), 1);
        QCOMPARE(library.model.selectedSlot(), -1);
        QCOMPARE(library.model.selectedDrawing(), QString());
        QCOMPARE(library.pageNames(), (QStringList{u"Other.dwg"_s, {}, {}, {}, {}}));
        QCOMPARE(library.model.page().countCaption, u"1 - 1 of 1"_s);
    }

    void pagesMoveByFiveWithinTheList()
    {
        Library library(12);
        library.model.nextPage();
        library.model.nextPage();
        QCOMPARE(library.model.firstPosition(), 10);
        QCOMPARE(library.pageNames(), (QStringList{u"D11.dwg"_s, u"D12.dwg"_s, {}, {}, {}}));
        QCOMPARE(library.model.pageDrawings(),
                 (QStringList{library.dir.path(u"D11.dwg"_s), library.dir.path(u"D12.dwg"_s)}));
        library.log.clear();
        library.model.nextPage(); // the last page: the next-page button is disabled, and so is this
        QCOMPARE(library.model.firstPosition(), 10);
        QVERIFY(library.log.isEmpty());
        library.model.previousPage();
        library.model.previousPage();
        library.model.previousPage();
        QCOMPARE(library.model.firstPosition(), 0);
        QCOMPARE(library.log,
                 (QStringList{u"about to change, selected nothing"_s, u"page from 5"_s,
                              u"about to change, selected nothing"_s, u"page from 0"_s}));
    }

    // What a read ahead reads while a page is shown: the next page, then the one before.
    void neighbouringPages_data()
    {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<int>("flips");
        QTest::addColumn<QStringList>("neighbours");
        QTest::newRow("a single page") << 4 << 0 << QStringList{};
        QTest::newRow("the first page") << 12 << 0
                                        << QStringList{u"D06.dwg"_s, u"D07.dwg"_s, u"D08.dwg"_s, u"D09.dwg"_s,
                                                       u"D10.dwg"_s};
        QTest::newRow("between two") << 12 << 1 << QStringList{u"D11.dwg"_s, u"D12.dwg"_s, u"D01.dwg"_s, u"D02.dwg"_s,
                                                               u"D03.dwg"_s, u"D04.dwg"_s, u"D05.dwg"_s};
        QTest::newRow("the last page") << 11 << 2
                                       << QStringList{u"D06.dwg"_s, u"D07.dwg"_s, u"D08.dwg"_s, u"D09.dwg"_s,
                                                      u"D10.dwg"_s};
    }
    void neighbouringPages()
    {
        QFETCH(int, drawings);
        QFETCH(int, flips);
        Library library(drawings);
        for (int flip = 0; flip < flips; ++flip)
            library.model.nextPage();
        QStringList names;
        for (const QString &path : library.model.neighbouringDrawings())
            names << QFileInfo(path).fileName();
        QTEST(names, "neighbours");
    }

    void aPageChangeEndsTheSelectionAfterAnnouncingIt()
    {
        Library library(12);
        QVERIFY(library.model.select(4));
        QCOMPARE(library.model.selectedDrawing(), library.dir.path(u"D05.dwg"_s));
        library.log.clear();
        library.model.nextPage();
        QCOMPARE(library.log, (QStringList{u"about to change, selected D05.dwg"_s, u"page from 5"_s}));
        QCOMPARE(library.model.selectedSlot(), -1);
    }

    void selection_data()
    {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("selected");
        QTest::newRow("first") << 3 << 0 << u"D01.dwg"_s;
        QTest::newRow("last of a short page") << 3 << 2 << u"D03.dwg"_s;
        QTest::newRow("empty slot") << 3 << 3 << QString();
        QTest::newRow("no such slot") << 3 << 5 << QString();
        QTest::newRow("before the first slot") << 3 << -1 << QString();
        QTest::newRow("empty folder") << 0 << 0 << QString();
    }
    void selection()
    {
        QFETCH(int, drawings);
        QFETCH(int, slot);
        QFETCH(QString, selected);
        Library library(drawings);
        QCOMPARE(library.model.select(slot), !selected.isEmpty());
        if (selected.isEmpty()) {
            QVERIFY(library.log.isEmpty());
            QCOMPARE(library.model.selectedSlot(), -1);
            return;
        }
        QCOMPARE(library.log, (QStringList{u"about to change, selected nothing"_s, u"selected slot %1"_s.arg(slot)}));
        QCOMPARE(library.model.selectedDrawing(), library.dir.path(selected));
    }

    // Where the arrow keys, Home/End, Page Down/Up and type-ahead take the selection, from drawing
    // `from` (a list position, -1 for none) in a folder of 12; the page follows.
    void selectionMoves_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("move");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("firstPosition");
        QTest::newRow("down, nothing selected") << -1 << u"down"_s << u"D01.dwg"_s << 0;
        QTest::newRow("up, nothing selected") << -1 << u"up"_s << u"D01.dwg"_s << 0;
        QTest::newRow("down within the page") << 1 << u"down"_s << u"D03.dwg"_s << 0;
        QTest::newRow("up within the page") << 6 << u"up"_s << u"D06.dwg"_s << 5;
        QTest::newRow("down past the page") << 4 << u"down"_s << u"D06.dwg"_s << 5;
        QTest::newRow("up before the page") << 5 << u"up"_s << u"D05.dwg"_s << 0;
        QTest::newRow("down at the last drawing") << 11 << u"down"_s << u"D12.dwg"_s << 10;
        QTest::newRow("up at the first drawing") << 0 << u"up"_s << u"D01.dwg"_s << 0;
        QTest::newRow("first, from a later page") << 7 << u"first"_s << u"D01.dwg"_s << 0;
        QTest::newRow("last, from the first page") << 2 << u"last"_s << u"D12.dwg"_s << 10;
        QTest::newRow("last, nothing selected") << -1 << u"last"_s << u"D12.dwg"_s << 10;
        QTest::newRow("page down keeps the slot") << 2 << u"page down"_s << u"D08.dwg"_s << 5;
        QTest::newRow("page down onto a short page") << 8 << u"page down"_s << u"D12.dwg"_s << 10;
        QTest::newRow("page down on the last page") << 10 << u"page down"_s << u"D12.dwg"_s << 10;
        QTest::newRow("page down, nothing selected") << -1 << u"page down"_s << u"D06.dwg"_s << 5;
        QTest::newRow("page up keeps the slot") << 11 << u"page up"_s << u"D07.dwg"_s << 5;
        QTest::newRow("down onto a short page and back") << 8 << u"page down, page up"_s << u"D09.dwg"_s << 5;
        QTest::newRow("the slot aimed at is forgotten once moved")
            << 8 << u"page down, up, page up"_s << u"D06.dwg"_s << 5;
        QTest::newRow("page up on the first page") << 3 << u"page up"_s << u"D01.dwg"_s << 0;
        QTest::newRow("typed, on another page") << 0 << u"type d1"_s << u"D10.dwg"_s << 5;
        QTest::newRow("one letter steps on") << 0 << u"type d"_s << u"D02.dwg"_s << 0;
        QTest::newRow("the letter again steps on") << 3 << u"type dd"_s << u"D05.dwg"_s << 0;
        QTest::newRow("the letter again, round to the start") << 11 << u"type d"_s << u"D01.dwg"_s << 0;
        QTest::newRow("a beginning that fits stays") << 9 << u"type d1"_s << u"D10.dwg"_s << 5;
        QTest::newRow("typed, matching nothing") << 6 << u"type x"_s << u"D07.dwg"_s << 5;
    }
    void selectionMoves()
    {
        QFETCH(int, from);
        QFETCH(QString, move);
        QFETCH(QString, selected);
        QFETCH(int, firstPosition);
        Library library(12);
        for (int page = 0; page < from / DrawingPageModel::kSlots; ++page)
            library.model.nextPage();
        if (from >= 0)
            QVERIFY(library.model.select(from % DrawingPageModel::kSlots));
        for (const QString &step : move.split(u", "_s)) {
            if (step == u"down"_s)
                library.model.moveSelection(1);
            else if (step == u"up"_s)
                library.model.moveSelection(-1);
            else if (step == u"first"_s)
                library.model.selectFirst();
            else if (step == u"last"_s)
                library.model.selectLast();
            else if (step == u"page down"_s)
                library.model.turnPageWithSelection(1);
            else if (step == u"page up"_s)
                library.model.turnPageWithSelection(-1);
            else
                library.model.selectNameStartingWith(step.mid(5));
        }
        QCOMPARE(QFileInfo(library.model.selectedDrawing()).fileName(), selected);
        QCOMPARE(library.model.firstPosition(), firstPosition);
    }

    void selectingInAnEmptyFolderDoesNothing()
    {
        Library library(0);
        library.model.moveSelection(1);
        library.model.selectFirst();
        library.model.selectLast();
        library.model.turnPageWithSelection(1);
        QVERIFY(!library.model.selectNameStartingWith(u"D"_s));
        QVERIFY(library.log.isEmpty());
        QCOMPARE(library.model.selectedSlot(), -1);
    }

    void selectingTheSelectedDrawingAgainIsAnnouncedAgain()
    {
        Library library(3);
        library.model.select(1);
        library.log.clear();
        QVERIFY(library.model.select(1));
        QCOMPARE(library.log, (QStringList{u"about to change, selected D02.dwg"_s, u"selected slot 1"_s}));
    }

    void refreshKeepsThePageAndSelectsTheEntryAgain()
    {
        Library library(12);
        library.model.nextPage();
        library.model.select(3);
        library.dir.write(u"A-new.dwg"_s); // sorts first: every drawing moves one position on
        library.log.clear();
        library.model.refresh();
        QCOMPARE(library.log,
                 (QStringList{u"about to change, selected D09.dwg"_s, u"page from 5"_s,
                              u"about to change, selected nothing"_s, u"selected slot 3"_s}));
        QCOMPARE(library.model.drawingCount(), 13);
        QCOMPARE(library.model.selectedDrawing(), library.dir.path(u"D08.dwg"_s));
    }

    void refreshSelectsNothingWhenTheEntryIsGone()
    {
        Library library(7);
        library.model.nextPage();
        library.model.select(1); // D07.dwg
        QVERIFY(QFile::remove(library.dir.path(u"D07.dwg"_s)));
        library.model.refresh();
        QCOMPARE(library.model.firstPosition(), 5);
        QCOMPARE(library.pageNames(), (QStringList{u"D06.dwg"_s, {}, {}, {}, {}}));
        QCOMPARE(library.model.selectedSlot(), -1);
    }

    void rereadSelectsNothing()
    {
        Library library(7);
        library.model.select(1);
        QVERIFY(QFile::rename(library.dir.path(u"D02.dwg"_s), library.dir.path(u"Z.dwg"_s)));
        library.model.reread();
        QCOMPARE(library.model.selectedSlot(), -1);
        QCOMPARE(library.pageNames(),
                 (QStringList{u"D01.dwg"_s, u"D03.dwg"_s, u"D04.dwg"_s, u"D05.dwg"_s, u"D06.dwg"_s}));
    }

    // Another seat changes the folder under the page: the page follows, the selected drawing stays
    // selected wherever it went, and an unchanged folder announces nothing.
    void followingTheFolder_data()
    {
        QTest::addColumn<int>("drawings");
        QTest::addColumn<int>("page");     // its first position
        QTest::addColumn<int>("selected"); // slot, -1 for none
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("firstAfter");
        QTest::addColumn<QString>("selectedAfter"); // name, empty for none

        QTest::newRow("nothing changed") << 7 << 5 << 1 << QString() << QString() << 5 << u"D07.dwg"_s;
        QTest::newRow("another drawing deleted") << 7 << 0 << 3 << u"D02.dwg"_s << QString() << 0 << u"D04.dwg"_s;
        QTest::newRow("the selected drawing deleted") << 7 << 0 << 1 << u"D02.dwg"_s << QString() << 0 << QString();
        QTest::newRow("added before it, it moves to the next page")
            << 5 << 0 << 4 << QString() << u"A.dwg"_s << 5 << u"D05.dwg"_s;
        QTest::newRow("the selected drawing renamed") << 7 << 0 << 1 << u"D02.dwg"_s << u"Z.dwg"_s << 0 << QString();
        QTest::newRow("the last page emptied") << 6 << 5 << 0 << u"D06.dwg"_s << QString() << 0 << QString();
        QTest::newRow("every drawing gone") << 1 << 0 << 0 << u"D01.dwg"_s << QString() << 0 << QString();
    }
    void followingTheFolder()
    {
        QFETCH(int, drawings);
        QFETCH(int, page);
        QFETCH(int, selected);
        QFETCH(QString, removed);
        QFETCH(QString, added);
        QFETCH(int, firstAfter);
        QFETCH(QString, selectedAfter);
        Library library(drawings);
        if (page > 0)
            library.model.nextPage();
        library.model.select(selected);
        if (!removed.isEmpty())
            QVERIFY(QFile::remove(library.dir.path(removed)));
        if (!added.isEmpty())
            library.dir.write(added);
        library.log.clear();

        const bool changed = !removed.isEmpty() || !added.isEmpty();
        DrawingFileList now;
        now.setPath(library.model.folder());
        QCOMPARE(library.model.takeListing(std::move(now)), changed);
        QCOMPARE(library.model.firstPosition(), firstAfter);
        QCOMPARE(QFileInfo(library.model.selectedDrawing()).fileName(), selectedAfter);
        if (!changed)
            QCOMPARE(library.log, QStringList());
        else
            QVERIFY(library.log.value(0).startsWith(u"about to change"_s)); // an edit is saved first
    }

    // The same drawings listed again may bring a side file another seat made meanwhile, in another
    // spelling than the drawing's name: the page stays as it was, yet the side file is known, so
    // that a selection reads it instead of making a second one beside it.
    void aListingOfTheSameDrawingsBringsItsSideFiles()
    {
        Library library(3);
        library.dir.write(u"d02.dwi"_s, "[Block Settings]\r\n");
        DrawingFileList now;
        now.setPath(library.model.folder());
        QVERIFY(!library.model.takeListing(std::move(now)));
        QCOMPARE(library.log, QStringList());
        QCOMPARE(library.model.sideFiles().sideFileOf(library.dir.path(u"D02.dwg"_s)), library.dir.path(u"d02.dwi"_s));
    }
};

QTEST_GUILESS_MAIN(DrawingPageModelTest)
#include "drawingpagemodel_test.moc"
