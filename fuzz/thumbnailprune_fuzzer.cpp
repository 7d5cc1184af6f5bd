// SPDX-License-Identifier: GPL-3.0-or-later
// Prunes and clears a thumbnail folder holding whatever other programs (or another user's library)
// may leave there: each file is looked at within the reader's bounds, ours alone are removed, and no
// file costs more than its own size to look at.
#include "librarycache/thumbnailcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

void write(const QString &path, const std::string &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes.data(), qint64(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString root = QDir::tempPath() + QStringLiteral("/tessarin-thumbnails-fuzz-%1").arg(getpid());
    QDir(root).removeRecursively();
    // Limits small enough that every file counts: a prune removes some of ours.
    const ThumbnailCache cache(root, {16 * 1024, 2});
    FuzzedDataProvider input(data, size);
    const QString drawings[] = {QStringLiteral("/library/Door.dwg"), QStringLiteral("/library/Chair.dwg"),
                                QStringLiteral("/library/Table.dwg")};
    for (const QString &drawing : drawings) {
        write(cache.thumbnailPath(drawing, ThumbnailCache::Size::Large), input.ConsumeRandomLengthString(1 << 16));
        write(cache.thumbnailPath(drawing, ThumbnailCache::Size::XLarge), input.ConsumeRandomLengthString(1 << 16));
    }
    write(cache.failurePath(drawings[0]), input.ConsumeRemainingBytesAsString());
    (void)cache.prune();
    cache.clear();
    // Clearing leaves nothing of ours in the failure folder.
    if (QFileInfo::exists(cache.failurePath(drawings[0])))
        std::abort();
    return 0;
}
