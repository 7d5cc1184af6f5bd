// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/blocksettings.h"
#include "settings/settingsrules.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The block settings panel of the main window: the frame "Block Settings [Locked]" with its four labels,
// the command, layer and colour fields, the three switches and the description (read-only while locked,
// an editable line while unlocked). It shows one record and gives back what the user made of it.
//
// The rules between the fields (settings/settingsrules) apply however a field changes, by the user or
// by filling and clearing, as nested reactions. A field that loses the focus ends an edit, and so does
// finishEdit: editFinished names the field and gives the record the fields then show, which the window
// saves. The panel lies over the frame's place on the window and places its controls by the window's
// own twips. User-interface thread.
class SettingsPanel : public QWidget
{
    Q_OBJECT

public:
    // The fields an edit is made in.
    enum class Field { Command, Layer, Colour, XrefSwitch, ExplodeSwitch, DimscaleSwitch, Description };
    Q_ENUM(Field)

    // The frame's place on the main window, in twips.
    static constexpr int kLeftTwips = 2970;
    static constexpr int kTopTwips = 4650;
    static constexpr int kWidthTwips = 2745;
    static constexpr int kHeightTwips = 2955;

    explicit SettingsPanel(QWidget *parent = nullptr);

    // Fills the fields from a record, in the order description, switches (Xref, Dimscale, Explode),
    // layer, colour, command; nothing is saved.
    void setSettings(const BlockSettings &settings);
    // The record the fields show; the description is always the read-only box's text.
    BlockSettings settings() const;
    // Every field empty and every switch unticked; nothing is saved.
    void clear();
    // The colour box on its seventh entry, "7 White", as at every start.
    void selectStartColour();

    // The locked and unlocked look of the panel's own controls, and which description box shows.
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    // Whether one of the editing fields has the input focus, so that moving it away ends an edit.
    bool editing() const;
    // Ends the edit of the field that has the focus as leaving it would (the description handed to
    // the read-only box, a typed colour in its one form, editFinished), without moving the focus:
    // what is done before the selection moves. False when no field is being edited.
    bool finishEdit();

Q_SIGNALS:
    // The edit of `field` ended: `settings`, the record the fields show, is to be saved.
    void editFinished(SettingsPanel::Field field, const BlockSettings &settings);
    // The frame or one of its labels was double-clicked.
    void backgroundDoubleClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    // Enables the layer fields and the switches exactly when there is no command (unlocked only).
    void applyCommandRule();
    QToolButton *switchButton(settingsrules::Switch which) const;
    QList<QWidget *> editingFields() const;
    // The field `widget` belongs to (the colour box's line belongs to the colour box); none for a
    // widget that is no editing field.
    std::optional<Field> fieldOf(const QObject *widget) const;
    void endEdit(Field field);

    bool m_locked = true;
    QGroupBox *m_frame;
    QLabel *m_commandLabel;
    QLabel *m_layerLabel;
    QLabel *m_layerColourLabel;
    QLabel *m_descriptionLabel;
    QLineEdit *m_commandText;
    QLineEdit *m_layerText;
    QComboBox *m_layerColour;
    QToolButton *m_xrefSwitch;
    QToolButton *m_explodeSwitch;
    QToolButton *m_dimscaleSwitch;
    QPlainTextEdit *m_description;
    QLineEdit *m_descriptionEdit;
};
