// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogbitmap.h"

#include "dwg/previewimage.h"
#include "dwg/previewsection.h"
#include "platform/atomicfile.h"
#include "platform/files.h"

#include <QFileInfo>

#include <optional>

namespace {

constexpr int kMinimumVersion = 14;

} // namespace

bool CatalogBitmap::fail(std::uint32_t code, const QString &text)
{
    m_errorCode = std::int32_t(code);
    m_errorText = text;
    return false;
}

QString CatalogBitmap::bitmapPathFor(const QString &dwgPath)
{
    return files::lowerCaseSibling(dwgPath, u".bmp");
}

std::optional<PreviewRead> CatalogBitmap::readPreviewOf(const QString &dwgPath)
{
    if (!files::fileExists(dwgPath))
        return std::nullopt;
    return readDrawingPreview(dwgPath, kMinimumVersion);
}

bool CatalogBitmap::extractFrom(const QString &dwgPath)
{
    if (files::linksOutside(dwgPath, writeRootOf(QFileInfo(dwgPath).absolutePath())))
        return fail(kErrorLinksOutside, QStringLiteral("Drawing links outside its folder"));
    return extractFrom(dwgPath, readPreviewOf(dwgPath));
}

bool CatalogBitmap::extractFrom(const QString &dwgPath, const std::optional<PreviewRead> &preview)
{
    if (!preview)
        return fail(kErrorFileNotFound, QStringLiteral("File not found"));

    const PreviewRead &read = *preview;
    if (read.section.entryCount >= 2)
        m_imageFormat = read.section.entries[1].code;
    switch (read.failure) {
    case PreviewFailure::None:
        break;
    case PreviewFailure::BelowMinimumVersion:
        return fail(kErrorPre14Drawing, QStringLiteral("Cannot process pre-14 drawings"));
    case PreviewFailure::NoImage:
        return fail(kErrorNoPreviewData, QStringLiteral("No preview data found."));
    case PreviewFailure::UnknownImageCode:
        return fail(kErrorUnrecognizedFormat, QStringLiteral("Unrecognized format"));
    case PreviewFailure::CannotRead:
        return fail(kErrorCannotReadDrawing, QStringLiteral("Cannot read drawing"));
    case PreviewFailure::BadSectionAddress:
        return fail(kErrorBadPreviewAddress, QStringLiteral("Bad preview address"));
    case PreviewFailure::TooFewEntries:
        return fail(kErrorTooFewEntries, QStringLiteral("Saved without a preview"));
    case PreviewFailure::ImageInsideHead:
        return fail(kErrorBadImageAddress, QStringLiteral("Bad preview image address"));
    case PreviewFailure::BadImageSize:
    case PreviewFailure::DibTooShort:
        return fail(kErrorBadImageSize, QStringLiteral("Bad preview image size"));
    }

    m_imageBuffer = read.section.image;
    const QString fileName = bitmapPathFor(dwgPath);
    switch (writeBitmapFile(fileName)) {
    case WriteResult::Written:
        break;
    case WriteResult::HeaderOutOfRange:
        return fail(kErrorBadImageSize, QStringLiteral("Bad preview image size"));
    case WriteResult::CannotWrite:
        return fail(kErrorCannotWriteBitmap, QStringLiteral("Cannot write bitmap file"));
    }
    QFile written(fileName);
    QImage picture = written.open(QIODevice::ReadOnly) ? decodeBoundedImage(&written) : QImage();
    if (picture.isNull())
        return fail(kErrorCannotDecode, QStringLiteral("Cannot decode preview image"));
    m_pictureFileName = fileName;
    m_picture = std::move(picture);
    return true;
}

CatalogBitmap::WriteResult CatalogBitmap::writeBitmapFile(const QString &fileName)
{
    QByteArray content;
    if (m_imageFormat == std::int16_t(PreviewEntryCode::Dib)) {
        const std::optional<QByteArray> header = catalogBitmapFileHeader(m_imageBuffer);
        if (!header)
            return WriteResult::HeaderOutOfRange;
        content = *header;
    }
    content += m_imageBuffer;
    return writeFileAtomically(fileName, content) ? WriteResult::Written : WriteResult::CannotWrite;
}
