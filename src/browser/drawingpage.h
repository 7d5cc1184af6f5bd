// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>

// What one page of the main window shows: which file-list positions fill the five slots, the count
// captions and the page buttons' states, worked out from the number of drawings and the page's first
// position; a page always spans five positions. A pure function.
struct DrawingPage
{
    static constexpr int kSlots = 5;

    std::array<int, kSlots> positions{}; // the file-list position in each slot, -1 for an empty slot
    QString countCaption;                // e.g. "6 - 10 of 12"
    QString openCaption;                 // the "Open" button's, e.g. "Open : 6 - 10 of 12"
    bool previousEnabled = false;
    bool nextEnabled = false;

    static DrawingPage compute(int drawingCount, int firstPosition);
};
