// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagelist.h"

#include "browser/drawingpagemodel.h"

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
}

void PageList::startDrag(Qt::DropActions)
{
    if (currentRow() >= 0)
        Q_EMIT dragStarted(currentRow());
}
