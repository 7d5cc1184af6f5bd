// SPDX-License-Identifier: GPL-3.0-or-later
// Every window's fixed layout under the fonts our users' desktops give it: nothing the layout means to
// show is cut or scrolled. The windows keep their places in twips; what differs between desktops is the
// font: DejaVu Sans (wider than any Windows font), Liberation Sans (Arial's widths) and Wine's Tahoma,
// at 9 points as a Windows desktop sets its dialog font (Segoe UI 9 pt).
#include "catalog/widgets/idropwarning.h"
#include "catalog/widgets/webcatalogdialog.h"
#include "search/widgets/searchwindow.h"
#include "settings/passwordstore.h"
#include "settings/widgets/passwordprompt.h"
#include "widgets/controlnames.h"
#include "widgets/twips.h"

#include "mainwindowfixture.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// Wine's own Tahoma, where Wine's fonts are installed (Debian's fonts-wine).
const QString kWineTahoma = u"/usr/share/wine/fonts/tahoma.ttf"_s;

// The text controls of `window` whose text does not fit their place, one line each.
QStringList cutTexts(QWidget *window)
{
    QStringList cut;
    const auto report = [&cut](QWidget *widget, const QString &text, int need, int have) {
        if (need > have)
            cut << u"%1 \"%2\": needs %3 px, has %4"_s.arg(widget->objectName(), text).arg(need).arg(have);
    };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window))
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(widget); label && !label->text().isEmpty()) {
            if (label->wordWrap())
                continue;
            report(label, label->text(), metrics.horizontalAdvance(label->text()), label->contentsRect().width());
            report(label, label->text(), metrics.height(), label->contentsRect().height());
        } else if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            const QStyle *style = box->style();
            const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
                + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
            report(box, box->text(), indicator + metrics.horizontalAdvance(box->text()), box->width());
        } else if (auto *button = qobject_cast<QPushButton *>(widget); button && !button->text().isEmpty()) {
            report(button, button->text(), metrics.horizontalAdvance(button->text()) + 6, button->width());
            report(button, button->text(), metrics.height(), button->height());
        } else if (auto *frame = qobject_cast<QGroupBox *>(widget); frame && !frame->title().isEmpty()) {
            report(frame, frame->title(), metrics.horizontalAdvance(frame->title()) + 8, frame->width());
        } else if (qobject_cast<QLineEdit *>(widget) && !qobject_cast<QComboBox *>(widget->parentWidget())) {
            report(widget, u"(a line of text)"_s, metrics.height(), widget->contentsRect().height());
        }
    }
    return cut;
}

} // namespace

class LayoutFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every test once for each desktop font, at full size and at the smallest layout a screen too
    // small for the window gets (widgets/twips.h).
    void initTestCase_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("layoutScale");
        for (const QString &family : {u"DejaVu Sans"_s, u"Liberation Sans"_s, u"Tahoma"_s}) {
            QTest::addRow("%s", qPrintable(family)) << family << 1.0;
            QTest::addRow("%s, layout at half size", qPrintable(family)) << family << 0.5;
        }
    }
    void initTestCase()
    {
        if (QFile::exists(kWineTahoma))
            QFontDatabase::addApplicationFont(kWineTahoma);
    }

    void init()
    {
        QFETCH_GLOBAL(QString, family);
        if (!QFontDatabase::families().contains(family))
            QSKIP(qPrintable(u"the font %1 is not installed"_s.arg(family)));
        QApplication::setFont(QFont(family, 9));
        QFETCH_GLOBAL(double, layoutScale);
        setLayoutScale(layoutScale);
    }

    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<PasswordPrompt *>(window) || qobject_cast<WebCatalogDialog *>(window)
                || qobject_cast<IDropWarning *>(window)
                || window->objectName() == QLatin1String(controlname::changepassword::changePasswordDialog))
                delete window;
        }
    }

    void mainWindowShowsFiveEntriesAndWholeTexts()
    {
        Fixture fixture(7);
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        QListWidget *pageList = fixture.pageList();
        QCOMPARE(pageList->count(), 5);
        QVERIFY2(!pageList->verticalScrollBar()->isVisible(), "the page list scrolls");
        QVERIFY2(!pageList->horizontalScrollBar()->isVisible(), "the page list scrolls sideways");
        QVERIFY(pageList->visualItemRect(pageList->item(4)).bottom() < pageList->viewport()->height());
        const QStringList cut = cutTexts(fixture.window.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    void secondaryWindowsShowWholeTexts()
    {
        Fixture fixture(3);
        fixture.window->show();
        fixture.searchButton()->click();
        QStringList cut = cutTexts(fixture.window->searchWindow());

        PasswordPrompt *prompt
            = PasswordPrompt::open(PasswordStore::forProgramFolder(fixture.temp.path()), fixture.window.get());
        cut << cutTexts(prompt);
        prompt->findChild<QPushButton *>(QLatin1String(controlname::passwordprompt::changeButton))
            ->click(); // "Change..."
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(controlname::changepassword::changePasswordDialog))
                cut << cutTexts(window);
        }
        prompt->close();

        fixture.webCatalogAction()->trigger();
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<WebCatalogDialog *>(window)) {
                cut << cutTexts(dialog);
                cut << cutTexts(IDropWarning::openOver(dialog));
            }
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }
};

QTEST_MAIN(LayoutFitTest)
#include "layoutfit_test.moc"
