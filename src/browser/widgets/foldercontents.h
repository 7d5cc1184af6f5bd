// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "librarycache/listingmemory.h"

#include <QObject>
#include <QString>

#include <memory>

class DrawingPageModel;
class FolderFollower;
class FolderList;
struct FolderListing;

// What the main window shows of its folder: the subfolders in the folder list and the drawings in the
// page, both from one listing (on a file server a second one costs as much again). A folder the
// listing memory holds shows first as it was last listed, while the follower lists it again: on a
// file server a listing takes a round trip for every hundred names, the first page a few. What the
// two show is handed to the memory on a worker, unless it is what was handed last (an activation's
// re-check that finds the folder as it was writes nothing). User-interface thread.
class FolderContents : public QObject
{
    Q_OBJECT

public:
    // `memory` may be absent (no cache).
    FolderContents(FolderList &folders, DrawingPageModel &pages, FolderFollower &follower,
                   std::shared_ptr<const ListingMemory> memory, QObject *parent = nullptr);

    // Shows `folder` afresh, its first page with nothing selected.
    void show(const QString &folder);
    // Lists the folder shown again now (F5), keeping the page and the selection.
    void refresh();

private:
    // A listing of the folder shown made since: the folder list follows it (the page has taken it).
    void takeListing(const QString &folder, const FolderListing &listing);
    void remember(const FolderListing &listing);

    FolderList &m_folders;
    DrawingPageModel &m_pages;
    FolderFollower &m_follower;
    std::shared_ptr<const ListingMemory> m_memory;
    // What was last handed to the memory, and for which folder.
    QString m_rememberedFolder;
    RememberedFolder m_remembered;
};
