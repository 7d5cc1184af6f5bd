// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingpage.h"

DrawingPage DrawingPage::compute(int drawingCount, int listMin)
{
    DrawingPage page;
    if (drawingCount > kSlots) {
        page.previousEnabled = listMin != 0;
        page.nextEnabled = true;
    }
    page.showCount = QStringLiteral("0 - 0 of 0");
    page.command6Caption = QStringLiteral("Open : 0 - 0");
    for (int slot = 0; slot < kSlots; ++slot) {
        const int position = listMin + slot;
        if (position >= 0 && position < drawingCount) {
            page.positions[slot] = position;
            page.showCount = QStringLiteral("%1 - %2 of %3").arg(listMin + 1).arg(position + 1).arg(drawingCount);
            page.command6Caption = QStringLiteral("Open : ") + page.showCount;
            if (position + 1 == drawingCount)
                page.nextEnabled = false;
        } else {
            page.positions[slot] = -1;
            page.nextEnabled = false;
        }
    }
    return page;
}
