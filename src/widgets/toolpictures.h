// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

// The small pictures of the picture buttons and the logo, drawn by the program itself
// so that they scale with the screen and need no image files.
namespace toolpictures {

enum class Picture { PreviousPage, NextPage, Locked, Unlocked, Refresh, Search, Help, Info, Xref, Explode, Dimscale };

QIcon icon(Picture picture);
// 150 x 35 pixels.
QPixmap logo();

} // namespace toolpictures
