// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagelist.h"

#include "browser/drawingpagemodel.h"

#include <QStyle>

PageList::PageList(QWidget *parent)
    : QListWidget(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
}

void PageList::showNames(const QStringList &names)
{
    const QSignalBlocker blocker(this);
    clear();
    const int rowHeight = contentsRect().height() / DrawingPageModel::kSlots;
    for (const QString &name : names)
        (new QListWidgetItem(name, this))->setSizeHint(QSize(viewport()->width(), rowHeight));
    showWholeNamesCutShort();
}

void PageList::setActionTip(const QString &tip)
{
    setToolTip(tip);
    showWholeNamesCutShort();
}

void PageList::showWholeNamesCutShort()
{
    // The room a row leaves its text: the viewport less the item's margins on either side.
    const int room = viewport()->width() - 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) - 2;
    for (int row = 0; row < count(); ++row) {
        QListWidgetItem *entry = item(row);
        const bool cutShort = fontMetrics().horizontalAdvance(entry->text()) > room;
        entry->setToolTip(cutShort ? entry->text() + QLatin1Char('\n') + toolTip() : QString());
    }
}

void PageList::startDrag(Qt::DropActions)
{
    if (currentRow() >= 0)
        Q_EMIT dragStarted(currentRow());
}
