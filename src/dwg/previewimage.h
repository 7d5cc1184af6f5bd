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

// The widest and tallest preview decoded: the largest real one is far below. A drawing of a few kilobytes
// can hold a PNG that decodes to hundreds of megabytes; its size is read from its header and it is
// refused before anything is decoded.
inline constexpr int kLargestPreviewSide = 2048;

// Decodes the preview for display: a DIB of any bit depth with a file header that places its pixels
// correctly (biSize, biClrUsed and bit-field masks counted), or a PNG image. A metafile, bytes that
// do not decode, or a picture larger than kLargestPreviewSide either way give a null image.
QImage decodePreviewImage(const PreviewSection &section);

// Decodes an image of `format` ("bmp", "png"; empty: found from the bytes) from `device`, refused
// before decoding when larger than kLargestPreviewSide either way: the catalog's bitmap files too.
QImage decodeBoundedImage(QIODevice *device, const QByteArray &format = {});
