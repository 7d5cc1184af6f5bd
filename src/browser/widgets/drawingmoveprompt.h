// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class DesktopServices;
class QWidget;

// "Move or Rename": asks where `drawing` (shown as `name`) is to go, moves it there with its side
// files, and tells the drafter when it cannot; true when the drawing moved.
bool askAndMoveDrawing(QWidget *parent, DesktopServices &desktop, const QString &drawing, const QString &name);
