// SPDX-License-Identifier: GPL-3.0-or-later
#include "acicolour.h"

#include <array>

namespace {

std::uint32_t rgb(int red, int green, int blue)
{
    return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

} // namespace

std::uint32_t aciColour(int number)
{
    static constexpr std::array<std::uint32_t, 9> standard
        = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
    if (number >= 1 && number <= 9)
        return standard[number - 1];
    if (number >= 250 && number <= 255) {
        const int grey = 51 + (number - 250) * 204 / 5; // 51, 91, 132, 173, 214, 255
        return rgb(grey, grey, grey);
    }
    if (number < 10 || number > 249)
        return 0;
    // Hue h (of 24), brightness b (of five), full or half saturation: a fraction of the way from the
    // lowest channel to the highest, in the order of the colour wheel, each channel rounded down.
    static constexpr std::array<int, 5> brightness = {255, 204, 153, 127, 76};
    const int step = number - 10;
    const int hue = step / 10 * 15; // degrees
    const int high = brightness[step % 10 / 2];
    const int low = step % 2 == 0 ? 0 : high / 2;
    const auto between = [low, high](int degrees) { return low + (high - low) * degrees / 60; };
    const int sector = hue / 60;
    const int within = hue % 60;
    switch (sector) {
    case 0:
        return rgb(high, between(within), low);
    case 1:
        return rgb(between(60 - within), high, low);
    case 2:
        return rgb(low, high, between(within));
    case 3:
        return rgb(low, between(60 - within), high);
    case 4:
        return rgb(between(within), low, high);
    default:
        return rgb(high, low, between(60 - within));
    }
}
