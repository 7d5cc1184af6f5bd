// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QIODevice;

// The preview image that CAD programs store inside a DWG file (release 13 and later use one layout):
//
//   offset 4, 5     two digits of the format number (14 for release 14, 15 for release 2000, ...)
//   offset 13       P, the preview section's address, signed 32-bit little-endian
//   P .. P+15       sentinel (not checked)
//   P+20            number of entries
//   P+21, P+30      the first two entries, 9 bytes each: code (1), start S (4), size N (4)
//
// The image is the second entry: N bytes at file offset S. Code 2 is a device-independent bitmap (a
// 40-byte BITMAPINFOHEADER, the colour table, the pixels), 3 a Windows metafile, 6 a PNG image (what
// releases since 2013 write); 0 means no image.
//
// The reader takes only what the layout needs: the first 18 bytes, the 40-byte section head and the
// image itself. It never reads outside the file and never allocates more than the file holds, whatever
// the header claims. A pure function of the file's bytes; any thread.

enum class PreviewEntryCode : std::uint8_t { None = 0, HeaderData = 1, Dib = 2, Metafile = 3, Png = 6 };

struct PreviewEntry
{
    std::uint8_t code = 0;
    std::int32_t start = 0; // absolute file offset
    std::int32_t size = 0;  // bytes
};

struct PreviewSection
{
    int versionNumber = 0;    // from the digits at offsets 4 and 5
    std::int32_t address = 0; // P
    int entryCount = 0;       // as declared at P+20
    std::array<PreviewEntry, 2> entries{};
    QByteArray image; // the second entry's bytes
};

enum class PreviewFailure {
    None,
    CannotRead,          // the file cannot be opened or read, or is no regular file (a FIFO, a device)
    BelowMinimumVersion, // the format number is below what the caller accepts
    BadSectionAddress,   // P is 0 or less, or the section head does not lie inside the file
    TooFewEntries,       // the section declares fewer than two entries
    NoImage,             // the second entry's code is 0
    UnknownImageCode,    // the second entry's code is none of 2, 3 and 6
    ImageInsideHead,     // S lies before P+40
    BadImageSize,        // N is 0 or less or above 8 MiB, the image runs past the end of the file, or S+N overflows
    DibTooShort,         // a code-2 image shorter than its 40-byte header
};

struct PreviewRead
{
    PreviewSection section; // filled as far as the reading got
    PreviewFailure failure = PreviewFailure::None;

    bool ok() const { return failure == PreviewFailure::None; }
};

// The digits at offsets 4 and 5 as a decimal number: leading digits count, no digit gives 0.
int versionNumberOf(const QByteArray &firstBytes);

// Reads the preview of the drawing at `path`. With `minimumVersion` above 0, a drawing whose format
// number is lower fails before anything past its first 18 bytes is read.
PreviewRead readDrawingPreview(const QString &path, int minimumVersion = 0);
PreviewRead readDrawingPreview(QIODevice &device, int minimumVersion = 0);
