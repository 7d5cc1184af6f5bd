#include "controlplacement.h"

#include "platform/olecolor.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption, QRect where)
{
    return place(new QPushButton(caption, parent), name, where);
}

QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QRect where)
{
    auto *label = place(new QLabel(text, parent), name, where);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QToolButton *placePictureButton(QWidget *parent, const char *name, QRect where, toolpictures::Picture picture,
                                const QString &tooltip, bool checkable)
{
    auto *button = place(new QToolButton(parent), name, where);
    button->setIcon(toolpictures::icon(picture));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setAutoRaise(!checkable);
    return button;
}

void setFieldColour(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, fromOleColor(oleColor, palette));
    widget->setPalette(palette);
}

void setBackColour(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    const QColor colour = fromOleColor(oleColor, palette);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}
