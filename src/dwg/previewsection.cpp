// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewsection.h"

#include "platform/regularfile.h"

#include <QFile>
#include <QtEndian>

#include <limits>

namespace {

// Finds and copies out the preview image of a drawing, checking each number from the file before
// it is used. The path overload opens the file and passes it to the device overload, which reads
// the file head, then the section head it points to, then the image its second entry names. The
// first check that fails ends the reading with its reason, and the section keeps what was filled
// in so far.
constexpr qint64 kFileHeadSize = 18;
constexpr qint64 kSectionHeadSize = 40;
constexpr qint64 kDibHeaderSize = 40;
// A drawing in a library may claim any size for its preview, and a sparse file costs its writer
// nothing; real previews stay far below this (the largest we have seen is 300 KB).
constexpr qint64 kMaxPreviewBytes = 8 << 20;

// Bytes at `offset`; bytes past the end of the device read as 0, as a short file's head does.
QByteArray readPadded(QIODevice &device, qint64 offset, qint64 size)
{
    QByteArray bytes;
    // A failed seek leaves `bytes` empty, so the result is all zeros but still `size` long;
    // int32At() and entryAt() can index it without checks of their own.
    if (device.seek(offset))
        bytes = device.read(size);
    bytes.resize(size, '\0');
    return bytes;
}

std::int32_t int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

PreviewEntry entryAt(const QByteArray &head, qsizetype offset)
{
    // Nine bytes: the code, then two 4-byte numbers at +1 and +5. The entry at 30 therefore ends
    // with byte 38 of the 40-byte head.
    return {static_cast<std::uint8_t>(head[offset]), int32At(head, offset + 1), int32At(head, offset + 5)};
}

bool isImageCode(std::uint8_t code)
{
    return code == std::uint8_t(PreviewEntryCode::Dib) || code == std::uint8_t(PreviewEntryCode::Metafile)
        || code == std::uint8_t(PreviewEntryCode::Png);
}

} // namespace

int versionNumberOf(const QByteArray &firstBytes)
{
    int number = 0;
    // "AC1015" gives 1, then 1 * 10 + 5 = 15; "AC101x" stops at the x and gives 1.
    for (qsizetype i = 4; i < 6 && i < firstBytes.size(); ++i) {
        const char c = firstBytes[i];
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
    }
    return number;
}

PreviewRead readDrawingPreview(QIODevice &device, int minimumVersion)
{
    PreviewRead read;
    PreviewSection &section = read.section;
    const auto fail = [&read](PreviewFailure failure) {
        read.failure = failure;
        return read;
    };

    const qint64 fileSize = device.size();
    const QByteArray fileHead = readPadded(device, 0, kFileHeadSize);
    section.versionNumber = versionNumberOf(fileHead);
    if (section.versionNumber < minimumVersion)
        return fail(PreviewFailure::BelowMinimumVersion);

    section.address = int32At(fileHead, 13);
    // Widened to 64 bits so that the sums below cannot overflow. With P = 100 the file needs at
    // least 139 bytes.
    const qint64 address = section.address;
    // The head's last byte is spare: a section that ends with the second entry still reads.
    if (address <= 0 || address + kSectionHeadSize - 1 > fileSize)
        return fail(PreviewFailure::BadSectionAddress);
    const QByteArray head = readPadded(device, address, kSectionHeadSize);
    // Through an unsigned byte, so that a count above 127 does not turn negative and fail the test
    // below.
    section.entryCount = static_cast<std::uint8_t>(head[20]);
    section.entries = {entryAt(head, 21), entryAt(head, 30)};
    if (section.entryCount < 2)
        return fail(PreviewFailure::TooFewEntries);

    const PreviewEntry &image = section.entries[1];
    if (image.code == std::uint8_t(PreviewEntryCode::None))
        return fail(PreviewFailure::NoImage);
    if (!isImageCode(image.code))
        return fail(PreviewFailure::UnknownImageCode);
    if (image.start < address + kSectionHeadSize)
        return fail(PreviewFailure::ImageInsideHead);
    // Added in 64 bits: a start and a size near the 32-bit limit would overflow before they could
    // be compared with the file size.
    const qint64 end = qint64(image.start) + image.size;
    if (image.size <= 0 || image.size > kMaxPreviewBytes || end > fileSize
        || end > std::numeric_limits<std::int32_t>::max())
        return fail(PreviewFailure::BadImageSize);
    if (image.code == std::uint8_t(PreviewEntryCode::Dib) && image.size < kDibHeaderSize)
        return fail(PreviewFailure::DibTooShort);

    if (!device.seek(image.start))
        return fail(PreviewFailure::CannotRead);
    // The size has passed its limits by now, so it bounds what is read. A shorter answer counts as
    // a failure rather than as a cut image.
    section.image = device.read(image.size);
    if (section.image.size() != image.size)
        return fail(PreviewFailure::CannotRead);
    return read;
}

PreviewRead readDrawingPreview(const QString &path, int minimumVersion)
{
    QFile file;
    if (!openRegularFile(file, path)) {
        PreviewRead read;
        read.failure = PreviewFailure::CannotRead;
        return read;
    }
    return readDrawingPreview(file, minimumVersion);
}
