// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/widgets/settingspanel.h"

#include "widgets/controlnames.h"

#include "settingspanelcontrols.h"
#include "switchrows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The panel alone in a window, with its controls found by the names it gives them.
struct Panel : SettingsPanelControls<Panel>
{
    QWidget window;
    SettingsPanel *panel = new SettingsPanel(&window);
    QLineEdit *elsewhere = new QLineEdit(&window); // somewhere for the focus to go

    Panel()
    {
        elsewhere->move(0, 400);
        window.resize(400, 500);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the panel's window did not become active");
    }

    const QObject *panelHolder() const { return panel; }
};

BlockSettings someSettings()
{
    BlockSettings settings;
    settings.description = u"Front door, glazed"_s;
    settings.scale = 1;
    settings.layer = u"A-DOOR"_s;
    settings.color = u"Burnt Umber"_s;
    settings.xrefAttach = 1;
    return settings;
}

} // namespace

class SettingsPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesBackTheRecordItShows()
    {
        Panel panel;
        panel.panel->setSettings(someSettings());
        QCOMPARE(panel.panel->settings(), someSettings());
        QCOMPARE(panel.descriptionEdit()->text(), someSettings().description);
        panel.panel->clear();
        BlockSettings empty;
        empty.color.clear();
        QCOMPARE(panel.panel->settings(), empty);
        panel.panel->selectStartColour();
        QCOMPARE(panel.layerColour()->currentText(), u"7 White"_s);
    }

    void eachSwitchShowsItsOwnValue_data() { addOneSwitchAtATimeRows(); }
    void eachSwitchShowsItsOwnValue()
    {
        Panel panel;
        BlockSettings settings = someSettings();
        setSwitchesOfTheRow(settings);
        panel.panel->setSettings(settings);
        QCOMPARE(panel.dimscaleSwitch()->isChecked(), settings.scale == 1);
        QCOMPARE(panel.explodeSwitch()->isChecked(), settings.explode == 1);
        QCOMPARE(panel.xrefSwitch()->isChecked(), settings.xrefAttach == 1);
        QCOMPARE(panel.panel->settings(), settings);
    }

    void explodeWinsOverXrefWhenBothAreSet()
    {
        Panel panel;
        BlockSettings both = someSettings();
        both.explode = 1;
        panel.panel->setSettings(both); // Xref is ticked first, then cleared by the Explode tick
        QCOMPARE(panel.panel->settings().explode, qint16(1));
        QCOMPARE(panel.panel->settings().xrefAttach, qint16(0));
        panel.xrefSwitch()->setChecked(true);
        QVERIFY(!panel.explodeSwitch()->isChecked());
        QVERIFY(panel.dimscaleSwitch()->isChecked()); // Dimscale goes with either
    }

    void lookFollowsTheLock()
    {
        Panel panel;
        QVERIFY(panel.panel->isLocked());
        BlockSettings withCommand = someSettings();
        withCommand.command = u"(door)"_s;
        panel.panel->setSettings(withCommand);
        // Locked: nothing editable, the labels enabled whatever the command.
        QVERIFY(!panel.commandText()->isEnabled() && !panel.layerText()->isEnabled());
        QVERIFY(panel.layerLabel()->isEnabled());
        QVERIFY(panel.description()->isVisibleTo(&panel.window));
        QVERIFY(!panel.descriptionEdit()->isVisibleTo(&panel.window));

        panel.panel->setLocked(false);
        QCOMPARE(panel.settingsFrame()->title(), u"Block Settings [Unlocked]"_s);
        QVERIFY(panel.commandText()->isEnabled());
        QVERIFY(!panel.layerText()->isEnabled() && !panel.layerLabel()->isEnabled()); // a command is given
        QVERIFY(panel.descriptionEdit()->isVisibleTo(&panel.window));
        panel.commandText()->clear();
        QVERIFY(panel.layerText()->isEnabled() && panel.xrefSwitch()->isEnabled());

        panel.panel->setLocked(true);
        QCOMPARE(panel.settingsFrame()->title(), u"Block Settings [Locked]"_s);
        QVERIFY(!panel.commandText()->isEnabled() && !panel.dimscaleSwitch()->isEnabled());
    }

    void leavingAFieldEndsTheEdit()
    {
        Panel panel;
        panel.panel->setLocked(false);
        QSignalSpy finished(panel.panel, &SettingsPanel::editFinished);
        panel.descriptionEdit()->setFocus();
        QVERIFY(panel.panel->editing());
        QTest::keyClicks(panel.descriptionEdit(), u"Door"_s);
        QCOMPARE(finished.count(), 0);
        panel.elsewhere->setFocus();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!panel.panel->editing());
        QCOMPARE(panel.panel->settings().description, u"Door"_s); // handed over to the read-only box
        // Which field, and the record as the fields then show it.
        QCOMPARE(finished.at(0).at(0).value<SettingsPanel::Field>(), SettingsPanel::Field::Description);
        QCOMPARE(finished.at(0).at(1).value<BlockSettings>().description, u"Door"_s);

        // Ended where it is, before the selection moves: the same, and the focus stays.
        panel.layerText()->setFocus();
        QTest::keyClicks(panel.layerText(), u"A-DOOR"_s);
        QVERIFY(panel.panel->finishEdit());
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(1).at(0).value<SettingsPanel::Field>(), SettingsPanel::Field::Layer);
        QCOMPARE(finished.at(1).at(1).value<BlockSettings>().layer, u"A-DOOR"_s);
        QVERIFY(panel.layerText()->hasFocus());
        panel.elsewhere->setFocus();
        QVERIFY(!panel.panel->finishEdit());
    }

    void doubleClickOnTheFrameOrALabelOnly()
    {
        Panel panel;
        panel.panel->setLocked(false);
        QSignalSpy doubleClicked(panel.panel, &SettingsPanel::backgroundDoubleClicked);
        QTest::mouseDClick(panel.layerLabel(), Qt::LeftButton);
        QTest::mouseDClick(panel.settingsFrame(), Qt::LeftButton);
        QCOMPARE(doubleClicked.count(), 2);
        QTest::mouseDClick(panel.layerText(), Qt::LeftButton); // selects a word; the window stays
        QCOMPARE(doubleClicked.count(), 2);
    }
};

QTEST_MAIN(SettingsPanelTest)
#include "settingspanel_test.moc"
