// SPDX-License-Identifier: GPL-3.0-or-later
#include "olecolor.h"

#include <QPalette>

QColor fromOleColor(std::uint32_t value, const QPalette &palette)
{
    if (value & 0x80000000u) {
        // The few system colours the program uses; anything else falls back to the window colour.
        switch (value & 0xFF) {
        case 0x05:
            return palette.color(QPalette::Base);
        case 0x08:
            return palette.color(QPalette::Text);
        case 0x0F:
            return palette.color(QPalette::Button);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
