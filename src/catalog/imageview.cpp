#include "imageview.h"

#include "dwg/previewimage.h"
#include "dwg/previewsection.h"
#include "platform/atomicfile.h"
#include "platform/files.h"

#include <optional>

namespace {

constexpr int kMinimumVersion = 14;

} // namespace

bool ImageView::fail(std::uint32_t code, const QString &text)
{
    m_errorCode = std::int32_t(code);
    m_errorText = text;
    return false;
}

QString ImageView::bitmapPathFor(const QString &dwgPath)
{
    return files::lowerCaseSibling(dwgPath, u".bmp");
}

bool ImageView::GetDrawingPreview(const QString &dwgPath)
{
    if (!files::fileExists(dwgPath))
        return fail(0x80040006, QStringLiteral("File not found"));

    const PreviewRead read = readDrawingPreview(dwgPath, kMinimumVersion);
    if (read.section.entryCount >= 2)
        m_imageFormat = read.section.entries[1].code;
    switch (read.failure) {
    case PreviewFailure::None:
        break;
    case PreviewFailure::BelowMinimumVersion:
        return fail(0x80040004, QStringLiteral("Cannot process pre-14 drawings"));
    case PreviewFailure::NoImage:
        return fail(0x80040006, QStringLiteral("No preview data found."));
    case PreviewFailure::UnknownImageCode:
        return fail(0x80040007, QStringLiteral("Unrecognized format"));
    case PreviewFailure::CannotRead:
        return fail(0x80040008, QStringLiteral("Cannot read drawing"));
    case PreviewFailure::BadSectionAddress:
        return fail(0x80040009, QStringLiteral("Bad preview address"));
    case PreviewFailure::TooFewEntries:
        return fail(0x8004000A, QStringLiteral("Too few preview entries"));
    case PreviewFailure::ImageInsideHead:
        return fail(0x8004000B, QStringLiteral("Bad preview image address"));
    case PreviewFailure::BadImageSize:
    case PreviewFailure::DibTooShort:
        return fail(0x8004000C, QStringLiteral("Bad preview image size"));
    }

    m_imageBuffer = read.section.image;
    const QString fileName = bitmapPathFor(dwgPath);
    switch (WriteBuffer(fileName)) {
    case WriteResult::Written:
        break;
    case WriteResult::HeaderOutOfRange:
        return fail(0x8004000C, QStringLiteral("Bad preview image size"));
    case WriteResult::CannotWrite:
        return fail(0x8004000D, QStringLiteral("Cannot write bitmap file"));
    }
    QImage picture(fileName);
    if (picture.isNull())
        return fail(0x8004000E, QStringLiteral("Cannot decode preview image"));
    m_pictureFileName = fileName;
    m_picture = std::move(picture);
    return true;
}

ImageView::WriteResult ImageView::WriteBuffer(const QString &fileName)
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
