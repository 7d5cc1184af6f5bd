// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachewarming.h"

#include "dwg/previewloader.h"
#include "librarycache/descriptioncache.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

struct Warmer
{
    DescriptionCache *descriptions;
    const ThumbnailCache *thumbnails;
    const CacheWarmingProgress &progress;
    QSet<QByteArray> walked;
    CacheWarming counts;

    void warmPreview(const QString &drawing)
    {
        bool readDrawing = false;
        PreviewLoader::load(drawing, fileStamp(drawing), thumbnails, ThumbnailCache::Size::Large, &readDrawing);
        counts.previewsRead += readDrawing ? 1 : 0;
    }

    void warmDescription(const QString &sideFile, FileStamp stamp)
    {
        const QString name = files::fileNameOf(sideFile);
        if (descriptions->lookUp(name, stamp))
            return;
        if (const std::optional<QString> description = readListedDescriptionFile(sideFile)) {
            descriptions->remember(name, stamp, description->toUpper());
            ++counts.descriptionsRead;
        }
    }

    void walk(const QString &folder)
    {
        const FolderListing listing = listFolder(folder, QLatin1StringView(".dwi"));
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
        QStringList names;
        for (const FolderEntry &file : listing.files)
            names << file.name;
        const SideFileIndex sideFiles(folder, names);
        if (descriptions)
            descriptions->openFolder(folder);
        for (const FolderEntry &file : listing.files) {
            if (!file.name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
                continue;
            ++counts.drawings;
            const QString drawing = files::joinPath(folder, file.name);
            if (thumbnails)
                warmPreview(drawing);
            const QString sideFile = sideFiles.sideFileOf(drawing);
            if (descriptions && descriptions->isWorking() && !sideFile.isEmpty())
                warmDescription(sideFile, listing.stampOf(files::fileNameOf(sideFile)));
            if (progress)
                progress(folder, counts);
        }
        for (const FolderEntry &subfolder : listing.folders)
            walk(files::joinPath(folder, subfolder.name));
    }
};

} // namespace

CacheWarming warmLibraryCache(const QString &root, DescriptionCache *descriptions, const ThumbnailCache *thumbnails,
                              const CacheWarmingProgress &progress)
{
    Warmer warmer{descriptions, thumbnails, progress, {}, {}};
    warmer.walk(QDir(root).absolutePath());
    if (descriptions)
        descriptions->flush();
    return warmer.counts;
}
