// SPDX-License-Identifier: GPL-3.0-or-later
#include "foldercontents.h"

#include "browser/drawingpagemodel.h"
#include "browser/widgets/folderfollower.h"
#include "browser/widgets/folderlist.h"
#include "dwg/previewloader.h"
#include "platform/folderlisting.h"

#include <QThreadPool>

#include <utility>

FolderContents::FolderContents(FolderList &folders, DrawingPageModel &pages, FolderFollower &follower,
                               std::shared_ptr<const ListingMemory> memory, QObject *parent)
    : QObject(parent)
    , m_folders(folders)
    , m_pages(pages)
    , m_follower(follower)
    , m_memory(std::move(memory))
{
    connect(&m_follower, &FolderFollower::folderListed, this, &FolderContents::takeListing);
}

void FolderContents::show(const QString &folder)
{
    PreviewLoader::prepareFor(folder);
    if (const std::optional<RememberedFolder> remembered = m_memory ? m_memory->recall(folder) : std::nullopt) {
        m_folders.showFolder(folder, remembered->subfolders);
        m_pages.setRememberedFolder(folder, remembered->drawings);
        m_follower.recheck();
        return;
    }
    const FolderListing listing = listFolder(folder);
    m_folders.showFolder(folder, listing);
    m_pages.setFolder(folder, listing);
    remember(listing);
}

void FolderContents::refresh()
{
    const FolderListing listing = listFolder(m_pages.folder());
    m_folders.showFolder(m_pages.folder(), listing);
    m_pages.refresh(listing);
    remember(listing);
}

void FolderContents::takeListing(const QString &folder, const FolderListing &listing)
{
    m_folders.showFolder(folder, listing);
    remember(listing);
}

void FolderContents::remember(const FolderListing &listing)
{
    if (!m_memory || !listing.readable)
        return; // a listing that failed holds no names: the folder would next show empty
    RememberedFolder shown{m_pages.drawingNames(), m_folders.subfolders()};
    if (m_pages.folder() == m_rememberedFolder && shown == m_remembered)
        return;
    m_rememberedFolder = m_pages.folder();
    m_remembered = shown;
    QThreadPool::globalInstance()->start(
        [memory = m_memory, folder = m_rememberedFolder, shown, listedSlowly = listing.wasSlow()] {
            memory->note(folder, shown, listedSlowly);
        });
}
