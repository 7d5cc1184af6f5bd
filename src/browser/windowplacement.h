// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Where a window saved at `saved` (pixels) opens, given the screens' available areas: where it was,
// while any part of its title strip is on a screen; else at the nearest point of the nearest screen
// (a laptop undocked from the monitor it stood on). A saved value that is no number, or far beyond
// any screen, counts as off every screen.
QPoint placeOnScreen(double savedX, double savedY, QSize window, const QList<QRect> &screens);
// The same over the desktop's screens as they are now.
QPoint placeOnScreen(double savedX, double savedY, QSize window);
