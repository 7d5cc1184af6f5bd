// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a thumbnail found in the shared thumbnail folder: whatever another program
// or a damaged disk left there is checked, never trusted, and never ends the program.
#include "librarycache/thumbnailcache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    FileStamp stamp;
    stamp.size = 4096;
    stamp.modifiedNs = 1'700'000'000'000'000'000;
    const QImage image
        = ThumbnailCache::validThumbnail(bytes, "file:///library/Door.dwg", stamp, ThumbnailCache::kXLargePixels);
    // A thumbnail accepted carries the attributes it was checked by.
    if (!image.isNull() && image.text(QStringLiteral("Thumb::URI")) != u"file:///library/Door.dwg")
        std::abort();
    return 0;
}
