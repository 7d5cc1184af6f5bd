// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowfixture.h"

#include "browser/widgets/mainwindow.h"

#include "browser/positionfile.h"
#include "browser/widgets/drivelist.h"
#include "dwg/previewloader.h"
#include "formats/olecolor.h"
#include "host/hostapplication.h"
#include "host/localsockethost.h"
#include "search/widgets/searchwindow.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"
#include "widgets/desktopservices.h"
#include "widgets/drawingpreview.h"

#include "hostsimprocess.h"
#include "syntheticdrawing.h"
#include "testdir.h"
#include "unlocking.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>

using namespace Qt::StringLiterals;

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstPage_data();
    void firstPage();
    void pageButtonsMoveByFive();
    void selectionHighlightsExactlyOnePreviewAndFillsThePanel();
    void aNameCutShortIsWholeInItsTooltip();
    void clickOnAnEmptySlotDoesNothing();
    void refreshKeepsThePageAndTheSelection();
    void folderChangeFollowsInTheCaption();
    void theFolderListLeavesLinksOut();
    void aFolderSeenBeforeShowsAsItWasThenAsItIs();
    void writesGoByWayOfTheLibraryOpened();
    void networkFolderBrowser();
    void openFolderAndHelpHandTheUserOver();
    void driveThatCannotBeReadIsReported();
    void foldersThatCannotBeShown_data();
    void foldersThatCannotBeShown();
    void rollUpHasTwoHeights();
    void startUpPosition_data();
    void startUpPosition();
    void closingSavesThePosition();
    void doubleClicksInsertWhileLocked();
    void hostNotRunningIsReportedOnce();
    void aDrawingGoneSinceItWasShownIsSaidSo();
    void theDrawingClickedIsTheDrawingActedOn_data();
    void theDrawingClickedIsTheDrawingActedOn();
    void theFolderChangedElsewhereShowsWithoutRefresh_data();
    void theFolderChangedElsewhereShowsWithoutRefresh();
    void theKeyboardWalksThePagesAndInserts();
    void theKeyboardsOtherKeys();
    void favouriteAndRecentFoldersSurviveARestart();
};

void MainWindowTest::firstPage_data()
{
    QTest::addColumn<int>("drawings");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("countCaption");
    QTest::addColumn<QString>("openCaption");
    QTest::addColumn<bool>("next");
    QTest::newRow("0") << 0 << 0 << u"0 - 0 of 0"_s << u"Open : 0 - 0"_s << false;
    QTest::newRow("5") << 5 << 5 << u"1 - 5 of 5"_s << u"Open : 1 - 5 of 5"_s << false;
    QTest::newRow("6") << 6 << 5 << u"1 - 5 of 6"_s << u"Open : 1 - 5 of 6"_s << true;
    QTest::newRow("10") << 10 << 5 << u"1 - 5 of 10"_s << u"Open : 1 - 5 of 10"_s << true;
    QTest::newRow("12") << 12 << 5 << u"1 - 5 of 12"_s << u"Open : 1 - 5 of 12"_s << true;
}

void MainWindowTest::firstPage()
{
    QFETCH(int, drawings);
    QFETCH(int, entries);
    Fixture fixture(drawings);
    QTEST(fixture.countCaption(), "countCaption");
    QTEST(fixture.openCaption(), "openCaption");
    QVERIFY(!fixture.previousEnabled());
    QTEST(fixture.nextEnabled(), "next");
    QCOMPARE(fixture.pageList()->count(), entries);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(fixture.preview(i)->drawing().isEmpty(), i >= entries);
    // Start-up selects the first drawing when there is one; an empty folder shows no settings.
    QCOMPARE(fixture.pages().selectedSlot(), entries > 0 ? 0 : -1);
    QCOMPARE(fixture.description()->toPlainText().isEmpty(), entries == 0);
    QCOMPARE(fixture.layerColour()->currentText().isEmpty(), entries == 0);
    QCOMPARE(fixture.highlighted(), entries > 0 ? QList<int>{0} : QList<int>{});
}

void MainWindowTest::pageButtonsMoveByFive()
{
    Fixture fixture(12);
    fixture.nextPageButton()->click();
    QCOMPARE(fixture.countCaption(), u"6 - 10 of 12"_s);
    QVERIFY(fixture.previousEnabled() && fixture.nextEnabled());
    QCOMPARE(fixture.pages().selectedSlot(), -1);
    QVERIFY(fixture.highlighted().isEmpty());
    fixture.nextPageButton()->click();
    QCOMPARE(fixture.countCaption(), u"11 - 12 of 12"_s);
    QVERIFY(fixture.previousEnabled() && !fixture.nextEnabled());
    QCOMPARE(fixture.pageList()->count(), 2);
    QCOMPARE(fixture.preview(1)->drawing(), fixture.library.path(u"D12.dwg"_s));
    QVERIFY(fixture.preview(2)->drawing().isEmpty());
    fixture.previousPageButton()->click();
    fixture.previousPageButton()->click();
    QCOMPARE(fixture.pages().firstPosition(), 0);
    QVERIFY(!fixture.previousEnabled() && fixture.nextEnabled());
}

void MainWindowTest::selectionHighlightsExactlyOnePreviewAndFillsThePanel()
{
    Fixture fixture(12);
    BlockSettings door = BlockSettings::defaultsFor(fixture.library.path(u"D08.dwg"_s));
    door.description = u"Front door"_s;
    door.layer = u"A-DOOR"_s;
    door.scale = 1;
    QVERIFY(SideFile::read(fixture.library.path(u"D08.dwg"_s)).write(door));

    fixture.nextPageButton()->click();
    QTest::mouseClick(fixture.preview(2), Qt::LeftButton);
    QCOMPARE(fixture.highlighted(), QList<int>{2});
    QCOMPARE(fixture.pages().selectedSlot(), 2);
    QCOMPARE(fixture.selectedPosition(), 7);
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D08.dwg"_s));
    QCOMPARE(fixture.description()->toPlainText(), u"Front door"_s);
    QCOMPARE(fixture.layerText()->text(), u"A-DOOR"_s);
    QVERIFY(fixture.dimscaleSwitch()->isChecked());
    QVERIFY(!fixture.explodeSwitch()->isChecked());

    fixture.pageList()->setCurrentRow(4); // a selection from the list moves the highlight
    QCOMPARE(fixture.highlighted(), QList<int>{4});
    QCOMPARE(fixture.description()->toPlainText(), u"D10.dwg"_s);
    QVERIFY(QFileInfo::exists(fixture.library.path(u"D10.DWI"_s))); // selecting created its settings
}

// The list is narrow: a long name is cut short there, and its entry's tooltip gives the whole name
// with what a double-click does; a name that fits needs none.
void MainWindowTest::aNameCutShortIsWholeInItsTooltip()
{
    Fixture fixture(1);
    const QString longName = u"Door-Double-Glazed-Fire-Rated-1800x2100-Left-Hand.dwg"_s;
    fixture.library.write(longName, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    fixture.refreshButton()->click();
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QListWidget *pageList = fixture.pageList();
    QCOMPARE(pageList->item(1)->text(), longName);
    QCOMPARE(pageList->item(1)->toolTip(), longName + u"\nDouble-click to Insert"_s);
    QCOMPARE(pageList->item(0)->toolTip(), QString()); // D01.dwg fits
}

void MainWindowTest::clickOnAnEmptySlotDoesNothing()
{
    Fixture fixture(6);
    fixture.nextPageButton()->click();
    QTest::mouseClick(fixture.preview(3), Qt::LeftButton);
    QCOMPARE(fixture.pages().selectedSlot(), -1);
    QVERIFY(fixture.highlighted().isEmpty());
    QCOMPARE(fixture.selectedPosition(), -1);
}

void MainWindowTest::refreshKeepsThePageAndTheSelection()
{
    Fixture fixture(12);
    fixture.nextPageButton()->click();
    fixture.pageList()->setCurrentRow(1);
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D07.dwg"_s));
    fixture.library.write(u"A00.dwg"_s); // sorts first: every drawing moves one place on
    fixture.library.make({u"Made elsewhere/"_s});
    fixture.refreshButton()->click();
    QVERIFY(!fixture.folderList()->findItems(u"Made elsewhere"_s, Qt::MatchContains).isEmpty());
    QCOMPARE(fixture.pages().firstPosition(), 5);
    QCOMPARE(fixture.countCaption(), u"6 - 10 of 13"_s);
    QCOMPARE(fixture.pages().selectedSlot(), 1);
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D06.dwg"_s));
    QCOMPARE(fixture.highlighted(), QList<int>{1});
}

void MainWindowTest::folderChangeFollowsInTheCaption()
{
    Fixture fixture(3);
    QCOMPARE(fixture.window->windowTitle(), u"Tessarin 2.0 - "_s + QDir::toNativeSeparators(fixture.library.path()));
    QTRY_COMPARE(fixture.driveList()->drive(), QStorageInfo(fixture.library.path()).rootPath());
    fixture.library.make({u"Doors/"_s});
    fixture.library.write(u"Doors/Single.dwg"_s);
    QListWidget *dir1 = fixture.folderList();
    fixture.window->setFolder(fixture.library.path()); // lists the new subfolder
    // A single click on the subfolder opens it.
    const QList<QListWidgetItem *> doors = dir1->findItems(u"Doors"_s, Qt::MatchEndsWith);
    QCOMPARE(doors.size(), 1);
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, dir1->visualItemRect(doors.first()).center());
    QCOMPARE(fixture.window->folder(), fixture.library.path(u"Doors"_s));
    QCOMPARE(fixture.window->windowTitle(),
             u"Tessarin 2.0 - "_s + QDir::toNativeSeparators(fixture.library.path(u"Doors"_s)));
    QCOMPARE(fixture.countCaption(), u"1 - 1 of 1"_s);
    QCOMPARE(fixture.pages().selectedSlot(), -1); // a new folder selects nothing
}

// The subfolders come from the listing the drawings come from: in name order, letter case aside;
// hidden ones and links to folders left out, as every walk of ours leaves them (a link planted in a
// shared library would lead the drafter, and every write, out of it).
void MainWindowTest::theFolderListLeavesLinksOut()
{
    TestDir outside;
    outside.write(u"Theirs.dwg"_s);
    Fixture fixture(1);
    fixture.library.make({u"beta/"_s, u"Alpha/"_s, u".hidden/"_s});
    QVERIFY(QFile::link(outside.path(), fixture.library.path(u"Linked"_s)));
    fixture.window->setFolder(fixture.library.path());
    QStringList subfolders;
    for (int row = 0; row < fixture.folderList()->count(); ++row) {
        const QString path = fixture.folderList()->item(row)->data(Qt::UserRole).toString();
        if (QFileInfo(path).path() == fixture.library.path())
            subfolders << fixture.folderList()->item(row)->text().trimmed();
    }
    QCOMPARE(subfolders, (QStringList{u"Alpha"_s, u"beta"_s}));
}

// A folder whose listing the window remembers shows at once as it was last listed, then as it now is:
// the drawings and subfolders made or removed since, the selection kept. A side file is never looked
// for in the remembered listing: the selection's settings wait for the listing, which finds one spelt
// otherwise than from the drawing's name, so it is read, not made anew beside it.
void MainWindowTest::aFolderSeenBeforeShowsAsItWasThenAsItIs()
{
    TestDir cache;
    const auto memory
        = std::make_shared<const ListingMemory>(cache.path(u"listings"_s), ListingMemory::Kept::EveryFolder);
    Fixture fixture(6, {}, nullptr, memory);
    const QStringList before = fixture.pages().drawingNames();
    QTRY_VERIFY(memory->recall(fixture.library.path()));
    fixture.library.write(u"A00.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    QVERIFY(QFile::remove(fixture.library.path(u"D06.dwg"_s)));
    fixture.library.make({u"Later/"_s});
    fixture.library.write(u"d03.dwi"_s, "[Block Settings]\r\nDescription=Chair\r\n");
    const auto laterShown = [&] { return !fixture.folderList()->findItems(u"Later"_s, Qt::MatchEndsWith).isEmpty(); };

    fixture.restart();
    QCOMPARE(fixture.pages().drawingNames(), before);
    QVERIFY(!laterShown());
    fixture.pageList()->setCurrentRow(2);
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D03.dwg"_s));
    QCOMPARE(fixture.description()->toPlainText(), QString()); // the settings wait for the listing

    const QStringList now{u"A00.dwg"_s, u"D01.dwg"_s, u"D02.dwg"_s, u"D03.dwg"_s, u"D04.dwg"_s, u"D05.dwg"_s};
    QTRY_COMPARE(fixture.pages().drawingNames(), now);
    QVERIFY(laterShown());
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D03.dwg"_s));
    QCOMPARE(fixture.description()->toPlainText(), u"Chair"_s);
    QVERIFY(!QFileInfo::exists(fixture.library.path(u"D03.DWI"_s)));
    QTRY_COMPARE(memory->recall(fixture.library.path())->drawings, now);
}

// A folder the drafter walked down into is swapped for a link to elsewhere while its drawing is
// shown: the edit is refused, never written through the link. Writes are opened from the library
// folder the drafter opened, as the command line's are from the folder it is given.
void MainWindowTest::writesGoByWayOfTheLibraryOpened()
{
    const QByteArray sideFile = "[Block Settings]\r\nDescription=Door\r\nLayer=A-DOOR\r\n";
    TestDir outside;
    outside.write(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    outside.write(u"Door.DWI"_s, sideFile); // a copy of the drafter's, so no other seat's change shows
    Fixture fixture(1);
    fixture.library.write(u"Sub/Door.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    fixture.library.write(u"Sub/Door.DWI"_s, sideFile);
    fixture.window->setFolder(fixture.library.path());
    QVERIFY(unlocked(fixture));
    QListWidget *folders = fixture.folderList();
    const QList<QListWidgetItem *> sub = folders->findItems(u"Sub"_s, Qt::MatchEndsWith);
    QCOMPARE(sub.size(), 1);
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {}, folders->visualItemRect(sub.first()).center());
    QCOMPARE(fixture.window->folder(), fixture.library.path(u"Sub"_s));
    fixture.pageList()->setCurrentRow(0);
    QCOMPARE(fixture.layerText()->text(), u"A-DOOR"_s);

    QVERIFY(QDir(fixture.library.path()).rename(u"Sub"_s, u"Sub-moved"_s));
    QVERIFY(QFile::link(outside.path(), fixture.library.path(u"Sub"_s)));
    QLineEdit *field = fixture.layerText();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, u"A-MINE"_s);
    const QString message = acceptNextMessage([&] {
        fixture.pageList()->setFocus();
        QTest::qWait(100); // the refusal is told once the change of focus is over
    });
    QVERIFY2(!message.isEmpty(), "the refused write was not told");
    QCOMPARE(outside.read(u"Door.DWI"_s), sideFile);
    QCOMPARE(fixture.library.read(u"Sub-moved/Door.DWI"_s), sideFile);
}

void MainWindowTest::networkFolderBrowser()
{
    Fixture fixture(3);
    TestDir share;
    share.write(u"Pump.dwg"_s);
    fixture.desktop.folderToChoose = share.path();
    fixture.networkButton()->click();
    QCOMPARE(fixture.window->folder(), share.path());
    fixture.desktop.folderToChoose.clear(); // cancelled: the folder stays
    fixture.networkButton()->click();
    QCOMPARE(fixture.window->folder(), share.path());
}

void MainWindowTest::openFolderAndHelpHandTheUserOver()
{
    Fixture fixture(3);
    fixture.openFolderAction()->trigger();
    QVERIFY(fixture.window->isRolledUp());
    QCOMPARE(fixture.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(fixture.library.path())});
    fixture.helpButton()->click();
    QVERIFY(!fixture.window->isRolledUp());
    QCOMPARE(fixture.desktop.opened.last(), QUrl::fromLocalFile(fixture.temp.path(u"tessarin-help.html"_s)));
    fixture.temp.write(u"Tessarin.chm"_s, "help");
    fixture.helpButton()->click();
    QCOMPARE(fixture.desktop.opened.last(), QUrl::fromLocalFile(fixture.temp.path(u"Tessarin.chm"_s)));
}

void MainWindowTest::driveThatCannotBeReadIsReported()
{
    Fixture fixture(3);
    const QString missing = fixture.temp.path(u"gone"_s);
    const QString message = acceptNextMessage([&] { fixture.driveList()->chooseDrive(missing); });
    QCOMPARE(message, u"Error accessing drive %1!"_s.arg(QDir::toNativeSeparators(missing).toUpper()));
    QCOMPARE(fixture.window->folder(), fixture.library.path());
}

void MainWindowTest::foldersThatCannotBeShown_data()
{
    QTest::addColumn<bool>("clicked"); // in the folder list, else the start folder
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("why");
    for (const bool clicked : {false, true}) {
        const char *how = clicked ? "clicked" : "at start";
        QTest::addRow("missing, %s", how)
            << clicked << (clicked ? u"Sub/Gone"_s : u"Sub/Gone/Deeper"_s) << u"it does not exist"_s;
        QTest::addRow("unreadable, %s", how) << clicked << u"Sub/Locked"_s << u"it cannot be read"_s;
    }
    QTest::newRow("a file, at start") << false << u"Sub/D01.dwg"_s << u"it is not a folder"_s;
}

// A folder that cannot be shown is named with the reason; at start the nearest folder above it that
// can be shown opens instead, and a click leaves the shown folder as it was.
void MainWindowTest::foldersThatCannotBeShown()
{
    QFETCH(bool, clicked);
    QFETCH(QString, folder);
    QFETCH(QString, why);
    const bool unreadable = folder.endsWith(u"Locked"_s);
    if (unreadable && ::geteuid() == 0)
        QSKIP("running as root, which reads every folder");
    Fixture fixture(1);
    const QString sub = fixture.library.path(u"Sub"_s);
    fixture.library.write(u"Sub/D01.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    QVERIFY(QDir().mkpath(fixture.library.path(u"Sub/Gone"_s)));
    QVERIFY(QDir().mkpath(fixture.library.path(u"Sub/Locked"_s)));
    const QString path = fixture.library.path(folder);
    QVERIFY(QFile::setPermissions(fixture.library.path(u"Sub/Locked"_s), {}));
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(fixture.library.path(u"Sub/Locked"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QString message;
    if (clicked) {
        QVERIFY(fixture.window->setFolder(sub));
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        const QList<QListWidgetItem *> entries
            = fixture.folderList()->findItems(QFileInfo(path).fileName(), Qt::MatchEndsWith);
        QCOMPARE(entries.size(), 1);
        QVERIFY(QDir(fixture.library.path(u"Sub/Gone"_s)).removeRecursively()); // another seat removed it
        message = acceptNextMessage([&] {
            const QRect entry = fixture.folderList()->visualItemRect(entries.first());
            QTest::mouseClick(fixture.folderList()->viewport(), Qt::LeftButton, {}, entry.center());
        });
    } else {
        QVERIFY(QDir(fixture.library.path(u"Sub/Gone"_s)).removeRecursively());
        fixture.window = std::make_unique<MainWindow>(*fixture.services);
        message = acceptNextMessage([&] { fixture.window->startUp(path); });
    }
    QCOMPARE(message, u"Error: the folder %1 cannot be opened: %2."_s.arg(QDir::toNativeSeparators(path), why));
    QCOMPARE(fixture.window->folder(), sub);
    QCOMPARE(fixture.pages().drawingCount(), 1);
}

void MainWindowTest::rollUpHasTwoHeights()
{
    Fixture fixture(3);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QCOMPARE(fixture.window->height(), 621);
    fixture.rollUpBar()->click();
    QCOMPARE(fixture.window->height(), 9);
    QVERIFY(fixture.restoreBar()->isVisible());
    // The whole strip brings the window back, not a bar inside it.
    QCOMPARE(fixture.restoreBar()->geometry(), fixture.window->rect());
    QVERIFY(!fixture.driveList()->isVisible());
    QVERIFY(!fixture.networkButton()->isVisible());
    fixture.restoreBar()->click();
    QCOMPARE(fixture.window->height(), 621);
    QVERIFY(fixture.driveList()->isVisible());
    // A double-click on the settings frame rolls up as well.
    QTest::mouseDClick(fixture.settingsFrame(), Qt::LeftButton);
    QVERIFY(fixture.window->isRolledUp());
    // Any other height brings the full window back.
    fixture.window->setMinimumHeight(0);
    fixture.window->setMaximumHeight(2000);
    fixture.window->resize(fixture.window->width(), 300);
    QTRY_COMPARE(fixture.window->height(), 621);
    QVERIFY(!fixture.window->isRolledUp());
}

void MainWindowTest::startUpPosition_data()
{
    QTest::addColumn<QByteArray>("positionFile");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("no file") << QByteArray() << QPoint(0, 0);
    QTest::newRow("saved") << QByteArray("[Display]\r\nX=1500\r\nY=3000\r\n") << QPoint(100, 200);
    QTest::newRow("X not a number") << QByteArray("[Display]\r\nX=left\r\nY=3000\r\n") << QPoint(0, 200);
}

void MainWindowTest::startUpPosition()
{
    QFETCH(QByteArray, positionFile);
    Fixture fixture(1, positionFile);
    QTEST(fixture.window->pos(), "position");
}

void MainWindowTest::closingSavesThePosition()
{
    Fixture fixture(1);
    QVERIFY(!QFileInfo::exists(fixture.temp.path(u"TessarinPosition.ini"_s)));
    fixture.window->show();
    fixture.window->move(40, 60);
    fixture.window->close();
    QCOMPARE(fixture.temp.read(u"TessarinPosition.ini"_s), QByteArray("[Display]\r\nX=600\r\nY=900\r\n"));
}

void MainWindowTest::doubleClicksInsertWhileLocked()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    LocalSocketConnector connector;
    Fixture fixture(7, {}, &connector);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
    QListWidget *pageList = fixture.pageList();
    // An item view takes a double-click on the item the first click pressed.
    const QPoint entry = pageList->visualItemRect(pageList->item(3)).center();
    QTest::mouseClick(pageList->viewport(), Qt::LeftButton, {}, entry);
    QTest::mouseDClick(pageList->viewport(), Qt::LeftButton, {}, entry);
    QVERIFY(fixture.hostDone());
    QVERIFY(fixture.window->isRolledUp()); // the insertion rolled the window up
    fixture.nextPageButton()->click();
    QTest::mouseClick(fixture.preview(1), Qt::LeftButton);
    QTest::mouseDClick(fixture.preview(1), Qt::LeftButton);
    QVERIFY(fixture.hostDone());
    const qsizetype afterTwo = hostsim.requests().size();
    QTest::qWait(QApplication::doubleClickInterval() + 50); // no click pairs with the last one
    QTest::mouseClick(fixture.preview(3), Qt::LeftButton);
    QTest::mouseDClick(fixture.preview(3), Qt::LeftButton); // an empty slot: the host is not contacted

    const QStringList inserted = hostsim.handedOver();
    QCOMPARE(inserted, (QStringList{fixture.library.path(u"D04.dwg"_s), fixture.library.path(u"D07.dwg"_s)}));
    QCOMPARE(hostsim.requests().size(), afterTwo);
}

// A drawing another seat moved away since the page was shown: the drafter hears so, the page follows
// the folder, nothing goes to the host (which here does not run: its message would come first), and
// no side file appears for the drawing that is gone.
void MainWindowTest::aDrawingGoneSinceItWasShownIsSaidSo()
{
    Fixture fixture(3);
    const QString gone = fixture.library.path(u"D02.dwg"_s);
    QVERIFY(QFile::remove(gone));
    QTest::mouseClick(fixture.preview(1), Qt::LeftButton);
    QVERIFY(!QFile::exists(fixture.library.path(u"D02.DWI"_s)));
    const QString message = acceptNextMessage([&] { QTest::mouseDClick(fixture.preview(1), Qt::LeftButton); });
    QCOMPARE(message, QDir::toNativeSeparators(gone) + u" is no longer there: it was moved, renamed or deleted."_s);
    QCOMPARE(fixture.pages().drawingCount(), 2);
    QCOMPARE(fixture.countCaption(), u"1 - 2 of 2"_s);
    QVERIFY(!QFile::exists(fixture.library.path(u"D02.DWI"_s)));
    QVERIFY(!fixture.window->isRolledUp());
}

void MainWindowTest::theDrawingClickedIsTheDrawingActedOn_data()
{
    QTest::addColumn<bool>("onPreview"); // else on the page list
    QTest::addColumn<bool>("locked");    // locked: insert; unlocked: open (a preview), rename (the list)
    for (const bool onPreview : {false, true}) {
        for (const bool locked : {true, false})
            QTest::addRow("%s, %s", onPreview ? "preview" : "list", locked ? "locked" : "unlocked")
                << onPreview << locked;
    }
}

// The drawing under the first click is deleted from outside and the page follows before the second:
// the next drawing has slid into the place clicked. The double-click still acts on the drawing it was
// aimed at, which is gone: the drafter is told so, and nothing is inserted, opened or renamed. (Acting
// on the one now there would ask the host, which does not run here, or open the rename dialog.)
void MainWindowTest::theDrawingClickedIsTheDrawingActedOn()
{
    QFETCH(bool, onPreview);
    QFETCH(bool, locked);
    Fixture fixture(3);
    if (!locked)
        QVERIFY(unlocked(fixture));
    QTest::qWait(QApplication::doubleClickInterval() + 50); // no click pairs with one before
    QWidget *target = onPreview ? static_cast<QWidget *>(fixture.preview(1)) : fixture.pageList()->viewport();
    const QPoint place
        = onPreview ? QPoint() : fixture.pageList()->visualItemRect(fixture.pageList()->item(1)).center();
    const QString clicked = fixture.library.path(u"D02.dwg"_s);

    QTest::mouseClick(target, Qt::LeftButton, {}, place);
    QCOMPARE(fixture.pages().selectedDrawing(), clicked);
    QVERIFY(QFile::remove(clicked));
    // The folder's change notice refreshes the page: the next drawing slides into the place clicked.
    QTRY_COMPARE(fixture.pages().drawingAt(1), fixture.library.path(u"D03.dwg"_s));
    const QString message = acceptNextMessage([&] { QTest::mouseDClick(target, Qt::LeftButton, {}, place); });

    QCOMPARE(message, QDir::toNativeSeparators(clicked) + u" is no longer there: it was moved, renamed or deleted."_s);
    QVERIFY(fixture.desktop.saveDialogTitle.isEmpty());
    QVERIFY(!fixture.window->isRolledUp());
}

void MainWindowTest::theFolderChangedElsewhereShowsWithoutRefresh_data()
{
    QTest::addColumn<bool>("onActivation"); // else the folder's change notice
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("added");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QString>("selected");

    for (const bool onActivation : {false, true}) {
        const char *how = onActivation ? "on activation" : "on notice";
        QTest::addRow("deleted, %s", how)
            << onActivation << u"D02.dwg"_s << QString() << QStringList{u"D01.dwg"_s, u"D03.dwg"_s} << u"D03.dwg"_s;
        QTest::addRow("renamed, %s", how) << onActivation << u"D02.dwg"_s << u"Z.dwg"_s
                                          << QStringList{u"D01.dwg"_s, u"D03.dwg"_s, u"Z.dwg"_s} << u"D03.dwg"_s;
        QTest::addRow("added, %s", how) << onActivation << QString() << u"A.dwg"_s
                                        << QStringList{u"A.dwg"_s, u"D01.dwg"_s, u"D02.dwg"_s, u"D03.dwg"_s}
                                        << u"D03.dwg"_s;
    }
}

// Another seat changes the shown folder: the page follows without F5, from the folder's change
// notice or, where none arrives (a network share), as the window is activated; the selected drawing
// stays selected.
void MainWindowTest::theFolderChangedElsewhereShowsWithoutRefresh()
{
    QFETCH(bool, onActivation);
    QFETCH(QString, removed);
    QFETCH(QString, added);
    QFETCH(QStringList, page);
    QFETCH(QString, selected);
    Fixture fixture(3);
    fixture.pageList()->setCurrentRow(2);
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(fixture.library.path(removed)));
    if (!added.isEmpty())
        fixture.library.write(added, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    const auto pageNames = [&] {
        QStringList names;
        for (int row = 0; row < fixture.pageList()->count(); ++row)
            names << fixture.pageList()->item(row)->text();
        return names;
    };
    if (onActivation) {
        // The activation asks for a listing at once; it comes from a worker, well before any notice.
        QEvent activation(QEvent::WindowActivate);
        QCoreApplication::sendEvent(fixture.window.get(), &activation);
        QTRY_COMPARE_WITH_TIMEOUT(pageNames(), page, 200);
    } else {
        QTRY_COMPARE(pageNames(), page);
    }
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(selected));
}

void MainWindowTest::hostNotRunningIsReportedOnce()
{
    Fixture fixture(2);
    QTest::mouseClick(fixture.preview(0), Qt::LeftButton);
    const QString message = acceptNextMessage([&] {
        QTest::mouseDClick(fixture.preview(0), Qt::LeftButton);
        QVERIFY(fixture.hostDone());
    });
    QCOMPARE(message, u"Start AutoCAD and try again."_s);
    QVERIFY(!fixture.window->isRolledUp());
}

void MainWindowTest::theKeyboardWalksThePagesAndInserts()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    LocalSocketConnector connector;
    Fixture fixture(12, {}, &connector);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QListWidget *pageList = fixture.pageList();
    QCOMPARE(QApplication::focusWidget(), pageList); // start-up selected the first drawing
    QCOMPARE(fixture.selectedPosition(), 0);
    for (int step = 1; step <= 11; ++step) {
        QTest::keyClick(pageList, Qt::Key_Down);
        QCOMPARE(fixture.selectedPosition(), step);
        // The selection shows: the entry in the list and its preview in light orange.
        QCOMPARE(pageList->currentRow(), step % 5);
        QCOMPARE(fixture.highlighted(), QList<int>{step % 5});
    }
    QCOMPARE(fixture.countCaption(), u"11 - 12 of 12"_s);
    QTest::keyClick(pageList, Qt::Key_Down); // the last drawing: nowhere further
    QCOMPARE(fixture.selectedPosition(), 11);
    QTest::keyClick(pageList, Qt::Key_Return);
    QVERIFY(fixture.hostDone());
    const QStringList inserted = hostsim.handedOver();
    QCOMPARE(inserted, QStringList{fixture.library.path(u"D12.dwg"_s)});
    QVERIFY(fixture.window->isRolledUp()); // as a double-click does
}

void MainWindowTest::theKeyboardsOtherKeys()
{
    Fixture fixture(12);
    fixture.window->show();
    QVERIFY(QTest::qWaitForWindowActive(fixture.window.get()));
    QListWidget *pageList = fixture.pageList();
    // Page Down and Page Up carry the selection to the same place on the new page, as a file manager
    // does; on the first or last page they go to its first or last drawing.
    QTest::keyClick(pageList, Qt::Key_PageDown);
    QCOMPARE(fixture.countCaption(), u"6 - 10 of 12"_s);
    QCOMPARE(fixture.selectedPosition(), 5);
    QTest::keyClick(pageList, Qt::Key_Up); // before the page: the previous page's last
    QCOMPARE(fixture.selectedPosition(), 4);
    QTest::keyClick(pageList, Qt::Key_PageDown);
    QCOMPARE(fixture.selectedPosition(), 9);
    QTest::keyClick(pageList, Qt::Key_PageDown); // onto the short last page
    QCOMPARE(fixture.selectedPosition(), 11);
    QTest::keyClick(pageList, Qt::Key_PageUp); // back to the slot it left
    QCOMPARE(fixture.selectedPosition(), 9);
    QTest::keyClick(pageList, Qt::Key_PageUp);
    QTest::keyClick(pageList, Qt::Key_PageUp); // on the first page already
    QCOMPARE(fixture.countCaption(), u"1 - 5 of 12"_s);
    QCOMPARE(fixture.selectedPosition(), 0);
    QTest::keyClick(pageList, Qt::Key_End);
    QCOMPARE(fixture.selectedPosition(), 11);
    QCOMPARE(fixture.countCaption(), u"11 - 12 of 12"_s);
    QTest::keyClick(pageList, Qt::Key_Home);
    QCOMPARE(fixture.selectedPosition(), 0);
    QTest::keyClicks(pageList, u"d1"_s); // type-ahead across the folder, not only the page
    QCOMPARE(fixture.selectedPosition(), 9);
    QCOMPARE(fixture.countCaption(), u"6 - 10 of 12"_s);
    QTest::keyClick(pageList, Qt::Key_Home);
    QTest::keyClick(pageList, Qt::Key_Down);
    fixture.library.write(u"A00.dwg"_s);
    QTest::keyClick(pageList, Qt::Key_F5);
    QCOMPARE(fixture.countCaption(), u"1 - 5 of 13"_s);
    QCOMPARE(fixture.pages().selectedSlot(), 1); // selected again, as the refresh button does
    QTest::keyClick(pageList, Qt::Key_Escape);
    QVERIFY(fixture.window->isRolledUp());
    QTest::keyClick(fixture.window.get(), Qt::Key_Escape);
    QVERIFY(!fixture.window->isRolledUp());
    QTest::keyClick(pageList, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(fixture.window->searchWindow() && fixture.window->searchWindow()->isVisible());
    delete fixture.window->searchWindow();
}

void MainWindowTest::favouriteAndRecentFoldersSurviveARestart()
{
    Fixture fixture(3);
    fixture.library.make({u"Doors/"_s, u"Windows/"_s, u"Gone/"_s});
    const QString doors = fixture.library.path(u"Doors"_s);
    const QString gone = fixture.library.path(u"Gone"_s);
    fixture.window->setFolder(doors);
    fixture.addFavouriteAction()->trigger();
    fixture.window->setFolder(gone);
    fixture.addFavouriteAction()->trigger();
    fixture.window->setFolder(fixture.library.path(u"Windows"_s));
    QVERIFY(QDir(gone).removeRecursively());

    fixture.restart();
    fixture.openFolderMenu();
    const QList<QAction *> favourites = fixture.favouritesMenu()->actions();
    QCOMPARE(favourites[0]->text(), QDir::toNativeSeparators(doors));
    QVERIFY(favourites[0]->isEnabled());
    QCOMPARE(favourites[1]->text(), QDir::toNativeSeparators(gone));
    QVERIFY(!favourites[1]->isEnabled()); // gone, and shown as such, not dropped
    QStringList recent;
    for (const QAction *entry : fixture.recentMenu()->actions())
        recent << entry->text();
    QCOMPARE(recent.mid(0, 4),
             (QStringList{QDir::toNativeSeparators(fixture.library.path()),
                          QDir::toNativeSeparators(fixture.library.path(u"Windows"_s)), QDir::toNativeSeparators(gone),
                          QDir::toNativeSeparators(doors)}));

    favourites[0]->trigger(); // chooses the folder as the folder list would
    QCOMPARE(fixture.window->folder(), doors);
    QCOMPARE(fixture.window->windowTitle(), u"Tessarin 2.0 - "_s + QDir::toNativeSeparators(doors));
    fixture.removeFavouriteMenu()->actions().at(1)->trigger();
    fixture.openFolderMenu();
    QCOMPARE(fixture.history().favourites(), QStringList{doors});
}

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
