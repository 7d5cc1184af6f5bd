// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <optional>

// Builds the bytes of a drawing that holds only what the preview reader looks at: the version text,
// the section address at offset 13, a section head with two entries and the image. Every field can be
// bent to make a malformed file.
struct SyntheticDrawing
{
    QByteArray version = "AC1015";
    std::int32_t address = 0x40; // P
    int entryCount = 2;
    std::uint8_t code = 2;
    std::optional<std::int32_t> imageStart; // default: right after the head, P+40
    std::optional<std::int32_t> imageSize;  // default: the image's length
    QByteArray image;
    QByteArray trailer; // bytes after the image

    // A well-formed drawing whose second entry has `code` and holds `image`.
    static SyntheticDrawing withImage(QByteArray image, std::uint8_t code = 2);

    QByteArray bytes() const;
};

// A bottom-up DIB (BITMAPINFOHEADER, colour table, pixels) of one colour: palette entry 1 for bit
// counts up to 8, the colour itself above. `sizeImage` overrides biSizeImage.
QByteArray makeDib(int width, int height, int bitCount, QColor colour = Qt::red,
                   std::optional<std::int32_t> sizeImage = std::nullopt);

QByteArray makePng(int width, int height, QColor colour = Qt::blue);
// An image as the bytes of a PNG file, as releases since 2013 store previews.
QByteArray pngBytes(const QImage &image);
