// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The colour AutoCAD shows for a colour number of its colour index (1 to 255), as 0xRRGGBB: the seven
// named colours, two greys (8, 9), 240 colours from 10 to 249 (24 hues, 15 degrees apart, each in five
// brightnesses at full and at half saturation) and six greys from 250 to 255. Colour 7 is white here,
// shown black on a light background by AutoCAD itself. 0 for a number outside the index.
std::uint32_t aciColour(int number);
