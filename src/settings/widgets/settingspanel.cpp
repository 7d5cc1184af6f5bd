// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingspanel.h"

#include "formats/acicolour.h"
#include "formats/olecolor.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QToolButton>

using settingsrules::Switch;

namespace {

// A control's place given in the main window's twips, as the panel's child.
QRect windowTwips(int left, int top, int width, int height)
{
    return twipsRect(left - SettingsPanel::kLeftTwips, top - SettingsPanel::kTopTwips, width, height);
}

// A small square of a colour, framed so that white and pale colours show on a light list.
QIcon colourSwatch(std::uint32_t rgb)
{
    QPixmap swatch(12, 12);
    swatch.fill(QColor::fromRgb(QRgb(rgb)));
    {
        QPainter frame(&swatch);
        frame.setPen(Qt::darkGray);
        frame.drawRect(0, 0, swatch.width() - 1, swatch.height() - 1);
    }
    return QIcon(swatch);
}

} // namespace

SettingsPanel::SettingsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(controlname::settingspanel::settingsPanel));
    setGeometry(twipsRect(kLeftTwips, kTopTwips, kWidthTwips, kHeightTwips));
    buildControls();
    // Locked, the fields take no input, but the drafter reads them.
    keepDisabledTextReadable(this);
}

void SettingsPanel::buildControls()
{
    m_frame = place(new QGroupBox(QStringLiteral("Block Settings [Locked]"), this),
                    controlname::settingspanel::settingsFrame, twipsRect(0, 0, kWidthTwips, kHeightTwips));
    QFont labelFont = font();
    labelFont.setPixelSize(scaledPixels(10)); // the labels' width is fixed by the layout
    const auto frameLabel = [this, &labelFont](const char *name, const char *caption, int topTwips) {
        auto *label = place(new QLabel(QLatin1String(caption), m_frame), name, twipsRect(90, topTwips, 1155, 255));
        label->setFont(labelFont);
        fitCaption(label);
        label->installEventFilter(this);
        return label;
    };
    m_commandLabel = frameLabel(controlname::settingspanel::commandLabel, "Lisp Command :", 280);
    m_layerLabel = frameLabel(controlname::settingspanel::layerLabel, "Layer Name :", 625);
    m_layerColourLabel = frameLabel(controlname::settingspanel::layerColourLabel, "Layer Color :", 970);
    m_descriptionLabel = frameLabel(controlname::settingspanel::descriptionLabel, "Description :", 1580);
    m_frame->installEventFilter(this);

    m_commandText
        = place(new QLineEdit(this), controlname::settingspanel::commandField, windowTwips(4245, 4920, 1400, 315));
    m_layerText
        = place(new QLineEdit(this), controlname::settingspanel::layerField, windowTwips(4245, 5280, 1400, 315));
    m_layerColour
        = place(new QComboBox(this), controlname::settingspanel::layerColourBox, windowTwips(4245, 5640, 1400, 315));
    m_layerColour->setEditable(true);
    m_layerColour->addItems(settingsrules::colourEntries());
    // A swatch of AutoCAD's colour beside each entry; the entry's place in the list is its number - 1.
    for (int index = 0; index < m_layerColour->count(); ++index)
        m_layerColour->setItemIcon(index, colourSwatch(aciColour(index + 1)));
    m_xrefSwitch = placePictureButton(this, controlname::settingspanel::xrefSwitch, windowTwips(4245, 6015, 400, 400),
                                      toolpictures::Picture::Xref, QStringLiteral("Xref Drawing"), true);
    m_explodeSwitch
        = placePictureButton(this, controlname::settingspanel::explodeSwitch, windowTwips(4760, 6015, 400, 400),
                             toolpictures::Picture::Explode, QStringLiteral("Explode on Insert"), true);
    m_dimscaleSwitch
        = placePictureButton(this, controlname::settingspanel::dimscaleSwitch, windowTwips(5250, 6015, 400, 400),
                             toolpictures::Picture::Dimscale, QStringLiteral("Use Dimscale"), true);
    m_description = place(new QPlainTextEdit(this), controlname::settingspanel::descriptionView,
                          windowTwips(3045, 6465, 2600, 1065));
    m_description->setReadOnly(true);
    m_descriptionEdit
        = place(new QLineEdit(this), controlname::settingspanel::descriptionField, windowTwips(3045, 6465, 2600, 315));
    setBackColor(m_descriptionEdit, kOleLightOrange);
    m_descriptionEdit->hide();

    // The locked look at start: the panel shows, nothing can be edited.
    for (QWidget *field : std::initializer_list<QWidget *>{m_commandText, m_layerText, m_layerColour}) {
        field->setEnabled(false);
        setBackColor(field, kOleButtonFace);
    }
    for (const Switch which : {Switch::XrefAttach, Switch::Explode, Switch::Scale}) {
        QToolButton *button = switchButton(which);
        button->setEnabled(false);
        // A switch takes the focus with its click, so that leaving it saves the panel.
        button->setFocusPolicy(Qt::StrongFocus);
        connect(button, &QToolButton::toggled, this, [this, which](bool ticked) {
            const std::optional<Switch> cleared = settingsrules::switchClearedBy(which);
            if (ticked && cleared)
                switchButton(*cleared)->setChecked(false);
        });
    }
    connect(m_commandText, &QLineEdit::textChanged, this, &SettingsPanel::applyCommandRule);
    for (QWidget *field : editingFields())
        field->installEventFilter(this);

    setTabOrder(m_commandText, m_layerText);
    setTabOrder(m_layerText, m_layerColour);
    setTabOrder(m_layerColour, m_xrefSwitch);
    setTabOrder(m_xrefSwitch, m_explodeSwitch);
    setTabOrder(m_explodeSwitch, m_dimscaleSwitch);
    setTabOrder(m_dimscaleSwitch, m_description);
    setTabOrder(m_description, m_descriptionEdit);
}

QToolButton *SettingsPanel::switchButton(Switch which) const
{
    switch (which) {
    case Switch::Scale:
        return m_dimscaleSwitch;
    case Switch::Explode:
        return m_explodeSwitch;
    case Switch::XrefAttach:
        return m_xrefSwitch;
    }
    return nullptr;
}

QList<QWidget *> SettingsPanel::editingFields() const
{
    return {m_commandText, m_layerText,     m_layerColour,    m_layerColour->lineEdit(),
            m_xrefSwitch,  m_explodeSwitch, m_dimscaleSwitch, m_descriptionEdit};
}

bool SettingsPanel::editing() const
{
    for (const QWidget *field : editingFields()) {
        if (field->hasFocus())
            return true;
    }
    return false;
}

bool SettingsPanel::finishEdit()
{
    for (const QWidget *widget : editingFields()) {
        if (widget->hasFocus()) {
            endEdit(*fieldOf(widget));
            return true;
        }
    }
    return false;
}

std::optional<SettingsPanel::Field> SettingsPanel::fieldOf(const QObject *widget) const
{
    if (widget == m_commandText)
        return Field::Command;
    if (widget == m_layerText)
        return Field::Layer;
    if (widget == m_layerColour || widget == m_layerColour->lineEdit())
        return Field::Colour;
    if (widget == m_xrefSwitch)
        return Field::XrefSwitch;
    if (widget == m_explodeSwitch)
        return Field::ExplodeSwitch;
    if (widget == m_dimscaleSwitch)
        return Field::DimscaleSwitch;
    if (widget == m_descriptionEdit)
        return Field::Description;
    return std::nullopt;
}

void SettingsPanel::endEdit(Field field)
{
    if (field == Field::Description)
        m_description->setPlainText(m_descriptionEdit->text());
    // A colour as typed ("red", "3", "255, 0, 0") is stored, and shown, in the one form for it.
    if (field == Field::Colour)
        m_layerColour->setCurrentText(settingsrules::storedColour(m_layerColour->currentText()));
    Q_EMIT editFinished(field, settings());
}

void SettingsPanel::setSettings(const BlockSettings &settings)
{
    m_description->setPlainText(settings.description);
    m_descriptionEdit->setText(settings.description);
    m_xrefSwitch->setChecked(settings.xrefAttach == 1);
    m_dimscaleSwitch->setChecked(settings.scale == 1);
    m_explodeSwitch->setChecked(settings.explode == 1);
    m_layerText->setText(settings.layer);
    m_layerColour->setCurrentText(settings.color);
    m_commandText->setText(settings.command);
}

BlockSettings SettingsPanel::settings() const
{
    BlockSettings record;
    record.description = m_description->toPlainText();
    record.scale = m_dimscaleSwitch->isChecked() ? 1 : 0;
    record.explode = m_explodeSwitch->isChecked() ? 1 : 0;
    record.layer = m_layerText->text();
    record.color = m_layerColour->currentText();
    record.command = m_commandText->text();
    record.xrefAttach = m_xrefSwitch->isChecked() ? 1 : 0;
    return record;
}

void SettingsPanel::clear()
{
    for (QToolButton *button : {m_xrefSwitch, m_dimscaleSwitch, m_explodeSwitch})
        button->setChecked(false);
    m_commandText->clear();
    m_layerText->clear();
    m_layerColour->setCurrentText(QString());
    m_description->clear();
    m_descriptionEdit->clear();
}

void SettingsPanel::selectStartColour()
{
    m_layerColour->setCurrentIndex(6);
}

void SettingsPanel::setLocked(bool locked)
{
    m_locked = locked;
    const std::uint32_t look = locked ? kOleButtonFace : kOleLightOrange;
    m_frame->setTitle(locked ? QStringLiteral("Block Settings [Locked]") : QStringLiteral("Block Settings [Unlocked]"));
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_frame, m_commandLabel, m_layerLabel, m_layerColourLabel, m_descriptionLabel, m_xrefSwitch,
             m_explodeSwitch, m_dimscaleSwitch, m_commandText, m_layerText, m_layerColour})
        setBackColor(control, look);
    m_descriptionEdit->setVisible(!locked);
    m_description->setVisible(locked);
    if (locked) {
        m_layerLabel->setEnabled(true);
        m_layerColourLabel->setEnabled(true);
        for (QWidget *field : std::initializer_list<QWidget *>{m_commandText, m_layerText, m_layerColour,
                                                               m_dimscaleSwitch, m_xrefSwitch, m_explodeSwitch})
            field->setEnabled(false);
        return;
    }
    m_descriptionEdit->raise();
    m_descriptionEdit->setCursorPosition(0);
    m_commandText->setEnabled(true);
    applyCommandRule();
}

void SettingsPanel::applyCommandRule()
{
    if (m_locked)
        return;
    const bool editable = settingsrules::insertionOptionsApply(m_commandText->text());
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_layerText, m_layerLabel, m_layerColourLabel, m_layerColour, m_xrefSwitch,
                                          m_explodeSwitch, m_dimscaleSwitch})
        control->setEnabled(editable);
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (const std::optional<Field> field = fieldOf(watched)) {
            endEdit(*field);
            return false;
        }
    }
    const bool background = watched == m_frame || watched->parent() == m_frame;
    if (background && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Q_EMIT backgroundDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
