// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewimage.h"

#include "previewsection.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kInfoHeaderSize = 40;
constexpr std::uint32_t kBitFields = 3;

template <typename T>
T fieldAt(QByteArrayView dib, qsizetype offset)
{
    return qFromLittleEndian<T>(dib.data() + offset);
}

QByteArray fileHeader(qint64 fileSize, qint64 pixelOffset)
{
    QByteArray header(kFileHeaderSize, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<std::int32_t>(std::int32_t(fileSize), header.data() + 2);
    qToLittleEndian<std::int32_t>(std::int32_t(pixelOffset), header.data() + 10);
    return header;
}

QImage decodeDib(QByteArrayView dib)
{
    const auto infoSize = fieldAt<std::uint32_t>(dib, 0);
    const auto bitCount = fieldAt<std::uint16_t>(dib, 14);
    const auto compression = fieldAt<std::uint32_t>(dib, 16);
    const auto coloursUsed = fieldAt<std::uint32_t>(dib, 32);
    if (infoSize < kInfoHeaderSize || infoSize > std::uint32_t(dib.size()) || coloursUsed > 256)
        return {};
    const qint64 colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? qint64(1) << bitCount : 0);
    const qint64 masks = (compression == kBitFields && infoSize == kInfoHeaderSize) ? 12 : 0;
    const qint64 pixelOffset = kFileHeaderSize + infoSize + masks + 4 * colours;
    QByteArray file = fileHeader(kFileHeaderSize + dib.size(), pixelOffset);
    file.append(dib.data(), dib.size());
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return decodeBoundedImage(&buffer, "bmp");
}

QImage decodeBytes(const QByteArray &bytes, const QByteArray &format)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return decodeBoundedImage(&buffer, format);
}

} // namespace

QImage decodeBoundedImage(QIODevice *device, const QByteArray &format)
{
    const qint64 storedBytes = device->size();
    QImageReader reader(device, format);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestPreviewSide || size.height() > kLargestPreviewSide)
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > std::max(kPixelsAlwaysDecoded, kMostPixelsPerStoredByte * storedBytes))
        return {};
    // Eight bytes a pixel is the widest form an image decodes to; the reader counts whole mebibytes.
    reader.setAllocationLimit(int((qint64(kLargestPreviewSide) * kLargestPreviewSide * 8) >> 20) + 1);
    return reader.read();
}

std::optional<QByteArray> catalogBitmapFileHeader(QByteArrayView dib)
{
    if (dib.size() < kInfoHeaderSize)
        return std::nullopt;
    const auto bitCount = fieldAt<std::int16_t>(dib, 14);
    const auto sizeImage = fieldAt<std::int32_t>(dib, 20);
    if (bitCount < 0 || bitCount > 32)
        return std::nullopt;
    const qint64 colourTable = bitCount < 9 ? 4 * (qint64(1) << bitCount) : 0;
    const qint64 pixelOffset = 54 + colourTable;
    const qint64 fileSize = pixelOffset + sizeImage;
    if (fileSize > std::numeric_limits<std::int32_t>::max() || fileSize < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return fileHeader(fileSize, pixelOffset);
}

QImage decodePreviewImage(const PreviewSection &section)
{
    switch (PreviewEntryCode(section.entries[1].code)) {
    case PreviewEntryCode::Dib:
        return section.image.size() >= kInfoHeaderSize ? decodeDib(section.image) : QImage();
    case PreviewEntryCode::Png:
        return decodeBytes(section.image, "png");
    default:
        return {};
    }
}
