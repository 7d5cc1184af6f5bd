// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/widgets/searchwindow.h"

#include "host/localsockethost.h"
#include "widgets/controlnames.h"

#include "controls.h"
#include "hostsimprocess.h"
#include "mainwindowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

// The search window's controls.
QLineEdit *searchText(SearchWindow *window)
{
    return controlIn<QLineEdit>(window, controlname::searchwindow::searchTextField);
}
QPushButton *searchButton(SearchWindow *window)
{
    return controlIn<QPushButton>(window, controlname::searchwindow::searchButton);
}
QCheckBox *subfoldersBox(SearchWindow *window)
{
    return controlIn<QCheckBox>(window, controlname::searchwindow::subfoldersBox);
}
QListWidget *resultList(SearchWindow *window)
{
    return controlIn<QListWidget>(window, controlname::searchwindow::resultList);
}
DrawingPreview *preview(SearchWindow *window)
{
    return controlIn<DrawingPreview>(window, controlname::searchwindow::preview);
}
QPlainTextEdit *description(SearchWindow *window)
{
    return controlIn<QPlainTextEdit>(window, controlname::searchwindow::descriptionView);
}
QLabel *statusLine(SearchWindow *window)
{
    return controlIn<QLabel>(window, controlname::searchwindow::statusLine);
}

// Starts the search, by the button or by Enter in the text, and waits for its end: the walk runs on a
// thread of its own.
void runSearch(SearchWindow *window, bool byEnter = false)
{
    if (byEnter)
        QTest::keyClick(searchText(window), Qt::Key_Return);
    else
        searchButton(window)->click();
    QTRY_COMPARE(searchButton(window)->text(), u"Search Now"_s);
}

SearchWindow *openSearch(Fixture &fixture)
{
    fixture.searchButton()->click();
    return fixture.window->searchWindow();
}

const QString kFound = u" matching drawing file(s) or drawing description(s) were found."_s;

} // namespace

class SearchWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensBelowTheFolderListWithItsCaption()
    {
        Fixture fixture(3);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        QVERIFY(search && search->isVisible());
        const QString folder = QDir::toNativeSeparators(fixture.library.path());
        QCOMPARE(search->windowTitle(), u"Tessarin 2.0 : Search "_s + folder);
        QCOMPARE(statusLine(search)->text(), u"Search "_s + folder);
        QVERIFY(search->windowFlags() & Qt::WindowStaysOnTopHint);
        const int top = search->y();
        openSearch(fixture); // again: 800 twips further down
        QCOMPARE(search->y(), top + 53);

        fixture.library.make({u"Sub/"_s});
        fixture.window->setFolder(fixture.library.path(u"Sub"_s));
        QCOMPARE(search->windowTitle(),
                 u"Tessarin 2.0 : Search "_s + QDir::toNativeSeparators(fixture.library.path(u"Sub"_s)));
    }

    void searchesTheCurrentFolder()
    {
        Fixture fixture(3);
        fixture.library.write(u"Sub/D99.dwg"_s);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        auto *text = searchText(search);
        text->setText(u"d0"_s);
        runSearch(search);
        QCOMPARE(statusLine(search)->text(), u"3"_s + kFound);
        QCOMPARE(searchButton(search)->text(), u"Search Now"_s);
        QVERIFY(text->isEnabled());
        QCOMPARE(text->palette().color(QPalette::Base), fromOleColor(kOlePaleYellow, text->palette()));

        subfoldersBox(search)->setChecked(true);
        text->setText(QString());
        runSearch(search, true); // Enter searches too
        QCOMPARE(resultList(search)->count(), 4);
        QCOMPARE(resultList(search)->item(3)->text(), QDir::toNativeSeparators(fixture.library.path(u"Sub/D99.dwg"_s)));

        // Opened again, the last search's text is selected: what is typed replaces it.
        text->setText(u"d0"_s);
        text->deselect();
        openSearch(fixture);
        QCOMPARE(text->selectedText(), u"d0"_s);
        QTest::keyClicks(text, u"d9"_s);
        QCOMPARE(text->text(), u"d9"_s);
    }

    void resultShowsItsPreviewAndDescription()
    {
        Fixture fixture(3);
        BlockSettings door = BlockSettings::defaultsFor(fixture.library.path(u"D02.dwg"_s));
        door.description = u"Front door"_s;
        QVERIFY(SideFile::read(fixture.library.path(u"D02.dwg"_s)).write(door));
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        searchText(search)->setText(u"d0"_s);
        runSearch(search);
        QListWidget *results = resultList(search);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
        QCOMPARE(preview(search)->drawing(), fixture.library.path(u"D02.dwg"_s));
        QCOMPARE(description(search)->toPlainText(), u"Front door"_s);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(2)).center());
        QCOMPARE(description(search)->toPlainText(), QString());         // D03 has no side file
        QVERIFY(!QFileInfo::exists(fixture.library.path(u"D03.DWI"_s))); // and showing it made none

        const QPoint first = results->visualItemRect(results->item(0)).center();
        QTest::qWait(QApplication::doubleClickInterval() + 50); // no click pairs with the last one
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first);
        const QString message = acceptNextMessage([&] {
            QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first);
            QVERIFY(fixture.hostDone());
        });
        QCOMPARE(message, u"Start AutoCAD and try again."_s);
    }

    // The drawing double-clicked is the one handed over, wherever it stands in the list.
    void doubleClickHandsOverTheResultClicked()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        LocalSocketConnector connector;
        Fixture fixture(3, {}, &connector);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        searchText(search)->setText(u"d0"_s);
        runSearch(search);
        QListWidget *results = resultList(search);
        QCOMPARE(results->count(), 3);
        const QPoint third = results->visualItemRect(results->item(2)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, third);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, third);
        QVERIFY(fixture.hostDone());
        QCOMPARE(hostsim.handedOver(), QStringList{QDir::toNativeSeparators(fixture.library.path(u"D03.dwg"_s))});
    }

    // A search run again between the two clicks refills the list: the double-click hands over the
    // result its first click found, not the one that now stands in its row.
    void doubleClickActsOnTheResultItsFirstClickFound()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        LocalSocketConnector connector;
        Fixture fixture(3, {}, &connector);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        searchText(search)->setText(u"d0"_s);
        runSearch(search);
        QListWidget *results = resultList(search);
        const QPoint first = results->visualItemRect(results->item(0)).center();
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first);
        searchText(search)->setText(u"d03"_s);
        runSearch(search);
        QCOMPARE(results->count(), 1);
        QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first);
        QVERIFY(fixture.hostDone());
        QCOMPARE(hostsim.handedOver(), QStringList{QDir::toNativeSeparators(fixture.library.path(u"D01.dwg"_s))});
    }

    void stopKeepsTheResultsSoFar()
    {
        Fixture fixture(2);
        // Enough drawings that a walk stopped as it starts is stopped on its way.
        QStringList many;
        for (int i = 0; i < 4000; ++i)
            many << u"Many/M%1.dwg"_s.arg(i, 4, 10, QLatin1Char('0'));
        fixture.library.make(many);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        subfoldersBox(search)->setChecked(true);
        auto *button = searchButton(search);
        button->click();
        // The click returns while the walk runs on: the window is not held meanwhile.
        QCOMPARE(button->text(), u"Stop"_s);
        QVERIFY(!searchText(search)->isEnabled());
        button->click();
        QTRY_COMPARE(button->text(), u"Search Now"_s);
        const int found = resultList(search)->count();
        QVERIFY(found < 4002);
        QCOMPARE(statusLine(search)->text(), QString::number(found) + kFound);
        QVERIFY(searchText(search)->isEnabled());

        // Run to its end, the next search finds them all.
        runSearch(search);
        QCOMPARE(resultList(search)->count(), 4002);
    }

    void invalidSearchTextIsReported()
    {
        Fixture fixture(2);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        searchText(search)->setText(u"[door"_s);
        runSearch(search);
        QVERIFY(statusLine(search)->text().contains(u"never closed"_s));
        QCOMPARE(resultList(search)->count(), 0);
    }
};

QTEST_MAIN(SearchWindowTest)
#include "searchwindow_test.moc"
