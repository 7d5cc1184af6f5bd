// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogrun.h"

#include "base/logging.h"
#include "base/readerpool.h"
#include "catalog/catalogbitmap.h"
#include "formats/profilefile.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/storagekind.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <algorithm>
#include <map>

namespace catalog {
namespace {

constexpr int kDescriptionBufferSize = 1024;

// What the page needs of one drawing from the file system.
struct DrawingRead
{
    std::optional<PreviewRead> preview; // nothing when the drawing is not there
    QString description;
    bool linkedOutside = false; // left unread: see DrawingOutcome::skipped
};

DrawingRead readDrawing(const QString &drawingPath, const QString &sideFile)
{
    return {CatalogBitmap::readPreviewOf(drawingPath),
            sideFile.isEmpty()
                ? QString()
                : readIniString(sideFile, kBlockSettingsSection.toString(), kBlockSettingsKeys[0].toString())};
}

// Reads the drawings a little ahead of the run, a few at once, so that on a share the waits for the
// server overlap; the pages and pictures are still written one after the other, in the list's order.
// Only a window of entries is read ahead, as previews take memory.
class DrawingReadAhead
{
public:
    DrawingReadAhead(const CatalogProgress &progress, QString library)
        : m_progress(progress)
        , m_library(std::move(library))
    {
        // On a local disk each drawing is read when the run comes to it.
        m_readers.setReadsAhead(readAheadChosen().value_or(storageKindOf(m_library) == StorageKind::Remote));
    }

    // Entry `index`'s reading; the entries after it are sent to the readers meanwhile.
    DrawingRead take(int index)
    {
        const int end = std::min(m_progress.entryCount(), index + (m_readers.readsAhead() ? kAhead : 1));
        for (m_next = std::max(m_next, index); m_next < end; ++m_next)
            m_reads.emplace(m_next, submit(m_progress.entry(m_next)));
        const auto found = m_reads.find(index);
        if (found == m_reads.end())
            return {};
        DrawingRead read = found->second.result();
        m_reads.erase(m_reads.begin(), std::next(found));
        return read;
    }

private:
    static constexpr int kAhead = 4 * ReaderPool::kReaders;

    QFuture<DrawingRead> submit(const QString &drawingPath)
    {
        // The list holds one folder's drawings: its side files are listed once, not looked up per drawing.
        const QString drawingFolder = SideFileIndex::folderOf(drawingPath);
        if (m_sideFiles.folder() != drawingFolder)
            m_sideFiles = SideFileIndex(drawingFolder);
        return m_readers.submit([drawingPath, sideFile = m_sideFiles.sideFileOf(drawingPath), library = m_library] {
            if (files::linksOutside(drawingPath, library)
                || (!sideFile.isEmpty() && files::linksOutside(sideFile, library)))
                return DrawingRead{std::nullopt, {}, true};
            return readDrawing(drawingPath, sideFile);
        });
    }

    const CatalogProgress &m_progress;
    QString m_library;
    SideFileIndex m_sideFiles;
    std::map<int, QFuture<DrawingRead>> m_reads;
    int m_next = 0;
    ReaderPool m_readers;
};

} // namespace

QString linkedOutsideReason()
{
    return QStringLiteral("it, or its settings file, is a link to a file outside the library");
}

QString catalogPagePath(const QString &folder)
{
    return files::joinPath(folder, QStringLiteral("idrop.htm"));
}

QString packagePathFor(const QString &drawingPath)
{
    return files::lowerCaseSibling(drawingPath, u".xml");
}

QString readIniString(const QString &filePath, const QString &section, const QString &key, const QString &defaultValue)
{
    return profile::readString(section, key, defaultValue, filePath, kDescriptionBufferSize);
}

bool writePackageXml(const QString &drawingPath)
{
    return writeFileAtomically(packagePathFor(drawingPath), packageXml(catalogNamesFor(drawingPath))).ok();
}

void writeCatalogCell(const QString &drawingPath, const QString &description, QByteArray &page, int column, bool idrop,
                      CatalogProgress &progress, bool hasPicture)
{
    const CatalogNames names = catalogNamesFor(drawingPath);
    progress.showName(names.upperName);
    page += catalogCell(names, column, idrop, description, hasPicture);
    progress.showDescription(description);
}

CatalogResult writeCatalogPage(const QString &folder, const QString &title, CatalogProgress &progress,
                               const CatalogCredit &credit)
{
    CatalogResult result;
    result.pagePath = catalogPagePath(folder);
    QByteArray page = pageHead(title);
    int column = 0;
    DrawingReadAhead readAhead(progress, writeRootOf(folder));
    for (int index = 0; index < progress.entryCount(); ++index) {
        progress.showEntry(index);
        if (!progress.isChecked(index))
            continue;
        // The entry as listed, not lower-cased: on a file system that tells case apart only that
        // spelling reaches the drawing. The names the page uses are lower case either way.
        const QString drawingPath = progress.entry(index);
        DrawingOutcome outcome;
        outcome.entry = drawingPath;
        outcome.upperName = catalogNamesFor(drawingPath).upperName;
        const DrawingRead read = readAhead.take(index);
        if (read.linkedOutside) {
            outcome.skipped = linkedOutsideReason();
            result.skippedDrawings.append(drawingPath);
            qCInfo(lcCatalog).noquote() << "left out of the catalog:" << drawingPath << "-" << outcome.skipped;
            progress.drawingDone(outcome);
            continue;
        }

        CatalogBitmap catalogBitmap;
        outcome.previewWritten = catalogBitmap.extractFrom(drawingPath, read.preview);
        if (!outcome.previewWritten) {
            outcome.previewError = catalogBitmap.errorText();
            qCInfo(lcCatalog).noquote() << "no picture for" << drawingPath << "-" << outcome.previewError;
            if (catalogBitmap.errorCode() == static_cast<std::int32_t>(CatalogBitmap::kErrorCannotWriteBitmap))
                result.unwrittenFiles.append(CatalogBitmap::bitmapPathFor(drawingPath));
        }
        progress.showPicture(outcome.previewWritten ? catalogBitmap.picture() : QImage());

        // One reading per drawing, so that its cell and its package file agree.
        const bool idrop = progress.idropEnabled();
        if (idrop && !writePackageXml(drawingPath))
            result.unwrittenFiles.append(packagePathFor(drawingPath));
        column = nextColumn(column);
        writeCatalogCell(drawingPath, read.description, page, column, idrop, progress, outcome.previewWritten);
        ++result.cellCount;
        progress.drawingDone(outcome);
    }
    page += pageTail(credit);
    result.pageWritten = writeFileAtomically(result.pagePath, page).ok();
    if (!result.pageWritten)
        result.unwrittenFiles.append(result.pagePath);
    return result;
}

} // namespace catalog
