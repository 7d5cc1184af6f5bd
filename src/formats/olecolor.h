// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <cstdint>

class QPalette;

// Colours as the stored settings and the window layouts give them: OLE colour values, 0x00BBGGRR,
// or a system colour when the high bit is set (0x8000000F is the button face).
inline constexpr std::uint32_t kOleButtonFace = 0x8000000F;
inline constexpr std::uint32_t kOleLightOrange = 0x0080C0FF;
inline constexpr std::uint32_t kOlePaleYellow = 0x00D7F8F9;

// The colour to paint; system colours come from `palette`.
QColor fromOleColor(std::uint32_t value, const QPalette &palette);
