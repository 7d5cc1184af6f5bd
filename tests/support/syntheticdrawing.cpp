// SPDX-License-Identifier: GPL-3.0-or-later
#include "syntheticdrawing.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace {

void putInt32(QByteArray &bytes, qsizetype offset, std::int32_t value)
{
    qToLittleEndian<std::int32_t>(value, bytes.data() + offset);
}

void putInt16(QByteArray &bytes, qsizetype offset, std::int16_t value)
{
    qToLittleEndian<std::int16_t>(value, bytes.data() + offset);
}

} // namespace

SyntheticDrawing SyntheticDrawing::withImage(QByteArray image, std::uint8_t code)
{
    SyntheticDrawing drawing;
    drawing.code = code;
    drawing.image = std::move(image);
    return drawing;
}

QByteArray SyntheticDrawing::bytes() const
{
    const std::int32_t start = imageStart.value_or(address + 40);
    QByteArray file(std::max<qsizetype>(18, qsizetype(address) + 40), '\0');
    file.replace(0, std::min<qsizetype>(version.size(), 6), version.left(6));
    putInt32(file, 13, address);
    if (address > 0) {
        file.replace(address, 16, QByteArray(16, char(0x1F)));
        file[address + 20] = char(entryCount);
        file[address + 21] = 1;
        putInt32(file, address + 22, address + 40);
        putInt32(file, address + 26, 0);
        file[address + 30] = char(code);
        putInt32(file, address + 31, start);
        putInt32(file, address + 35, imageSize.value_or(std::int32_t(image.size())));
    }
    if (!image.isEmpty() && start >= 0) {
        if (start > file.size())
            file.resize(start, '\0');
        file.replace(start, image.size(), image);
    }
    return file + trailer;
}

QByteArray makeDib(int width, int height, int bitCount, QColor colour, std::optional<std::int32_t> sizeImage)
{
    const int stride = ((width * bitCount + 31) / 32) * 4;
    const int colours = bitCount <= 8 ? 1 << bitCount : 0;
    QByteArray dib(40 + 4 * colours, '\0');
    putInt32(dib, 0, 40);
    putInt32(dib, 4, width);
    putInt32(dib, 8, height);
    putInt16(dib, 12, 1);
    putInt16(dib, 14, std::int16_t(bitCount));
    putInt32(dib, 20, sizeImage.value_or(stride * height));
    if (colours > 1) {
        // Entry 0 white, entry 1 the colour; every pixel uses entry 1.
        dib[40] = dib[41] = dib[42] = char(0xFF);
        dib[44] = char(colour.blue());
        dib[45] = char(colour.green());
        dib[46] = char(colour.red());
    }
    QByteArray row(stride, '\0');
    const int bytesPerPixel = bitCount / 8;
    for (int x = 0; x < width; ++x) {
        if (bitCount <= 8) {
            const int bit = x * bitCount;
            row[bit / 8] = char(row[bit / 8] | (1 << (8 - bitCount - bit % 8)));
        } else {
            row[x * bytesPerPixel] = char(colour.blue());
            row[x * bytesPerPixel + 1] = char(colour.green());
            row[x * bytesPerPixel + 2] = char(colour.red());
        }
    }
    for (int y = 0; y < height; ++y)
        dib += row;
    return dib;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray makePng(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return pngBytes(image);
}
