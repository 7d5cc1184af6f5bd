// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingsearch.h"

#include "base/readerpool.h"
#include "formats/lettercase.h"
#include "formats/wildcardpattern.h"
#include "librarycache/descriptioncache.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <QDir>
#include <QFileInfo>

DrawingSearch::DrawingSearch(Callbacks callbacks, const std::atomic<bool> &running, DescriptionCache *cache)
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
    const QString folder = QDir(root).absolutePath();
    m_rootLength = files::joinPath(folder, QString()).size();
    walkFolder(folder, listWalkRoot(folder, stampedExtension(), m_readers), includeSubfolders);
    m_readers.dropPending(); // stopped: what was read ahead is not needed
    if (m_cache)
        m_cache->flush();
    return true;
}

QString DrawingSearch::statusText() const
{
    return QStringLiteral("Searching ") + files::nativePath(files::joinPath(m_currentFolder, m_currentName));
}

namespace {

std::optional<QString> readUpperDescription(const QString &sideFile)
{
    const std::optional<QString> read = SideFile::listedDescription(sideFile);
    return read ? std::optional<QString>(read->toUpper()) : std::nullopt;
}

} // namespace

QLatin1StringView DrawingSearch::stampedExtension() const
{
    // With a cache the side files' stamps come with the listing.
    return m_cache ? QLatin1StringView(".dwi") : QLatin1StringView();
}

template <typename Result>
Result DrawingSearch::await(QFuture<Result> future)
{
    // A read that keeps the server waiting keeps neither the window nor the progress line waiting.
    while (!m_readers.waitFor(future, kPatienceMs))
        m_callbacks.processEvents(*this);
    // Moved out, not copied: a listing holds a folder's every name.
    return future.isValid() && future.resultCount() > 0 ? future.takeResult() : Result{};
}

void DrawingSearch::walkFolder(const QString &folder, const FolderListing &listing, bool includeSubfolders)
{
    if (listing.identity.isEmpty() || m_walked.contains(listing.identity))
        return; // gone, or reached again through a link
    m_walked.insert(listing.identity);
    if (!listing.readable) {
        m_callbacks.setStatus(QStringLiteral("Cannot read the folder %1").arg(files::nativePath(folder)));
        if (m_callbacks.folderSkipped)
            m_callbacks.folderSkipped(folder, unreadableSkip(listing));
        return;
    }
    const WildcardPattern pattern = descriptionPattern(m_callbacks.searchString());
    const SideFileIndex sideFiles(folder, listing.files);
    const bool cached = m_cache && m_cache->isWorking();
    if (cached)
        m_cache->openFolder(folder);

    // First what the folder's drawings need, all sent out at once: a drawing whose path does not
    // match needs its description, from the cache or else from its side file. Then the subfolders'
    // listings, which the walk needs next.
    struct Drawing
    {
        bool found = false;
        QString sideFileName; // to remember a description read
        FileStamp stamp;
        std::optional<QString> description;
        // Only where a read was sent: an empty future still costs its shared state.
        std::optional<QFuture<std::optional<QString>>> reading;
        QString skippedSideFile; // told as the walk comes to the drawing, with why
        QString skippedWhy;
    };
    // A path in upper case is its folder's and its name's, each in upper case.
    // Only the part below the root: a word in the library's own path would match every drawing in it.
    const QString upperFolder = files::nativePath(files::joinPath(folder, QString()).mid(m_rootLength)).toUpper();
    std::vector<Drawing> drawings;
    std::vector<qsizetype> drawingAt(listing.files.size(), -1); // a file's drawing, by the file's place
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        const FolderEntry &file = listing.files[i];
        if (!nameEndsWith(file.name, QLatin1StringView(".dwg")))
            continue;
        Drawing drawing;
        drawing.found = pattern.matches(QString(upperFolder + upperCase(file.name)));
        const QString sideFileName = drawing.found ? QString() : sideFiles.sideFileNameOf(file.name);
        if (sideFileName.isEmpty() && m_callbacks.fileSkipped) {
            const QString formed = SideFile::formedPath(file.name);
            if (const QStringList spellings = sideFiles.spellingsOf(file.name); spellings.size() > 1) {
                drawing.skippedSideFile = files::joinPath(folder, formed);
                drawing.skippedWhy = QStringLiteral("it is spelt more than one way (%1), so which one is the "
                                                    "drawing's own cannot be told")
                                         .arg(spellings.join(QStringLiteral(", ")));
            }
            for (const QString &other : listing.others) {
                if (other.compare(formed, Qt::CaseInsensitive) == 0) {
                    drawing.skippedSideFile = files::joinPath(folder, other);
                    drawing.skippedWhy = QStringLiteral("it is not a regular file");
                }
            }
        }
        if (!sideFileName.isEmpty() && cached) {
            drawing.sideFileName = sideFileName;
            // The stamp before the reading: a change in between makes the entry stale, never wrong.
            drawing.stamp = listing.stampOf(sideFileName);
            if (!drawing.stamp.isValid())
                drawing.stamp = fileStamp(files::joinPath(folder, sideFileName));
            drawing.description = m_cache->lookUp(sideFileName, drawing.stamp);
        }
        if (!sideFileName.isEmpty() && !drawing.description) {
            drawing.reading = m_readers.submit(
                [sideFile = files::joinPath(folder, sideFileName)] { return readUpperDescription(sideFile); });
        }
        drawingAt[i] = qsizetype(drawings.size());
        drawings.push_back(std::move(drawing));
    }
    if (m_callbacks.fileSkipped) {
        for (const QByteArray &name : listing.undecodable) {
            if (name.toLower().endsWith(".dwg"))
                m_callbacks.fileSkipped(files::joinPath(folder, printableName(name)), undecodableNameText());
        }
    }
    std::optional<SubfolderListings> subfolders;
    if (includeSubfolders)
        subfolders.emplace(folder, listing, stampedExtension(), m_readers);

    m_currentFolder = folder;
    m_currentName.clear(); // until its first file, the status names the folder alone
    ++m_foldersWalked;
    for (std::size_t i = 0; i < listing.files.size(); ++i) {
        if (!m_running)
            return;
        m_currentName = listing.files[i].name;
        if (drawingAt[i] >= 0) {
            ++m_drawingsLookedAt;
            Drawing &drawing = drawings[std::size_t(drawingAt[i])];
            if (!drawing.skippedSideFile.isEmpty())
                m_callbacks.fileSkipped(drawing.skippedSideFile, drawing.skippedWhy);
            if (drawing.reading) {
                drawing.description = await(std::move(*drawing.reading));
                if (drawing.description && cached)
                    m_cache->remember(drawing.sideFileName, drawing.stamp, *drawing.description);
            }
            if (drawing.found || (drawing.description && pattern.matches(*drawing.description)))
                m_callbacks.addResult(files::joinPath(folder, listing.files[i].name));
        }
        m_callbacks.processEvents(*this);
    }

    if (includeSubfolders && m_callbacks.folderSkipped) {
        for (const FolderEntry &link : listing.linkedFolders)
            m_callbacks.folderSkipped(files::joinPath(folder, link.name), FolderSkip::Linked);
    }
    for (std::size_t i = 0; subfolders && i < subfolders->count(); ++i) {
        if (!m_running)
            return;
        walkFolder(subfolders->path(i), await(subfolders->take(i)), includeSubfolders);
    }
}
