// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DescriptionCache;
class ThumbnailCache;

// Fills the library cache for a whole tree ahead of time (a login script can run it): every drawing's
// side-file description into the description cache and its preview into the thumbnail cache, either of
// which may be null. Folders are walked as the search walks them (one listing each, links to folders
// below the root not followed). `progress` hears the folder at work and the counts so far, as each folder is begun and
// after each drawing. Runs on the caller's thread, with a few readers reading ahead of it.
struct CacheWarming
{
    int folders = 0;
    QStringList unreadableFolders; // left out: their names could not be listed
    QStringList linkedFolders;     // left out: links to folders, which the walk does not follow
    int drawings = 0;
    int descriptionsRead = 0; // side files read (the others were current in the cache already)
    int previewsRead = 0;     // drawings opened for their preview
};

using CacheWarmingProgress = std::function<void(const QString &folder, const CacheWarming &soFar)>;
CacheWarming warmLibraryCache(const QString &root, DescriptionCache *descriptions, const ThumbnailCache *thumbnails,
                              const CacheWarmingProgress &progress = {});
