#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class QWidget;

// The windows are laid out control by control, as the behaviour names and places them: each control
// carries its behaviour name as object name and sits at a fixed spot (see browser/twips.h).

template <typename Widget>
Widget *place(Widget *widget, const char *name, QRect where)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}

QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption, QRect where);
// Labels show plain text: names, paths and descriptions from shared folders show as written.
QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QRect where);

// The colour of a field's writing surface (the lists and boxes in pale yellow), from an OLE colour.
void setFieldColour(QWidget *widget, std::uint32_t oleColor);
