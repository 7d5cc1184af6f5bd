// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/controlnames.h"

#include "controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

// The settings panel's controls, for a fixture that holds a panel somewhere under panelHolder() (the
// panel itself, or the main window).
template <typename Fixture>
struct SettingsPanelControls
{
    template <typename T>
    T *panelControl(const char *name) const
    {
        return controlIn<T>(static_cast<const Fixture *>(this)->panelHolder(), name);
    }
    QGroupBox *settingsFrame() const { return panelControl<QGroupBox>(controlname::settingspanel::settingsFrame); }
    QLabel *layerLabel() const { return panelControl<QLabel>(controlname::settingspanel::layerLabel); }
    QLineEdit *commandText() const { return panelControl<QLineEdit>(controlname::settingspanel::commandField); }
    QLineEdit *layerText() const { return panelControl<QLineEdit>(controlname::settingspanel::layerField); }
    QComboBox *layerColour() const { return panelControl<QComboBox>(controlname::settingspanel::layerColourBox); }
    QToolButton *xrefSwitch() const { return panelControl<QToolButton>(controlname::settingspanel::xrefSwitch); }
    QToolButton *explodeSwitch() const { return panelControl<QToolButton>(controlname::settingspanel::explodeSwitch); }
    QToolButton *dimscaleSwitch() const
    {
        return panelControl<QToolButton>(controlname::settingspanel::dimscaleSwitch);
    }
    QPlainTextEdit *description() const
    {
        return panelControl<QPlainTextEdit>(controlname::settingspanel::descriptionView);
    }
    QLineEdit *descriptionEdit() const { return panelControl<QLineEdit>(controlname::settingspanel::descriptionField); }
};
