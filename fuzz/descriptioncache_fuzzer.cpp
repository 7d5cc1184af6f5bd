// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as the user's description cache and its write-ahead log: a damaged or foreign
// file is set aside and a new cache begun; nothing read from it may end the program or run long.
#include "librarycache/descriptioncache.h"

#include <QDir>
#include <QFile>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

void write(const QString &path, const std::string &bytes)
{
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes.data(), qint64(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = QDir::tempPath() + QStringLiteral("/tessarin-cache-fuzz-%1").arg(getpid());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/descriptions.sqlite");
    DescriptionCache::removeFile(file);
    QFile::remove(file + QStringLiteral(".damaged"));
    FuzzedDataProvider input(data, size);
    write(file, input.ConsumeRandomLengthString(size));
    const std::string log = input.ConsumeRemainingBytesAsString();
    if (!log.empty())
        write(file + QStringLiteral("-wal"), log);

    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(file, 256 * 1024);
    if (!cache)
        return 0;
    // The stamp of the seeds' entry (fuzz/make-seeds.py), so that a lookup can find it.
    const FileStamp door{120, 1'600'000'000'000'000'000, 2049, 1311, 1'600'000'000'000'000'000};
    cache->openFolder(QStringLiteral("/library"));
    (void)cache->lookUp(QStringLiteral("Door.DWI"), door);
    cache->remember(QStringLiteral("Door.DWI"), door, QStringLiteral("Front door"));
    cache->flush();
    (void)cache->entryCount();
    return 0;
}
