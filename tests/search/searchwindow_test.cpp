#include "search/searchwindow.h"

#include "../browser/mainwindowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

template <typename T>
T *in(SearchWindow *window, const char *name)
{
    return window->findChild<T *>(QLatin1String(name));
}

SearchWindow *openSearch(Fixture &fixture)
{
    fixture.control<QToolButton>("Command3")->click();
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
        QCOMPARE(search->windowTitle(), u"Tessarin 1.0 : Search "_s + folder);
        QCOMPARE(in<QLabel>(search, "Label1")->text(), u"Search "_s + folder);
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
        auto *text = in<QLineEdit>(search, "Text1");
        text->setText(u"d0"_s);
        in<QPushButton>(search, "Command1")->click();
        QCOMPARE(in<QLabel>(search, "Label1")->text(), u"3"_s + kFound);
        QCOMPARE(in<QPushButton>(search, "Command1")->text(), u"Search Now"_s);
        QVERIFY(text->isEnabled());
        QCOMPARE(text->palette().color(QPalette::Base), fromOleColor(kOlePaleYellow, text->palette()));

        in<QCheckBox>(search, "Check1")->setChecked(true);
        text->setText(QString());
        QTest::keyClick(text, Qt::Key_Return); // Enter searches too
        QCOMPARE(in<QListWidget>(search, "List1")->count(), 4);
        QCOMPARE(in<QListWidget>(search, "List1")->item(3)->text(),
                 QDir::toNativeSeparators(fixture.library.path(u"Sub/D99.dwg"_s)));
    }

    void resultShowsItsPreviewAndDescription()
    {
        Fixture fixture(3);
        BlockSettings door = BlockSettings::defaultsFor(fixture.library.path(u"D02.dwg"_s));
        door.Description = u"Front door"_s;
        WriteBlockSettings(fixture.library.path(u"D02.dwg"_s), door);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        in<QLineEdit>(search, "Text1")->setText(u"d0"_s);
        in<QPushButton>(search, "Command1")->click();
        QListWidget *results = in<QListWidget>(search, "List1");
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(1)).center());
        QCOMPARE(in<Thumbnail>(search, "Thumbnail")->DwgFileName(), fixture.library.path(u"D02.dwg"_s));
        QCOMPARE(in<QPlainTextEdit>(search, "Text2")->toPlainText(), u"Front door"_s);
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, results->visualItemRect(results->item(2)).center());
        QCOMPARE(in<QPlainTextEdit>(search, "Text2")->toPlainText(), QString()); // D03 has no side file
        QVERIFY(!QFileInfo::exists(fixture.library.path(u"D03.DWI"_s)));         // and showing it made none

        const QPoint first = results->visualItemRect(results->item(0)).center();
        QTest::qWait(QApplication::doubleClickInterval() + 50); // no click pairs with the last one
        QTest::mouseClick(results->viewport(), Qt::LeftButton, {}, first);
        const QString message
            = acceptNextMessage([&] { QTest::mouseDClick(results->viewport(), Qt::LeftButton, {}, first); });
        QCOMPARE(message, u"Start AutoCAD and try again."_s);
    }

    void stopKeepsTheResultsSoFar()
    {
        Fixture fixture(400);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        auto *button = in<QPushButton>(search, "Command1");
        QTimer::singleShot(0, button, [button] {
            QCOMPARE(button->text(), u"Stop"_s);
            button->click();
        });
        button->click();
        const int found = in<QListWidget>(search, "List1")->count();
        QVERIFY(found < 400);
        QCOMPARE(in<QLabel>(search, "Label1")->text(), QString::number(found) + kFound);
        QCOMPARE(button->text(), u"Search Now"_s);
    }

    void invalidSearchTextIsReported()
    {
        Fixture fixture(2);
        fixture.window->show();
        SearchWindow *search = openSearch(fixture);
        in<QLineEdit>(search, "Text1")->setText(u"[door"_s);
        in<QPushButton>(search, "Command1")->click();
        QVERIFY(in<QLabel>(search, "Label1")->text().contains(u"never closed"_s));
        QCOMPARE(in<QListWidget>(search, "List1")->count(), 0);
    }
};

QTEST_MAIN(SearchWindowTest)
#include "searchwindow_test.moc"
