// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/toolpictures.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The windows are laid out control by control, as the behaviour names and places them: each control
// carries its behaviour name as object name and sits at a fixed spot (see widgets/twips.h).

template <typename Widget>
Widget *place(Widget *widget, const char *name, QRect where)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}

// The layouts are measured for a small dialog font, 8 points (11 pixels) high; a window takes it, in
// the desktop's own family, before it places its controls.
void useLayoutFont(QWidget *window);

// A caption that would be cut in a wide font or a layout made smaller (a label's, a check box's or a
// button's) is written smaller until it fits its place, down to 8 pixels at full size; the layout
// stays as it is.
void fitCaption(QWidget *control);

// A button; its caption is fitted to its place.
QPushButton *placeButton(QWidget *parent, const char *name, const QString &caption, QRect where);
// Labels show plain text: names, paths and descriptions from shared folders show as written. A caption
// given here is fitted to its place.
QLabel *placeLabel(QWidget *parent, const char *name, const QString &text, QRect where);

// A small button showing a picture instead of a caption; a checkable one stays pressed while ticked.
QToolButton *placePictureButton(QWidget *parent, const char *name, QRect where, toolpictures::Picture picture,
                                const QString &tooltip, bool checkable = false);

// A picture button for `action`: its picture, tip and checked state are the action's from then on.
QToolButton *placeActionButton(QWidget *parent, const char *name, QRect where, QAction *action);

// The colour of a field's writing surface (the lists and boxes in pale yellow), from an OLE colour.
void setFieldColour(QWidget *widget, std::uint32_t oleColor);
// A control's back colour, as a look sets it: its writing surface and its button face alike.
void setBackColor(QWidget *widget, std::uint32_t oleColor);
// Disabled text in `widget` and its children nearly as dark as enabled text: for fields that take
// no input but are there to be read (the style's disabled text is too faint for that).
void keepDisabledTextReadable(QWidget *widget);
