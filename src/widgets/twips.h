// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

#include <algorithm>

class QScreen;

// Window layouts are given in twips (1/1440 inch); at 96 dots per inch that is 15 twips a pixel.
inline constexpr int kTwipsPerPixel = 15;

// The layout's scale on this desktop: 1, or less where the screen the main window opens on cannot
// hold it at the desktop's own scale (a 768-pixel laptop screen, 200 % on a 1000-pixel screen). Every
// window's twips are then scaled down alike, the fonts and pictures with them, so that nothing is ever
// cut off or out of reach. Set once at start-up, before any window is made; user-interface thread.
double layoutScale();
void setLayoutScale(double scale);

// The scale at which a window of `clientTwips` (its inside, without the frame the window system adds)
// fits `available` (a screen's available area, in the desktop's pixels): 1 when it fits as it is.
double layoutScaleToFit(QSize clientTwips, const QRect &available);

inline int twipsToPixels(int twips)
{
    const double scale = layoutScale();
    return scale >= 1.0 ? twips / kTwipsPerPixel : int(twips * scale / kTwipsPerPixel);
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Pixels of a picture or font measured for the full-size layout, at the layout's scale: rounded down,
// as a text must never outgrow the place its control was given.
inline int scaledPixels(int pixels)
{
    const double scale = layoutScale();
    return scale >= 1.0 ? pixels : std::max(1, int(pixels * scale));
}
