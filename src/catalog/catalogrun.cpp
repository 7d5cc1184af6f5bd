// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogrun.h"

#include "catalog/catalogbitmap.h"
#include "formats/profilefile.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "settings/blocksettings.h"

namespace catalog {
namespace {

constexpr int kDescriptionBufferSize = 1024;

} // namespace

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
    return writeFileAtomically(packagePathFor(drawingPath), packageXml(catalogNamesFor(drawingPath)));
}

void writeCatalogCell(const QString &drawingPath, const QString &sideFile, QByteArray &page, int column, bool idrop,
                      CatalogProgress &progress)
{
    const CatalogNames names = catalogNamesFor(drawingPath);
    progress.showName(names.upperName);
    const QString description = sideFile.isEmpty()
        ? QString()
        : readIniString(sideFile, kBlockSettingsSection.toString(), kBlockSettingsKeys[0].toString());
    page += catalogCell(names, column, idrop, description);
    progress.showDescription(description);
}

CatalogResult writeCatalogPage(const QString &folder, const QString &title, CatalogProgress &progress,
                               const CatalogCredit &credit)
{
    CatalogResult result;
    result.pagePath = catalogPagePath(folder);
    QByteArray page = pageHead(title);
    int column = 0;
    // The list holds one folder's drawings: its side files are listed once, not looked up per drawing.
    SideFileIndex sideFiles;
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

        CatalogBitmap catalogBitmap;
        outcome.previewWritten = catalogBitmap.extractFrom(drawingPath);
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
        const QString drawingFolder = SideFileIndex::folderOf(drawingPath);
        if (sideFiles.folder() != drawingFolder)
            sideFiles = SideFileIndex(drawingFolder);
        writeCatalogCell(drawingPath, sideFiles.sideFileOf(drawingPath), page, column, idrop, progress);
        ++result.cellCount;
        progress.drawingDone(outcome);
    }
    page += pageTail(credit);
    result.pageWritten = writeFileAtomically(result.pagePath, page);
    if (!result.pageWritten)
        result.unwrittenFiles.append(result.pagePath);
    return result;
}

} // namespace catalog
