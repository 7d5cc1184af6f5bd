// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachewarming.h"

#include "base/readerpool.h"
#include "dwg/previewloader.h"
#include "formats/lettercase.h"
#include "librarycache/descriptioncache.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// What a reader brings back for one drawing.
struct Warmed
{
    bool previewRead = false;
    std::optional<QString> description; // in upper case; read only when the cache did not hold it
};

Warmed warm(const QString &drawing, const QString &sideFile, const ThumbnailCache *thumbnails)
{
    Warmed warmed;
    if (thumbnails)
        PreviewLoader::load(drawing, fileStamp(drawing), thumbnails, ThumbnailCache::Size::Large, &warmed.previewRead);
    if (!sideFile.isEmpty()) {
        if (const std::optional<QString> description = SideFile::listedDescription(sideFile))
            warmed.description = description->toUpper();
    }
    return warmed;
}

// The description cache belongs to the walk's thread: it is asked before a drawing goes to a reader,
// and told what the reader brought back when the walk comes to the drawing. Readers read ahead a
// folder's drawings and its subfolders' listings all at once, so that on a share the waits overlap.
struct Warmer
{
    DescriptionCache *descriptions;
    const ThumbnailCache *thumbnails;
    const CacheWarmingProgress &progress;
    QSet<QByteArray> walked;
    CacheWarming counts;
    ReaderPool readers;

    static constexpr QLatin1StringView kStampedExtension{".dwi"};

    void walk(const QString &folder, const FolderListing &listing)
    {
        if (listing.identity.isEmpty() || walked.contains(listing.identity))
            return; // gone, or reached again through a link
        walked.insert(listing.identity);
        if (!listing.readable) {
            counts.unreadableFolders << folder;
            return;
        }
        ++counts.folders;
        if (progress)
            progress(folder, counts);
        const SideFileIndex sideFiles(folder, listing.files);
        const bool describing = descriptions && descriptions->isWorking();
        if (describing)
            descriptions->openFolder(folder);

        struct Drawing
        {
            QString sideFileName; // its description to be remembered, when read
            FileStamp stamp;
            QFuture<Warmed> warming;
        };
        std::vector<Drawing> drawings;
        for (const FolderEntry &file : listing.files) {
            if (!nameEndsWith(file.name, QLatin1StringView(".dwg")))
                continue;
            const QString drawing = files::joinPath(folder, file.name);
            QString sideFile = describing ? sideFiles.sideFileOf(drawing) : QString();
            Drawing ahead;
            if (!sideFile.isEmpty()) {
                ahead.sideFileName = files::fileNameOf(sideFile);
                ahead.stamp = listing.stampOf(ahead.sideFileName);
                if (descriptions->lookUp(ahead.sideFileName, ahead.stamp))
                    sideFile.clear(); // current in the cache already
            }
            if (thumbnails || !sideFile.isEmpty())
                ahead.warming = readers.submit(
                    [drawing, sideFile, thumbnails = thumbnails] { return warm(drawing, sideFile, thumbnails); });
            drawings.push_back(std::move(ahead));
        }
        SubfolderListings subfolders(folder, listing, kStampedExtension, readers);

        for (Drawing &drawing : drawings) {
            ++counts.drawings;
            if (drawing.warming.isValid()) {
                const Warmed warmed = drawing.warming.result();
                counts.previewsRead += warmed.previewRead ? 1 : 0;
                if (warmed.description) {
                    descriptions->remember(drawing.sideFileName, drawing.stamp, *warmed.description);
                    ++counts.descriptionsRead;
                }
            }
            if (progress)
                progress(folder, counts);
        }
        for (const FolderEntry &link : listing.linkedFolders)
            counts.linkedFolders << files::joinPath(folder, link.name);
        for (std::size_t i = 0; i < subfolders.count(); ++i)
            walk(subfolders.path(i), subfolders.take(i).result());
    }
};

} // namespace

CacheWarming warmLibraryCache(const QString &root, DescriptionCache *descriptions, const ThumbnailCache *thumbnails,
                              const CacheWarmingProgress &progress)
{
    Warmer warmer{descriptions, thumbnails, progress, {}, {}, {}};
    const QString folder = QDir(root).absolutePath();
    warmer.walk(folder, listWalkRoot(folder, Warmer::kStampedExtension, warmer.readers));
    if (descriptions)
        descriptions->flush();
    return warmer.counts;
}
