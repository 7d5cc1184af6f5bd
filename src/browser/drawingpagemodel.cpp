// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingpagemodel.h"

#include "platform/folderlisting.h"

#include <algorithm>

DrawingPageModel::DrawingPageModel(QObject *parent)
    : QObject(parent)
{ }

void DrawingPageModel::layOutPage(int firstPosition)
{
    m_firstPosition = firstPosition;
    m_page = DrawingPage::compute(drawingCount(), m_firstPosition);
    m_selectedSlot = -1;
    Q_EMIT pageChanged();
}

void DrawingPageModel::setFolder(const QString &folder)
{
    setFolder(folder, listFolder(folder));
}

void DrawingPageModel::setFolder(const QString &folder, const FolderListing &listing)
{
    Q_EMIT aboutToChange();
    m_files.setListing(folder, listing);
    layOutPage(0);
}

void DrawingPageModel::setRememberedFolder(const QString &folder, const QStringList &drawings)
{
    Q_EMIT aboutToChange();
    m_files.setRemembered(folder, drawings);
    layOutPage(0);
}

void DrawingPageModel::refresh()
{
    refresh(listFolder(folder()));
}

void DrawingPageModel::refresh(const FolderListing &listing)
{
    const int remembered = m_selectedSlot;
    Q_EMIT aboutToChange();
    m_files.setListing(folder(), listing);
    layOutPage(m_firstPosition);
    if (remembered >= 0)
        select(remembered);
}

void DrawingPageModel::reread()
{
    Q_EMIT aboutToChange();
    m_files.refresh();
    layOutPage(m_firstPosition);
}

bool DrawingPageModel::takeListing(DrawingFileList now)
{
    if (now.path() != folder())
        return false;
    if (now.names() == m_files.names()) {
        m_files = std::move(now); // what it says of the side files is newer
        return false;
    }
    const QString selected = m_selectedSlot >= 0 ? nameAt(m_selectedSlot) : QString();
    Q_EMIT aboutToChange();
    m_files = std::move(now);
    const int lastFirst = std::max(drawingCount() - 1, 0) / kSlots * kSlots;
    layOutPage(std::min(m_firstPosition, lastFirst));
    selectPosition(selected.isEmpty() ? -1 : int(m_files.names().indexOf(selected)));
    return true;
}

void DrawingPageModel::nextPage()
{
    if (!m_page.nextEnabled)
        return;
    Q_EMIT aboutToChange();
    layOutPage(m_firstPosition + kSlots);
}

void DrawingPageModel::previousPage()
{
    if (!m_page.previousEnabled)
        return;
    Q_EMIT aboutToChange();
    layOutPage(m_firstPosition - kSlots);
}

bool DrawingPageModel::select(int slot)
{
    if (positionAt(slot) < 0)
        return false;
    Q_EMIT aboutToChange();
    m_aimedSlot = -1;
    m_selectedSlot = slot;
    Q_EMIT selectionChanged(slot);
    return true;
}

void DrawingPageModel::moveSelection(int step)
{
    if (m_selectedSlot < 0) {
        select(0);
        return;
    }
    if (select(m_selectedSlot + step))
        return;
    if (step > 0 && m_page.nextEnabled) {
        nextPage();
        select(0);
    } else if (step < 0 && m_page.previousEnabled) {
        previousPage();
        select(kSlots - 1);
    }
}

void DrawingPageModel::selectFirst()
{
    selectPosition(0);
}

void DrawingPageModel::selectLast()
{
    selectPosition(drawingCount() - 1);
}

void DrawingPageModel::turnPageWithSelection(int direction)
{
    const bool turns = direction > 0 ? m_page.nextEnabled : m_page.previousEnabled;
    if (!turns) {
        selectPosition(direction > 0 ? std::min(m_firstPosition + kSlots, drawingCount()) - 1 : m_firstPosition);
        return;
    }
    const int slot = m_aimedSlot >= 0 ? m_aimedSlot : std::max(m_selectedSlot, 0);
    selectPosition(std::min(m_firstPosition + direction * kSlots + slot, drawingCount() - 1));
    if (m_selectedSlot != slot)
        m_aimedSlot = slot;
}

bool DrawingPageModel::selectNameStartingWith(const QString &typed)
{
    if (typed.isEmpty())
        return false;
    // One letter typed again and again steps on through the names that begin with it, as in a file
    // manager; a longer beginning stays on the selected name while it still fits.
    const bool oneLetter = std::all_of(typed.cbegin(), typed.cend(), [&typed](QChar c) { return c == typed.front(); });
    const QString prefix = oneLetter ? typed.left(1) : typed;
    const int selected = m_selectedSlot >= 0 ? positionAt(m_selectedSlot) : -1;
    const int start = oneLetter ? selected + 1 : std::max(selected, 0);
    for (int step = 0; step < drawingCount(); ++step) {
        const int position = (start + step) % drawingCount();
        if (m_files.name(position).startsWith(prefix, Qt::CaseInsensitive)) {
            selectPosition(position);
            return true;
        }
    }
    return false;
}

void DrawingPageModel::selectPosition(int position)
{
    if (position < 0)
        return;
    const int first = position - position % kSlots;
    if (first != m_firstPosition) {
        Q_EMIT aboutToChange();
        layOutPage(first);
    }
    select(position - first);
}

int DrawingPageModel::positionAt(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_page.positions[slot] : -1;
}

QString DrawingPageModel::drawingAt(int slot) const
{
    const int position = positionAt(slot);
    return position >= 0 ? m_files.fullPath(position) : QString();
}

QStringList DrawingPageModel::neighbouringDrawings() const
{
    QStringList drawings;
    for (const int first : {m_firstPosition + kSlots, m_firstPosition - kSlots}) {
        for (int position = std::max(first, 0); position < std::min(first + kSlots, drawingCount()); ++position)
            drawings << m_files.fullPath(position);
    }
    return drawings;
}

QString DrawingPageModel::nameAt(int slot) const
{
    const int position = positionAt(slot);
    return position >= 0 ? m_files.name(position) : QString();
}

QStringList DrawingPageModel::pageDrawings() const
{
    QStringList drawings;
    for (int slot = 0; slot < kSlots; ++slot) {
        if (positionAt(slot) >= 0)
            drawings << drawingAt(slot);
    }
    return drawings;
}
