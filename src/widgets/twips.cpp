// SPDX-License-Identifier: GPL-3.0-or-later
#include "twips.h"

#include <algorithm>

namespace {

double g_layoutScale = 1.0;

// What the window system adds above a window's inside: its title bar and frame, generously.
constexpr int kFrameAllowancePixels = 40;
// Below this the controls' text cannot be read: a smaller screen gets the window cut rather.
constexpr double kSmallestScale = 0.5;

} // namespace

double layoutScale()
{
    return g_layoutScale;
}

void setLayoutScale(double scale)
{
    g_layoutScale = std::clamp(scale, kSmallestScale, 1.0);
}

double layoutScaleToFit(QSize clientTwips, const QRect &available)
{
    const double width = double(clientTwips.width()) / kTwipsPerPixel;
    const double height = double(clientTwips.height()) / kTwipsPerPixel + kFrameAllowancePixels;
    if (available.isEmpty() || (width <= available.width() && height <= available.height()))
        return 1.0;
    const double scale = std::min(available.width() / width,
                                  (available.height() - kFrameAllowancePixels) / (height - kFrameAllowancePixels));
    return std::clamp(scale, kSmallestScale, 1.0);
}
