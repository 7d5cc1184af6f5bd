// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlplacement.h"

#include "formats/olecolor.h"
#include "widgets/twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int kLayoutFontPixels = 11;
constexpr int kSmallestFontPixels = 8;
// What a push button's frame takes of its width.
constexpr int kButtonMarginPixels = 6;

// The room a control's caption has, and the room it needs in `metrics`.
struct CaptionRoom
{
    int width = 0;
    int height = 0;
};

CaptionRoom roomFor(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QCheckBox *>(control)) {
        const QStyle *style = box->style();
        const int indicator = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
            + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
        return {box->width() - indicator, box->height()};
    }
    if (qobject_cast<const QPushButton *>(control))
        return {control->width() - kButtonMarginPixels, control->height()};
    return {control->contentsRect().width(), control->contentsRect().height()};
}

QString captionOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return {};
}

} // namespace

void useLayoutFont(QWidget *window)
{
    QFont compact = window->font();
    compact.setPixelSize(scaledPixels(kLayoutFontPixels));
    window->setFont(compact);
}

void fitCaption(QWidget *control)
{
    const QString caption = captionOf(control);
    const CaptionRoom room = roomFor(control);
    QFont font = control->font();
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > scaledPixels(kSmallestFontPixels)) {
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(caption) <= room.width && metrics.height() <= room.height)
            break;
        font.setPixelSize(--pixels);
    }
    if (font != control->font())
        control->setFont(font);
}

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption, QRect where)
{
    auto *button = place(new QPushButton(caption, parent), name, where);
    fitCaption(button);
    return button;
}

QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QRect where)
{
    auto *label = place(new QLabel(text, parent), name, where);
    label->setTextFormat(Qt::PlainText);
    if (!text.isEmpty())
        fitCaption(label);
    return label;
}

QToolButton *placePictureButton(QWidget *parent, const char *name, QRect where, toolpictures::Picture picture,
                                const QString &tooltip, bool checkable)
{
    auto *button = place(new QToolButton(parent), name, where);
    button->setIcon(toolpictures::icon(picture));
    button->setIconSize(QSize(scaledPixels(20), scaledPixels(20)));
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setAutoRaise(!checkable);
    return button;
}

QToolButton *placeActionButton(QWidget *parent, const char *name, QRect where, QAction *action)
{
    auto *button = place(new QToolButton(parent), name, where);
    button->setIconSize(QSize(scaledPixels(20), scaledPixels(20)));
    button->setAutoRaise(!action->isCheckable());
    button->setDefaultAction(action);
    return button;
}

void setFieldColour(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, fromOleColor(oleColor, QApplication::palette(widget)));
    widget->setPalette(palette);
}

void setBackColor(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    // A system colour (the button face) is the system's, not what this widget was given before.
    const QColor colour = fromOleColor(oleColor, QApplication::palette(widget));
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

void keepDisabledTextReadable(QWidget *widget)
{
    QPalette palette = widget->palette();
    const QColor background = palette.color(QPalette::Active, QPalette::Button);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        const QColor text = palette.color(QPalette::Active, role);
        // A third of the way to the background: still plainly not editable, and above 4.5:1.
        palette.setColor(QPalette::Disabled, role,
                         QColor::fromRgbF(text.redF() + (background.redF() - text.redF()) / 3,
                                          text.greenF() + (background.greenF() - text.greenF()) / 3,
                                          text.blueF() + (background.blueF() - text.blueF()) / 3));
    }
    widget->setPalette(palette);
}
