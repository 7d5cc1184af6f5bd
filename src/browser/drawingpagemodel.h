// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingfilelist.h"
#include "browser/drawingpage.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The drawings of the main window's folder as the user pages through them, five at a time: the folder's
// drawing list, the page's first position and the
// selected drawing (the current drawing). The windows show what it says and ask it for changes; none
// keeps a path or a position of its own.
//
// Every change is announced in two steps, delivered at once: aboutToChange while the old page and
// selection still hold (an edit in progress is saved to the drawing it belongs to), then pageChanged
// (a new page, with nothing selected) or selectionChanged. No widgets; user-interface thread.
class DrawingPageModel : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSlots = DrawingPage::kSlots;

    explicit DrawingPageModel(QObject *parent = nullptr);

    // Reads `folder` and shows its first page; with a listing of it just made, takes the drawings
    // from that.
    void setFolder(const QString &folder);
    void setFolder(const QString &folder, const FolderListing &listing);
    // Shows the first page of the drawings `folder` held when it was last listed, until takeListing
    // brings the folder as it now is.
    void setRememberedFolder(const QString &folder, const QStringList &drawings);
    // The refresh button: reads the folder again for the same page (or takes the listing just made),
    // then selects the slot that was selected again, as a click would, when it still holds a drawing.
    void refresh();
    void refresh(const FolderListing &listing);
    // Reads the folder again for the same page, with nothing selected (after a rename or a move).
    void reread();
    // Takes `now`, a new listing of the folder made elsewhere (a worker; another seat or program may
    // have changed the folder): when its drawings differ from those listed, shows the same page again
    // (or the last, when the folder shrank) and the selected drawing selected again, wherever it now
    // is. False when the drawings are the same (the listing's side files are taken without a word),
    // and when `now` lists another folder than the page's (the page moved on meanwhile: nothing
    // happens).
    bool takeListing(DrawingFileList now);
    // The page buttons: five positions on or back, only where the page's buttons are enabled.
    void nextPage();
    void previousPage();
    // Selects the drawing in `slot` of the page (again, when it is selected already); false, and nothing
    // happens, for a slot without a drawing.
    bool select(int slot);
    // The arrow keys: `step` drawings on from the selection, past the page's end onto the next page's
    // first drawing or the previous page's last; the page's first drawing when nothing is selected.
    void moveSelection(int step);
    // The folder's first or last drawing, on its page.
    void selectFirst();
    void selectLast();
    // Page Down and Page Up: the next or previous page with the selection in the same slot (or on the
    // page's last drawing, when it has fewer: the next turn aims at the slot it left); on the last or
    // first page, its last or first drawing.
    void turnPageWithSelection(int direction);
    // Type-ahead, letter case aside: the drawing at or after the selection whose name begins with
    // `typed`; one letter typed once or again and again, the next one after the selection that begins
    // with it, round to the folder's start. False, and nothing happens, when none does.
    bool selectNameStartingWith(const QString &typed);

    const QString &folder() const { return m_files.path(); }
    int drawingCount() const { return int(m_files.count()); }
    // Every drawing of the folder, in the list's order.
    const QStringList &drawingNames() const { return m_files.names(); }
    int firstPosition() const { return m_firstPosition; }
    // The captions, the page buttons and which list position fills each slot.
    const DrawingPage &page() const { return m_page; }
    // The full path and the name of the drawing in `slot`; empty for a slot without one.
    QString drawingAt(int slot) const;
    QString nameAt(int slot) const;
    // Every drawing the page shows, in slot order.
    QStringList pageDrawings() const;
    // The side files of the folder as it was last listed.
    const SideFileIndex &sideFiles() const { return m_files.sideFiles(); }
    // Whether the page shows a remembered listing, until takeListing brings one of now: its side files
    // are not known meanwhile.
    bool isRemembered() const { return m_files.isRemembered(); }
    // The drawings of the pages a flip shows next: the next page's, then the previous page's.
    QStringList neighbouringDrawings() const;

    // -1 when nothing is selected.
    int selectedSlot() const { return m_selectedSlot; }
    // Empty when nothing is selected.
    QString selectedDrawing() const { return drawingAt(m_selectedSlot); }

Q_SIGNALS:
    void aboutToChange();
    void pageChanged();
    void selectionChanged(int slot);

private:
    // The page from `firstPosition` on, with nothing selected, announced.
    void layOutPage(int firstPosition);
    // Shows the page that holds list `position` and selects it there.
    void selectPosition(int position);
    int positionAt(int slot) const;

    DrawingFileList m_files;
    int m_firstPosition = 0;
    DrawingPage m_page = DrawingPage::compute(0, 0);
    int m_selectedSlot = -1;
    // The slot Page Down or Up aimed at when a short page made it land on an earlier one: the next
    // turn aims there again, so Page Down then Page Up comes back to the drawing it left. -1: none.
    int m_aimedSlot = -1;
};
