// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/widgets/webcatalogdialog.h"

#include "widgets/controlnames.h"

#include "controls.h"
#include "mainwindowfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

template <typename T = QWidget>
T *topLevel(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name && widget->isVisible())
            return qobject_cast<T *>(widget);
    }
    return nullptr;
}

// The main window over twelve drawings with the dialog opened from its folder menu.
struct DialogFixture : Fixture
{
    QPointer<WebCatalogDialog> dialog;

    DialogFixture()
        : Fixture(12)
    {
        window->show();
        webCatalogAction()->trigger();
        dialog = topLevel<WebCatalogDialog>(QLatin1String(controlname::webcatalog::webCatalogDialog));
    }

    // The dialog is a window of its own: it outlives a main window that is simply destroyed.
    ~DialogFixture()
    {
        delete topLevel(QLatin1String(controlname::idropwarning::idropWarning));
        delete dialog;
    }

    template <typename T>
    T *part(const char *name) const
    {
        return controlIn<T>(dialog, name);
    }
    QString counts() const { return part<QLabel>(controlname::webcatalog::countLabel)->text(); }
    QListWidget *listbox() const { return part<QListWidget>(controlname::webcatalog::drawingList); }
    QPushButton *createButton() const { return part<QPushButton>(controlname::webcatalog::createButton); }
    QPushButton *checkAllButton() const { return part<QPushButton>(controlname::webcatalog::checkAllButton); }
    QPushButton *uncheckAllButton() const { return part<QPushButton>(controlname::webcatalog::uncheckAllButton); }
    QLineEdit *titleBox() const { return part<QLineEdit>(controlname::webcatalog::titleField); }
    QCheckBox *idropBox() const { return part<QCheckBox>(controlname::webcatalog::idropBox); }
    QLabel *nameLabel() const { return part<QLabel>(controlname::webcatalog::nameLabel); }
    QLabel *descriptionLabel() const { return part<QLabel>(controlname::webcatalog::descriptionLabel); }
    QLabel *previewPicture() const { return part<QLabel>(controlname::webcatalog::previewPicture); }
    static void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    void clickIDrop() const
    {
        QCheckBox *box = idropBox();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    bool dialogGone() const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }
    // Creates the catalog and waits for the run, which is written on a thread of its own, to end with
    // the dialog closed.
    bool create() const
    {
        click(createButton());
        return QTest::qWaitFor([this] { return dialogGone(); }, 10000);
    }
};

} // namespace

class WebCatalogDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOverTheMainWindowWithEveryDrawingChecked()
    {
        DialogFixture fixture;
        QVERIFY(fixture.dialog);
        QCOMPARE(fixture.dialog->windowTitle(), u"Create Web Catalog"_s);
        QVERIFY(fixture.dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!fixture.window->isEnabled());
        QCOMPARE(fixture.listbox()->count(), 12);
        QCOMPARE(fixture.listbox()->item(0)->text(), fixture.library.path(u"D01.dwg"_s));
        QCOMPARE(fixture.counts(), u"12 Selected of 12 drawing(s) found."_s);
        QCOMPARE(fixture.titleBox()->text(), fixture.library.path());
        QVERIFY(!fixture.idropBox()->isChecked());
        QVERIFY(fixture.nameLabel()->text().isEmpty());
        QVERIFY(fixture.previewPicture()->pixmap().isNull());
    }

    void countsFollowTheCheckMarks()
    {
        DialogFixture fixture;
        fixture.click(fixture.uncheckAllButton());
        QCOMPARE(fixture.counts(), u"0 Selected of 12 drawing(s) found."_s);
        fixture.listbox()->item(4)->setCheckState(Qt::Checked);
        QCOMPARE(fixture.counts(), u"1 Selected of 12 drawing(s) found."_s);
        fixture.click(fixture.checkAllButton());
        QCOMPARE(fixture.counts(), u"12 Selected of 12 drawing(s) found."_s);
    }

    void iDropWarningOpensOnEveryCheck()
    {
        DialogFixture fixture;
        fixture.clickIDrop();
        auto *warning = topLevel(QLatin1String(controlname::idropwarning::idropWarning));
        QVERIFY(warning);
        QCOMPARE(warning->windowTitle(), u"iDrop Warning"_s);
        QCOMPARE(controlIn<QLabel>(warning, controlname::idropwarning::message)->text(),
                 u"Please note:\n\nIf the path or block names for this web catalog contain spaces, iDrop may not "
                 "display or function properly."_s);
        QVERIFY(!fixture.dialog->isEnabled());
        QTest::mouseClick(controlIn<QPushButton>(warning, controlname::idropwarning::okButton), Qt::LeftButton);
        QVERIFY(fixture.dialog->isEnabled());
        QVERIFY(fixture.idropBox()->isChecked());

        fixture.clickIDrop(); // unchecking says nothing
        QVERIFY(!topLevel(QLatin1String(controlname::idropwarning::idropWarning)));
        QVERIFY(fixture.dialog->isEnabled());
        fixture.clickIDrop();
        QVERIFY(topLevel(QLatin1String(controlname::idropwarning::idropWarning)));
        topLevel(QLatin1String(controlname::idropwarning::idropWarning))->close();
        QVERIFY(fixture.dialog->isEnabled());
    }

    void closingWithoutACatalogWritesNothing()
    {
        DialogFixture fixture;
        const QStringList before = fixture.library.entries();
        fixture.dialog->close();
        QVERIFY(fixture.dialogGone());
        QVERIFY(fixture.window->isEnabled());
        QCOMPARE(fixture.library.entries(), before);
        QVERIFY(fixture.desktop.opened.isEmpty());
    }

    void createWritesOpensRollsUpAndCloses()
    {
        DialogFixture fixture;
        fixture.click(fixture.uncheckAllButton());
        fixture.listbox()->item(1)->setCheckState(Qt::Checked);
        fixture.listbox()->item(2)->setCheckState(Qt::Checked);
        fixture.titleBox()->setText(u"Doors"_s);
        bool gone = false;
        const QString message = acceptNextMessage([&] { gone = fixture.create(); });
        QCOMPARE(message, QString());

        QVERIFY(gone);
        QVERIFY(fixture.window->isEnabled());
        QVERIFY(fixture.window->isRolledUp());
        QCOMPARE(fixture.desktop.opened, QList<QUrl>{QUrl::fromLocalFile(fixture.library.path(u"idrop.htm"_s))});
        const QByteArray page = fixture.library.read(u"idrop.htm"_s);
        QVERIFY(page.contains("<title>Doors</title>"));
        QCOMPARE(page.count("<td align=center>"), 2);
        QCOMPARE(fixture.library.entries().filter(u".bmp"_s), (QStringList{u"d02.bmp"_s, u"d03.bmp"_s}));
    }

    // No program takes the page (a server without a desktop, a seat without a browser): the drafter is
    // told where the catalog is, rather than left to wonder.
    void aPageNoBrowserShowsIsNamed()
    {
        DialogFixture fixture;
        fixture.desktop.opens = false;
        const QString message = acceptNextMessage([&] { QVERIFY(fixture.create()); });
        QCOMPARE(message,
                 u"No web browser could be opened to show the web catalog. It is here:\n"_s
                     + QDir::toNativeSeparators(fixture.library.path(u"idrop.htm"_s)));
        QVERIFY(QFile::exists(fixture.library.path(u"idrop.htm"_s)));
    }

    // During a run the dialog cannot be closed, run again or warn; the main window stays disabled.
    void runCannotBeInterrupted()
    {
        DialogFixture fixture;
        // The click returns with the run under way, on a thread of its own.
        fixture.click(fixture.createButton());
        QVERIFY(fixture.dialog->isRunning());
        fixture.dialog->close();
        QVERIFY(fixture.dialog->isVisible());
        QVERIFY(!fixture.window->isEnabled());
        QVERIFY(!fixture.createButton()->isEnabled());
        QVERIFY(!fixture.idropBox()->isEnabled());
        QTRY_VERIFY(fixture.dialogGone());
        QVERIFY(fixture.window->isEnabled());
    }

    // The marks still act while the run goes on: one cleared before the run comes to its drawing
    // leaves that drawing out.
    void aMarkClearedDuringTheRunLeavesItsDrawingOut()
    {
        DialogFixture fixture;
        fixture.click(fixture.createButton());
        QVERIFY(fixture.dialog->isRunning());
        fixture.listbox()->item(11)->setCheckState(Qt::Unchecked);
        QTRY_VERIFY(fixture.dialogGone());
        const QByteArray page = fixture.library.read(u"idrop.htm"_s);
        QCOMPARE(page.count("<td align=center>"), 11);
        QVERIFY(!page.contains("D12"));
    }

    void enterCreatesTheCatalog()
    {
        DialogFixture fixture;
        auto *title = fixture.titleBox();
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, u"Library"_s);
        QTest::keyClick(title, Qt::Key_Return);
        QTRY_VERIFY(fixture.dialogGone());
        QVERIFY(fixture.library.read(u"idrop.htm"_s).contains("<title>Library</title>"));
    }

    void unwrittenFilesAreReportedOnce()
    {
        DialogFixture fixture;
        fixture.library.make({u"idrop.htm/"_s, u"d03.bmp/"_s});
        const QString message = acceptNextMessage([&] { QVERIFY(fixture.create()); });
        QVERIFY2(message.contains(fixture.library.path(u"idrop.htm"_s)), qPrintable(message));
        QVERIFY(message.contains(fixture.library.path(u"d03.bmp"_s)));
        QVERIFY(message.startsWith(u"The web catalog page could not be written."_s));
        QVERIFY(fixture.desktop.opened.isEmpty());
        QVERIFY(fixture.window->isEnabled());
    }

    void listingTakesFoldersAndLeavesHiddenFilesOut()
    {
        DialogFixture fixture;
        TestDir folder;
        folder.make({u"old.dwg/"_s, u".hidden.dwg"_s, u"Chair.DWG"_s, u"notes.txt"_s});
        fixture.listbox()->clear();
        fixture.dialog->listMatches(u"*.dwg"_s, fixture.listbox(), folder.path() + u'/');
        QStringList entries;
        for (int row = 0; row < fixture.listbox()->count(); ++row)
            entries << fixture.listbox()->item(row)->text();
        QCOMPARE(entries, (QStringList{folder.path(u"Chair.DWG"_s), folder.path(u"old.dwg"_s)}));
    }

    void listingErrorIsShownInTheSystemsWords()
    {
        DialogFixture fixture;
        const int before = fixture.listbox()->count();
        const QString message = acceptNextMessage(
            [&] { fixture.dialog->listMatches(u"*.dwg"_s, fixture.listbox(), fixture.library.path(u"gone"_s)); });
        QCOMPARE(message, u"No such file or directory"_s);
        QCOMPARE(fixture.listbox()->count(), before);
    }

    void horizontalExtentIsTheWidestEntryAt14AndAHalfTwips_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("empty list") << 0 << 0;
        QTest::newRow("2900 twips") << 2900 << 200;
        QTest::newRow("rounds up") << 22 << 2;
        QTest::newRow("rounds down") << 21 << 1;
    }

    void horizontalExtentIsTheWidestEntryAt14AndAHalfTwips()
    {
        QFETCH(int, twips);
        QTEST(WebCatalogDialog::horizontalExtentPixels(twips), "pixels");
    }

    void descriptionsShowAsPlainText()
    {
        DialogFixture fixture;
        fixture.library.write(u"D01.DWI"_s, "[Block Settings]\r\nDescription=<b>bold</b>\r\n");
        QString shown;
        connect(fixture.dialog, &WebCatalogDialog::catalogWritten, this,
                [&] { shown = fixture.descriptionLabel()->text(); });
        QCOMPARE(fixture.descriptionLabel()->textFormat(), Qt::PlainText);
        fixture.click(fixture.uncheckAllButton());
        fixture.listbox()->item(0)->setCheckState(Qt::Checked);
        QVERIFY(fixture.create());
        QCOMPARE(shown, u"<b>bold</b>"_s);
    }
};

QTEST_MAIN(WebCatalogDialogTest)
#include "webcatalogdialog_test.moc"
