// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowfixture.h"

#include "host/localsockethost.h"
#include "widgets/controlnames.h"

#include "controls.h"
#include "hostsimprocess.h"
#include "plantedfile.h"
#include "unlocking.h"

#include <QComboBox>
#include <QGroupBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// The change-password dialog's buttons and boxes.
QPushButton *cancelButton(QWidget *window)
{
    return controlIn<QPushButton>(window, controlname::passwordprompt::cancelButton);
}
QLineEdit *currentPasswordBox(QWidget *dialog)
{
    return controlIn<QLineEdit>(dialog, controlname::changepassword::currentPasswordField);
}
QLineEdit *newPasswordBox(QWidget *dialog)
{
    return controlIn<QLineEdit>(dialog, controlname::changepassword::newPasswordField);
}
QLineEdit *retypedPasswordBox(QWidget *dialog)
{
    return controlIn<QLineEdit>(dialog, controlname::changepassword::retypedPasswordField);
}

QWidget *openChangeDialog()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String(controlname::changepassword::changePasswordDialog)
            && window->isVisible())
            return window;
    }
    return nullptr;
}

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

class SettingsLockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        // A failed test may leave a prompt open; the next one starts without.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<PasswordPrompt *>(window)
                || window->objectName() == QLatin1String(controlname::changepassword::changePasswordDialog))
                delete window;
        }
    }
    void promptOpensOverTheDisabledWindow();
    void wrongThenRightPassword();
    void cancelAndEscapeLockAgain();
    void relockingLooksLockedAgain();
    void withoutAPasswordFileNothingUnlocks();
    void changingThePassword();
    void commandRuleAndSwitchExclusion();
    void bothSwitchesInAFileFillWithExplodeOnly();
    void leavingAFieldSavesToTheDrawingThePanelShows();
    void descriptionEditHandsItsTextOver();
    void escapeLeavesAFieldOrADropDownFirst();
    void aSideFileThatCannotBeWrittenIsSaidSo();
    void refusedValuesAreNotWritten_data();
    void refusedValuesAreNotWritten();
    void aColourTypedIsStoredInItsOneForm_data();
    void aColourTypedIsStoredInItsOneForm();
    void aStoredColourThatIsNoColourIsKeptUntilChanged();
    void aSideFileThatCannotBeReadIsNamed();
    void noSelectionWritesNothing();
    void unlockedDoubleClickRenames();
    void unlockedEnterDoesNothing();
    void unlockedDoubleClicksOpenInTheHost();
};

void SettingsLockTest::promptOpensOverTheDisabledWindow()
{
    Fixture fixture(3);
    setInitialPassword(fixture.temp, u"DRAWINGS"_s);
    fixture.window->move(120, 80);
    activate(fixture.window.get());
    fixture.lockButton()->click();
    PasswordPrompt *prompt = openPrompt();
    QVERIFY(prompt);
    QCOMPARE(prompt->windowTitle(), u"Password"_s);
    QCOMPARE(prompt->pos(), fixture.window->pos());
    QVERIFY(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!fixture.window->isEnabled());
    QVERIFY(fixture.lockButton()->isChecked());
    prompt->close();
    QTRY_VERIFY(fixture.window->isEnabled());
}

void SettingsLockTest::wrongThenRightPassword()
{
    Fixture fixture(3);
    setInitialPassword(fixture.temp, u"DRAWINGS"_s);
    activate(fixture.window.get());
    QCOMPARE(unlockWith(fixture, u"blocks"_s), u"Invalid Password!"_s);
    PasswordPrompt *prompt = openPrompt();
    QVERIFY(prompt); // still open, the button still pressed, the settings still locked
    QCOMPARE(prompt->passwordBox()->selectedText(), u"blocks"_s);
    QVERIFY(fixture.lockButton()->isChecked());
    QCOMPARE(fixture.settingsFrame()->title(), u"Block Settings [Locked]"_s);

    prompt->passwordBox()->setText(u"DrAwInGs"_s);
    QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
    QTRY_VERIFY(!openPrompt());
    QVERIFY(fixture.window->isEnabled());
    QVERIFY(!fixture.window->isLocked());
    QCOMPARE(fixture.settingsFrame()->title(), u"Block Settings [Unlocked]"_s);
    QCOMPARE(fixture.pageList()->toolTip(), u"Double-click to Rename or Move"_s);
    QCOMPARE(fixture.preview(0)->toolTip(), u"Double-click to Open"_s);
    QVERIFY(fixture.descriptionEdit()->isVisible());
    QVERIFY(!fixture.description()->isVisible());
    QVERIFY(fixture.openPageButton()->isVisible());
    QVERIFY(fixture.temp.read(u"Tessarin.pwd"_s).startsWith("$argon2id$"));

    // Releasing the button locks at once, without a password.
    fixture.lockButton()->click();
    QVERIFY(!openPrompt());
    QVERIFY(fixture.window->isLocked());
    QCOMPARE(fixture.pageList()->toolTip(), u"Double-click to Insert"_s);
    QCOMPARE(fixture.preview(4)->toolTip(), u"Double-click to Insert"_s);
    QVERIFY(!fixture.openPageButton()->isVisible());
    QVERIFY(!fixture.commandText()->isEnabled());
}

void SettingsLockTest::cancelAndEscapeLockAgain()
{
    Fixture fixture(3);
    setInitialPassword(fixture.temp, u"DRAWINGS"_s);
    activate(fixture.window.get());
    for (const bool escape : {false, true}) {
        fixture.lockButton()->click();
        PasswordPrompt *prompt = openPrompt();
        QVERIFY(prompt);
        if (escape)
            QTest::keyClick(prompt->passwordBox(), Qt::Key_Escape);
        else
            cancelButton(prompt)->click();
        QTRY_VERIFY(!openPrompt());
        QVERIFY(!fixture.lockButton()->isChecked());
        QCOMPARE(fixture.settingsFrame()->title(), u"Block Settings [Locked]"_s);
        QCOMPARE(fixture.pageList()->toolTip(), u"Double-click to Insert"_s);
        QVERIFY(fixture.window->isEnabled());
    }
}

namespace {

// WCAG's contrast ratio of two colours, from 1 (none) to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto channel
            = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// How the settings fields and the page list look: per control, whether it takes input, its
// background, and whether its text can be read on it.
QStringList look(const Fixture &fixture)
{
    QStringList lines;
    const QList<QWidget *> controls{fixture.commandText(),    fixture.layerText(),  fixture.layerColour(),
                                    fixture.description(),    fixture.xrefSwitch(), fixture.explodeSwitch(),
                                    fixture.dimscaleSwitch(), fixture.pageList()};
    for (QWidget *control : controls) {
        const QPalette::ColorGroup group = control->isEnabled() ? QPalette::Active : QPalette::Disabled;
        const QPalette &palette = control->palette();
        const QColor background = palette.color(group, control->backgroundRole());
        const QColor text = palette.color(group, control->foregroundRole());
        lines << u"%1 %2 %3 %4"_s.arg(control->objectName(), control->isEnabled() ? u"enabled"_s : u"disabled"_s,
                                      background.name(),
                                      contrast(background, text) >= 4.5 ? u"readable"_s : u"faint"_s);
    }
    return lines;
}

} // namespace

// Locked again after an unlock, the panel and the page list look as they did at start-up: fields
// that take no input, on the locked colour, their text still readable.
void SettingsLockTest::relockingLooksLockedAgain()
{
    Fixture fixture(3);
    fixture.library.write(u"D01.DWI"_s, "[Block Settings]\r\nCommand=\r\nLayer=A-DOOR\r\nXrefAttach=1\r\n");
    fixture.refreshButton()->click();
    const QStringList locked = look(fixture);
    for (const QString &line : locked)
        QVERIFY2(line.endsWith(u" readable"_s), qPrintable(line));
    QVERIFY(unlocked(fixture));
    QVERIFY(look(fixture) != locked);
    fixture.lockButton()->click();
    QCOMPARE(look(fixture), locked);
}

void SettingsLockTest::withoutAPasswordFileNothingUnlocks()
{
    Fixture fixture(3); // no Tessarin.pwd, no initial password
    activate(fixture.window.get());
    const QString message = unlockWith(fixture, QString());
    QVERIFY2(message.contains(u"Tessarin.pwd"_s), qPrintable(message));
    openPrompt()->close();
    QVERIFY(fixture.window->isLocked());
}

void SettingsLockTest::changingThePassword()
{
    Fixture fixture(3);
    fixture.temp.write(u"Tessarin.pwd"_s, "DRAWINGS\r\n"); // an existing installation's plain line
    activate(fixture.window.get());
    fixture.lockButton()->click();
    PasswordPrompt *prompt = openPrompt();
    changeButton(prompt)->click();
    QWidget *dialog = openChangeDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->pos(), prompt->pos());
    QVERIFY(!prompt->isEnabled());

    const auto fill = [dialog](const QString &current, const QString &fresh, const QString &again) {
        currentPasswordBox(dialog)->setText(current);
        newPasswordBox(dialog)->setText(fresh);
        retypedPasswordBox(dialog)->setText(again);
        return acceptNextMessage([dialog] { okButton(dialog)->click(); });
    };
    QCOMPARE(fill(u"wrong"_s, u"a"_s, u"a"_s), u"Invalid Password!"_s);
    QCOMPARE(fill(u"drawings"_s, u"blocks"_s, u"bloks"_s), u"New Password dose not match Retyped!"_s);
    QCOMPARE(fill(u"drawings"_s, u"blocks"_s, u"BLOCKS"_s), QString());
    QTRY_VERIFY(!openChangeDialog());
    QTRY_VERIFY(prompt->isEnabled());
    QCOMPARE(prompt->passwordBox()->text(), u"BLOCKS"_s);
    QCOMPARE(fixture.settingsFrame()->title(), u"Block Settings [Locked]"_s); // until confirmed
    QVERIFY(PasswordStore::isHashedForm(QString::fromLatin1(fixture.temp.read(u"Tessarin.pwd"_s))));
    okButton(prompt)->click();
    QTRY_COMPARE(fixture.settingsFrame()->title(), u"Block Settings [Unlocked]"_s);
}

void SettingsLockTest::commandRuleAndSwitchExclusion()
{
    Fixture fixture(3);
    QVERIFY(unlocked(fixture));
    auto *command = fixture.commandText();
    auto *layer = fixture.layerText();
    auto *xref = fixture.xrefSwitch();
    auto *explode = fixture.explodeSwitch();
    auto *scale = fixture.dimscaleSwitch();
    QVERIFY(layer->isEnabled() && xref->isEnabled());
    command->setFocus();
    QTest::keyClick(command, Qt::Key_X);
    QVERIFY(!layer->isEnabled() && !fixture.layerColour()->isEnabled());
    QVERIFY(!xref->isEnabled() && !explode->isEnabled() && !scale->isEnabled());
    QVERIFY(!fixture.layerLabel()->isEnabled());
    QTest::keyClick(command, Qt::Key_Backspace);
    QVERIFY(layer->isEnabled() && xref->isEnabled() && scale->isEnabled());

    QTest::mouseClick(explode, Qt::LeftButton);
    QTest::mouseClick(scale, Qt::LeftButton);
    QVERIFY(explode->isChecked() && scale->isChecked());
    QTest::mouseClick(xref, Qt::LeftButton);
    QVERIFY(xref->isChecked() && !explode->isChecked() && scale->isChecked());
    QTest::mouseClick(explode, Qt::LeftButton);
    QVERIFY(explode->isChecked() && !xref->isChecked());
}

void SettingsLockTest::bothSwitchesInAFileFillWithExplodeOnly()
{
    Fixture fixture(3);
    fixture.library.write(u"D02.DWI"_s, "[Block Settings]\r\nExplode=1\r\nXrefAttach=1\r\n");
    QVERIFY(unlocked(fixture));
    fixture.pageList()->setCurrentRow(1);
    QVERIFY(fixture.explodeSwitch()->isChecked());
    QVERIFY(!fixture.xrefSwitch()->isChecked());
    QVERIFY(fixture.library.read(u"D02.DWI"_s).contains("XrefAttach=1")); // nothing saved by filling
    fixture.layerText()->setFocus();
    fixture.pageList()->setFocus(); // leaving a field saves
    QVERIFY(fixture.library.read(u"D02.DWI"_s).contains("XrefAttach=0"));
}

void SettingsLockTest::leavingAFieldSavesToTheDrawingThePanelShows()
{
    Fixture fixture(3);
    QVERIFY(unlocked(fixture));
    fixture.pageList()->setCurrentRow(0);
    auto *layer = fixture.layerText();
    layer->setFocus();
    QTest::keyClicks(layer, u"A-WALL"_s);
    auto *colour = fixture.layerColour();
    colour->setFocus();
    colour->setCurrentText(u"42"_s);
    // Leaving the field by selecting another drawing's preview saves to the first drawing.
    QTest::mouseClick(fixture.preview(2), Qt::LeftButton);
    const BlockSettings first = *SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings();
    QCOMPARE(first.layer, u"A-WALL"_s);
    QCOMPARE(first.color, u"42"_s); // a colour number typed by hand is saved as typed
    const BlockSettings third = *SideFile::read(fixture.library.path(u"D03.dwg"_s)).settings();
    QCOMPARE(third.layer, QString());
    QCOMPARE(layer->text(), QString());

    // A change of drawing that takes no focus from the field (the list's selection set from the
    // program) saves the edit to its own drawing all the same.
    layer->setFocus();
    QTest::keyClicks(layer, u"A-STAIR"_s);
    fixture.pageList()->setCurrentRow(1);
    QCOMPARE(fixture.pages().selectedSlot(), 1);
    QCOMPARE(SideFile::read(fixture.library.path(u"D03.dwg"_s)).settings()->layer, u"A-STAIR"_s);
    QCOMPARE(SideFile::read(fixture.library.path(u"D02.dwg"_s)).settings()->layer, QString());
    fixture.pageList()->setCurrentRow(2);
    QCOMPARE(layer->text(), u"A-STAIR"_s);

    // The window going away (the session ending) while a field is edited saves it, and nothing
    // reaches the half-destroyed window.
    layer->setFocus();
    layer->selectAll();
    QTest::keyClicks(layer, u"A-DOOR"_s);
    fixture.window.reset();
    QCOMPARE(SideFile::read(fixture.library.path(u"D03.dwg"_s)).settings()->layer, u"A-DOOR"_s);
}

void SettingsLockTest::descriptionEditHandsItsTextOver()
{
    Fixture fixture(2);
    QVERIFY(unlocked(fixture));
    fixture.pageList()->setCurrentRow(1);
    auto *edit = fixture.descriptionEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, u"Front door, glazed"_s);
    fixture.lockButton()->setFocus(); // leaving for the lock button saves
    QCOMPARE(SideFile::storedDescription(fixture.library.path(u"D02.dwg"_s)).value_or(QString()),
             u"Front door, glazed"_s);
    fixture.lockButton()->click();
    QCOMPARE(fixture.description()->toPlainText(), u"Front door, glazed"_s);
}

// Escape does one thing at a time: it closes an open drop-down, else leaves the field being edited
// (which saves it), and rolls the window up only when nothing else takes it.
void SettingsLockTest::escapeLeavesAFieldOrADropDownFirst()
{
    Fixture fixture(2);
    QVERIFY(unlocked(fixture));
    fixture.pageList()->setCurrentRow(0);
    QLineEdit *layer = fixture.layerText();
    layer->setFocus();
    QTest::keyClicks(layer, u"A-WALL"_s);
    QTest::keyClick(layer, Qt::Key_Escape);
    QVERIFY(!fixture.window->isRolledUp());
    QTRY_VERIFY(fixture.pageList()->hasFocus());
    QCOMPARE(SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings()->layer, u"A-WALL"_s);

    QComboBox *colour = fixture.layerColour();
    colour->setFocus();
    colour->showPopup();
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QVERIFY(!fixture.window->isRolledUp());

    fixture.pageList()->setFocus();
    QTest::keyClick(fixture.pageList(), Qt::Key_Escape);
    QVERIFY(fixture.window->isRolledUp());
}

// A side file that cannot be written (here its folder takes no new file, as a read-only share) is
// named with the reason and whom to ask; what the drafter typed stays in the field, told once, until
// the drafter leaves the drawing.
void SettingsLockTest::aSideFileThatCannotBeWrittenIsSaidSo()
{
    Fixture fixture(2);
    fixture.library.write(u"D01.DWI"_s, "[Block Settings]\r\nDescription=Door\r\nLayer=A-DOOR\r\n");
    QVERIFY(unlocked(fixture));
    fixture.refreshButton()->click(); // the side file is new since the window read it
    const FolderLocked locked(fixture.library.path());
    if (!locked.ok)
        QSKIP("the library folder cannot be made read-only here");
    QLineEdit *layer = fixture.layerText();
    layer->setFocus();
    layer->selectAll();
    QTest::keyClicks(layer, u"A-WALL"_s);
    const QString message = acceptNextMessage([&] {
        fixture.lockButton()->setFocus();
        QCoreApplication::processEvents();
    });
    const QString expected = u"The settings of %1 could not be saved in %2: "_s.arg(
        QDir::toNativeSeparators(fixture.library.path(u"D01.dwg"_s)),
        QDir::toNativeSeparators(fixture.library.path(u"D01.DWI"_s)));
    QVERIFY2(message.startsWith(expected) && message.size() > expected.size(), qPrintable(message));
    QVERIFY2(message.endsWith(u"or your CAD manager to let you change it"_s), qPrintable(message));
    QCOMPARE(layer->text(), u"A-WALL"_s);
    QCOMPARE(SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings()->layer, u"A-DOOR"_s);

    // Through another field and off the drawing: the same edit is not told again.
    const QString again = acceptNextMessage([&] {
        fixture.descriptionEdit()->setFocus();
        fixture.lockButton()->setFocus();
        QTest::keyClick(fixture.pageList(), Qt::Key_Down);
        QCoreApplication::processEvents();
    });
    QCOMPARE(again, QString());
    QCOMPARE(fixture.pages().selectedDrawing(), fixture.library.path(u"D02.dwg"_s));
    QTest::keyClick(fixture.pageList(), Qt::Key_Up);
    QCOMPARE(layer->text(), u"A-DOOR"_s);
}

void SettingsLockTest::refusedValuesAreNotWritten_data()
{
    QTest::addColumn<bool>("inLayer"); // else in the description
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("a layer AutoCAD refuses") << true << u"A/B"_s << u"AutoCAD does not allow \"/\" in a layer name."_s;
    QTest::newRow("a layer the file cannot hold")
        << true << u"Стул"_s
        << u"The drawing's settings file cannot hold \"С\", \"т\", \"у\", \"л\": it is written in Windows-1252."_s;
    QTest::newRow("a description the file cannot hold")
        << false << u"椅子"_s
        << u"The drawing's settings file cannot hold \"椅\", \"子\": it is written in Windows-1252."_s;
}

// A value the side file or AutoCAD cannot take is refused with the reason as the field is left: nothing
// is written, and what was typed stays in the field to be mended.
void SettingsLockTest::refusedValuesAreNotWritten()
{
    QFETCH(bool, inLayer);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Fixture fixture(2);
    fixture.library.write(u"D01.DWI"_s, "[Block Settings]\r\nDescription=Door\r\nLayer=A-DOOR\r\n");
    const QByteArray before = fixture.library.read(u"D01.DWI"_s);
    QVERIFY(unlocked(fixture));
    fixture.refreshButton()->click();
    QLineEdit *field = inLayer ? fixture.layerText() : fixture.descriptionEdit();
    field->setFocus();
    field->selectAll();
    field->insert(typed); // as typed; QTest types ASCII only
    // The message comes once the change of focus is over: the events after it bring it.
    QCOMPARE(acceptNextMessage([&] {
                 fixture.lockButton()->setFocus();
                 QCoreApplication::processEvents();
             }),
             message);
    QCOMPARE(fixture.library.read(u"D01.DWI"_s), before);
    QCOMPARE(fixture.layerText()->text(), inLayer ? typed : u"A-DOOR"_s);
    QCOMPARE(fixture.description()->toPlainText(), inLayer ? u"Door"_s : typed);
}

// A colour another tool wrote that AutoCAD would not take is shown as it stands and survives an edit of
// another field; typing one is refused with the reason.
void SettingsLockTest::aColourTypedIsStoredInItsOneForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a name, as -LAYER takes it") << u"red"_s << u"1 Red"_s;
    QTest::newRow("a number of the named ones") << u"3"_s << u"3 Green"_s;
    QTest::newRow("a true colour") << u"255, 0, 0"_s << u"255,0,0"_s;
}

// What the drafter types is saved, and shown, as the list names it: the panel and the command line
// store one form for each colour.
void SettingsLockTest::aColourTypedIsStoredInItsOneForm()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture fixture(2);
    QVERIFY(unlocked(fixture));
    activate(fixture.window.get()); // back from the prompt
    QComboBox *colour = fixture.layerColour();
    colour->setFocus();
    colour->setCurrentText(typed);
    fixture.lockButton()->setFocus(); // leaving the field saves it
    QCoreApplication::processEvents();
    QTEST(SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings()->color, "stored");
    QCOMPARE(colour->currentText(), stored);
}

void SettingsLockTest::aStoredColourThatIsNoColourIsKeptUntilChanged()
{
    Fixture fixture(2);
    fixture.library.write(u"D01.DWI"_s, "[Block Settings]\r\nDescription=Door\r\nColor=Burnt Umber\r\n");
    QVERIFY(unlocked(fixture));
    activate(fixture.window.get()); // back from the prompt
    fixture.refreshButton()->click();
    QCOMPARE(fixture.layerColour()->currentText(), u"Burnt Umber"_s);
    fixture.layerText()->setFocus();
    QTest::keyClicks(fixture.layerText(), u"A-DOOR"_s);
    fixture.lockButton()->setFocus(); // leaving the field saves it
    QCoreApplication::processEvents();
    const BlockSettings saved = *SideFile::read(fixture.library.path(u"D01.dwg"_s)).settings();
    QCOMPARE(saved.layer, u"A-DOOR"_s);
    QCOMPARE(saved.color, u"Burnt Umber"_s);

    const QByteArray before = fixture.library.read(u"D01.DWI"_s);
    QComboBox *colour = fixture.layerColour();
    colour->setFocus();
    colour->setCurrentText(u"7 Purple"_s);
    QCOMPARE(acceptNextMessage([&] {
                 fixture.lockButton()->setFocus();
                 QCoreApplication::processEvents();
             }),
             u"\"7 Purple\" is no colour AutoCAD takes: give a colour number from 1 to 255 (alone, or as the "
             u"list offers it: \"7 White\"), a colour's name from Red to White, or a true colour as red, green "
             u"and blue (\"255,0,0\")."_s);
    QCOMPARE(fixture.library.read(u"D01.DWI"_s), before);
    QCOMPARE(colour->currentText(), u"7 Purple"_s); // to be mended
}

// A FIFO where a drawing's side file is: selecting the drawing says so, and the panel shows nothing,
// never the defaults, so no edit can be written in place of settings that could not be read.
void SettingsLockTest::aSideFileThatCannotBeReadIsNamed()
{
    Fixture fixture(2);
    QVERIFY(plant(Planted::Fifo, fixture.library.path(u"D02.DWI"_s)));
    QVERIFY(unlocked(fixture));
    activate(fixture.window.get());
    const QString message = acceptNextMessage([&] {
        fixture.pageList()->setCurrentRow(1);
        QCoreApplication::processEvents(); // the message comes once the selection's work is over
    });
    QCOMPARE(message,
             QDir::toNativeSeparators(fixture.library.path(u"D02.DWI"_s)) + u" cannot be read: not a regular file"_s);
    QCOMPARE(fixture.description()->toPlainText(), QString());
    QCOMPARE(fixture.layerText()->text(), QString());
    QVERIFY(QFileInfo(fixture.library.path(u"D02.DWI"_s)).isFile() == false); // still the FIFO, untouched
}

void SettingsLockTest::noSelectionWritesNothing()
{
    Fixture fixture(7);
    QVERIFY(unlocked(fixture));
    fixture.nextPageButton()->click(); // a new page: nothing selected
    const QStringList before = fixture.library.entries();
    for (QWidget *field :
         std::initializer_list<QWidget *>{fixture.commandText(), fixture.layerText(), fixture.dimscaleSwitch()}) {
        field->setFocus();
        fixture.pageList()->setFocus();
    }
    QCOMPARE(fixture.library.entries(), before);
}

void SettingsLockTest::unlockedDoubleClickRenames()
{
    Fixture fixture(3);
    fixture.library.write(u"D02.DWI"_s, "[Block Settings]\r\nDescription=Second\r\n");
    QVERIFY(unlocked(fixture));
    QListWidget *pageList = fixture.pageList();
    const auto doubleClick = [pageList](int row) {
        QTest::qWait(QApplication::doubleClickInterval() + 50); // no click pairs with the last one
        const QPoint entry = pageList->visualItemRect(pageList->item(row)).center();
        QTest::mouseClick(pageList->viewport(), Qt::LeftButton, {}, entry);
        QTest::mouseDClick(pageList->viewport(), Qt::LeftButton, {}, entry);
    };
    fixture.desktop.drawingPathToChoose = fixture.library.path(u"A-First.dwg"_s);
    doubleClick(1);
    QCOMPARE(fixture.desktop.saveDialogTitle, u"Move or Rename - D02.dwg"_s);
    QCOMPARE(fixture.pages().pageDrawings(),
             (QStringList{fixture.library.path(u"A-First.dwg"_s), fixture.library.path(u"D01.dwg"_s),
                          fixture.library.path(u"D03.dwg"_s)}));
    QCOMPARE(SideFile::storedDescription(fixture.library.path(u"A-First.dwg"_s)).value_or(QString()), u"Second"_s);
    QCOMPARE(fixture.pages().selectedSlot(), -1);

    fixture.desktop.drawingPathToChoose = fixture.library.path(u"D03.dwg"_s);
    const QString message = acceptNextMessage([&] { doubleClick(0); });
    QCOMPARE(message, QDir::toNativeSeparators(fixture.library.path(u"D03.dwg"_s)) + u" already exists."_s);
    QCOMPARE(fixture.pages().drawingCount(), 3);
}

void SettingsLockTest::unlockedEnterDoesNothing()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    LocalSocketConnector connector;
    Fixture fixture(3, {}, &connector);
    QVERIFY(unlocked(fixture));
    // Unlocked, Enter renames nothing and inserts nothing: a double-click's work is the mouse's.
    fixture.desktop.drawingPathToChoose = fixture.library.path(u"Renamed.dwg"_s);
    QCOMPARE(fixture.pages().selectedSlot(), 0); // start-up selected the first drawing
    fixture.pageList()->setFocus();
    QTRY_VERIFY(fixture.pageList()->hasFocus());
    QTest::keyClick(fixture.pageList(), Qt::Key_Return);
    QVERIFY(fixture.desktop.saveDialogTitle.isEmpty());
    QVERIFY(hostsim.requests().isEmpty());
}

void SettingsLockTest::unlockedDoubleClicksOpenInTheHost()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    LocalSocketConnector connector;
    Fixture fixture(8, {}, &connector);
    QVERIFY(unlocked(fixture));
    fixture.nextPageButton()->click(); // the page of D06, D07, D08
    QTest::mouseClick(fixture.preview(1), Qt::LeftButton);
    QTest::mouseDClick(fixture.preview(1), Qt::LeftButton);
    QVERIFY(fixture.hostDone());
    fixture.openPageButton()->click();
    QVERIFY(fixture.hostDone());

    QStringList opened;
    for (const QJsonObject &request : hostsim.requests()) {
        if (request.value(u"op"_s).toString() == u"openDocument"_s)
            opened << QFileInfo(request.value(u"path"_s).toString()).fileName();
    }
    QCOMPARE(opened, (QStringList{u"D07.dwg"_s, u"D06.dwg"_s, u"D07.dwg"_s, u"D08.dwg"_s}));
    for (const QJsonObject &request : hostsim.requests())
        QVERIFY(request.value(u"op"_s).toString() != u"setVariable"_s); // nothing was inserted
}

QTEST_MAIN(SettingsLockTest)
#include "settingslock_test.moc"
