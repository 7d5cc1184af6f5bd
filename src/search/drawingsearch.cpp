// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingsearch.h"

#include "formats/wildcardpattern.h"
#include "librarycache/descriptioncache.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"

#include <QDir>
#include <QFileInfo>

DrawingSearch::DrawingSearch(Callbacks callbacks, const bool &running, DescriptionCache *cache)
    : m_callbacks(std::move(callbacks))
    , m_running(running)
    , m_cache(cache)
{ }

bool DrawingSearch::listFiles(const QString &root, bool includeSubfolders)
{
    const WildcardPattern check = descriptionPattern(m_callbacks.searchString());
    if (!check.isValid()) {
        m_callbacks.setStatus(check.errorText());
        return false;
    }
    m_walked.clear();
    walkFolder(QDir(root).absolutePath(), includeSubfolders);
    if (m_cache)
        m_cache->flush();
    return true;
}

QString DrawingSearch::statusText() const
{
    return QStringLiteral("Searching ") + files::nativePath(files::joinPath(m_currentFolder, m_currentName));
}

std::optional<QString> DrawingSearch::upperDescriptionOf(const QString &sideFile, const FolderListing &listing)
{
    if (!m_cache || !m_cache->isWorking()) {
        const std::optional<QString> read = readListedDescriptionFile(sideFile);
        return read ? std::optional<QString>(read->toUpper()) : std::nullopt;
    }
    const QString name = files::fileNameOf(sideFile);
    // The stamp before the reading: a change in between makes the entry stale, never wrong.
    FileStamp stamp = listing.stampOf(name);
    if (!stamp.isValid())
        stamp = fileStamp(sideFile);
    if (std::optional<QString> cached = m_cache->lookUp(name, stamp))
        return cached;
    const std::optional<QString> read = readListedDescriptionFile(sideFile);
    if (!read)
        return std::nullopt;
    const QString upper = read->toUpper();
    m_cache->remember(name, stamp, upper);
    return upper;
}

void DrawingSearch::walkFolder(const QString &folder, bool includeSubfolders)
{
    // With a cache the side files' stamps come with the listing.
    const FolderListing listing = ::listFolder(folder, m_cache ? QLatin1StringView(".dwi") : QLatin1StringView());
    if (listing.identity.isEmpty() || m_walked.contains(listing.identity))
        return; // gone, or reached again through a link
    m_walked.insert(listing.identity);
    if (!listing.readable) {
        m_callbacks.setStatus(QStringLiteral("Cannot read the folder %1").arg(files::nativePath(folder)));
        if (m_callbacks.folderSkipped)
            m_callbacks.folderSkipped(folder);
        return;
    }
    const WildcardPattern pattern = descriptionPattern(m_callbacks.searchString());
    QStringList names;
    names.reserve(qsizetype(listing.files.size()));
    for (const FolderEntry &file : listing.files)
        names << file.name;
    const SideFileIndex sideFiles(folder, names);
    if (m_cache)
        m_cache->openFolder(folder);

    m_currentFolder = folder;
    ++m_foldersWalked;
    // A path in upper case is its folder's and its name's, each in upper case.
    const QString upperFolder = files::nativePath(files::joinPath(folder, QString())).toUpper();
    for (const FolderEntry &file : listing.files) {
        if (!m_running)
            return;
        m_currentName = file.name;
        if (file.name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
            ++m_drawingsLookedAt;
            const QString path = files::joinPath(folder, file.name);
            bool found = pattern.matches(QString(upperFolder + file.name.toUpper()));
            if (!found) {
                const QString sideFile = sideFiles.sideFileOf(path);
                if (!sideFile.isEmpty()) {
                    const std::optional<QString> description = upperDescriptionOf(sideFile, listing);
                    found = description && pattern.matches(*description);
                }
            }
            if (found)
                m_callbacks.addResult(path);
        }
        m_callbacks.processEvents(*this);
    }

    if (!m_running || !includeSubfolders)
        return;
    for (const FolderEntry &subfolder : listing.folders) {
        if (!m_running)
            return;
        walkFolder(files::joinPath(folder, subfolder.name), includeSubfolders);
    }
}
