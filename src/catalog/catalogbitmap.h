// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dwg/previewsection.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

// Pulls the preview image out of a drawing of release 14 or later, writes it beside the drawing as
// a bitmap file (Chair.DWG in /lib gives /lib/chair.bmp) and loads that file as a picture. The web
// catalog makes one per drawing; the bitmap is part of the catalog and is never deleted here.
//
// Failures set errorCode() and errorText() and return false; nothing is shown. Nothing is reset at the
// start of a call: a failure keeps the picture and its file name of an earlier success, and a
// success keeps the error code and text of an earlier failure.
//
//   code         text                                 when
//   0x80040006   "File not found"                     no ordinary file at the path
//   0x80040004   "Cannot process pre-14 drawings"     format number below 14 (any non-drawing too)
//   0x80040006   "No preview data found."             the second entry's code is 0
//   0x80040007   "Unrecognized format"                the second entry's code is 1, 4, 5 or 7-255
//   0x80040008   "Cannot read drawing"                the file cannot be opened or read
//   0x80040009   "Bad preview address"                the section address is 0, or past the end
//   0x8004000A   "Saved without a preview"            the section declares fewer than two entries
//   0x8004000B   "Bad preview image address"          the image starts inside the section head
//   0x8004000C   "Bad preview image size"             size 0 or less, past the end of the file, a
//                                                     bitmap shorter than its header, or a bitmap
//                                                     header whose sums leave the 32-bit range
//   0x8004000D   "Cannot write bitmap file"           the bitmap file cannot be written
//   0x8004000E   "Cannot decode preview image"        the written file does not load as a picture
//   0x8004000F   "Drawing links outside its folder"   a link to a file outside the library: its
//                                                     preview is not copied into it
//
// Code 2 (a DIB) is written with a 14-byte file header before it; code 3 (a metafile) and code 6
// (a PNG image, as releases since 2013 store) are written unchanged under the same ".bmp" name, which
// browsers and image loaders recognise by content.
//
// One object serves one caller on one thread.
class CatalogBitmap
{
public:
    // The error codes of the table above.
    static constexpr std::uint32_t kErrorFileNotFound = 0x80040006;
    static constexpr std::uint32_t kErrorPre14Drawing = 0x80040004;
    static constexpr std::uint32_t kErrorNoPreviewData = 0x80040006;
    static constexpr std::uint32_t kErrorUnrecognizedFormat = 0x80040007;
    static constexpr std::uint32_t kErrorCannotReadDrawing = 0x80040008;
    static constexpr std::uint32_t kErrorBadPreviewAddress = 0x80040009;
    static constexpr std::uint32_t kErrorTooFewEntries = 0x8004000A;
    static constexpr std::uint32_t kErrorBadImageAddress = 0x8004000B;
    static constexpr std::uint32_t kErrorBadImageSize = 0x8004000C;
    static constexpr std::uint32_t kErrorCannotWriteBitmap = 0x8004000D;
    static constexpr std::uint32_t kErrorCannotDecode = 0x8004000E;
    static constexpr std::uint32_t kErrorLinksOutside = 0x8004000F;

    // The library is the folder writes are confined to (writeRootOf the drawing's folder).
    bool extractFrom(const QString &dwgPath);
    // The same with the drawing's preview already read (by a reader ahead of the run); nothing when
    // the drawing was not there.
    bool extractFrom(const QString &dwgPath, const std::optional<PreviewRead> &read);
    // What extractFrom() reads, for a reader: nothing when there is no such drawing.
    static std::optional<PreviewRead> readPreviewOf(const QString &dwgPath);

    const QImage &picture() const { return m_picture; }
    const QString &pictureFileName() const { return m_pictureFileName; }
    std::int32_t errorCode() const { return m_errorCode; }
    const QString &errorText() const { return m_errorText; }

    // The entry code of the image last read; after an "Unrecognized format" failure, the rejected code.
    std::int16_t imageFormat() const { return m_imageFormat; }

    // The bitmap file name for a drawing: its last four characters replaced by ".bmp", the file name
    // in lower case, the folder unchanged.
    static QString bitmapPathFor(const QString &dwgPath);

private:
    enum class WriteResult { Written, HeaderOutOfRange, CannotWrite };

    bool fail(std::uint32_t code, const QString &text);
    WriteResult writeBitmapFile(const QString &fileName);

    QByteArray m_imageBuffer;
    std::int16_t m_imageFormat = 0;
    QString m_pictureFileName;
    QImage m_picture;
    std::int32_t m_errorCode = 0;
    QString m_errorText;
};
