// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <optional>

struct PreviewSection;

// Turning the image bytes of a preview section into something to show or to store. Pure functions;
// any thread.

// The 14-byte bitmap file header that the web catalog puts before a preview DIB:
// bfSize = 54 + C + biSizeImage and bfOffBits = 54 + C, where C = 4 x 2^biBitCount for bit counts up
// to 8 and 0 above. biSize and biClrUsed are deliberately not consulted, so catalogs stay identical
// to the ones existing tools write. Nothing when the bit count is negative or above 32, or bfSize
// leaves the 32-bit signed range. `dib` must hold at least the 40-byte info header.
std::optional<QByteArray> catalogBitmapFileHeader(QByteArrayView dib);

// The widest and tallest preview decoded: AutoCAD saves previews of up to 2560 x 2560 pixels (THUMBSIZE
// 8). A drawing of a few kilobytes can hold a PNG that decodes to hundreds of megabytes; its size is read
// from its header and it is refused before anything is decoded.
inline constexpr int kLargestPreviewSide = 2560;
// Decoding costs by the pixel, and a picture that is almost all one colour packs millions of them into
// a few kilobytes: past the pixels of AutoCAD's usual 512 x 512 preview, an image is decoded only while
// it has no more than this many pixels for each of its stored bytes. A preview with anything drawn on it
// packs far fewer (the real ones here, up to 133); a decompression bomb packs 250 and more. So the
// work an image costs stays in proportion to the bytes it takes, as reading them does.
inline constexpr qint64 kPixelsAlwaysDecoded = 512 * 512;
inline constexpr qint64 kMostPixelsPerStoredByte = 200;

// Decodes the preview for display: a DIB of any bit depth with a file header that places its pixels
// correctly (biSize, biClrUsed and bit-field masks counted), or a PNG image. A metafile, bytes that
// do not decode, a picture larger than kLargestPreviewSide either way, or one with more pixels than its
// bytes bear, give a null image. (Neither format's decoder here can decode at a smaller size.)
QImage decodePreviewImage(const PreviewSection &section);

// Decodes an image of `format` ("bmp", "png"; empty: found from the bytes) from `device`, refused
// before decoding when larger than kLargestPreviewSide either way or its pixels outnumber what its
// bytes bear: the catalog's bitmap files too.
QImage decodeBoundedImage(QIODevice *device, const QByteArray &format = {});
