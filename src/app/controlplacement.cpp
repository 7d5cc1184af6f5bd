#include "controlplacement.h"

#include "platform/olecolor.h"

#include <QLabel>
#include <QPushButton>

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

void setFieldColour(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, fromOleColor(oleColor, palette));
    widget->setPalette(palette);
}
