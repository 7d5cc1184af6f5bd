// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingpage.h"

DrawingPage DrawingPage::compute(int drawingCount, int firstPosition)
{
    DrawingPage page;
    if (drawingCount > kSlots) {
        page.previousEnabled = firstPosition != 0;
        page.nextEnabled = true;
    }
    page.countCaption = QStringLiteral("0 - 0 of 0");
    page.openCaption = QStringLiteral("Open : 0 - 0");
    for (int slot = 0; slot < kSlots; ++slot) {
        const int position = firstPosition + slot;
        if (position >= 0 && position < drawingCount) {
            page.positions[slot] = position;
            page.countCaption
                = QStringLiteral("%1 - %2 of %3").arg(firstPosition + 1).arg(position + 1).arg(drawingCount);
            page.openCaption = QStringLiteral("Open : ") + page.countCaption;
            if (position + 1 == drawingCount)
                page.nextEnabled = false;
        } else {
            page.positions[slot] = -1;
            page.nextEnabled = false;
        }
    }
    return page;
}
