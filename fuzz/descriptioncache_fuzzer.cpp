// SPDX-License-Identifier: GPL-3.0-or-later
// Opens arbitrary bytes as the user's description cache: a damaged or foreign file is set aside and a
// new cache begun; nothing read from it may end the program.
#include "librarycache/descriptioncache.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = QDir::tempPath() + QStringLiteral("/tessarin-cache-fuzz-%1").arg(getpid());
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/descriptions.sqlite");
    DescriptionCache::removeFile(file);
    QFile::remove(file + QStringLiteral(".damaged"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(file, 256 * 1024);
    if (!cache)
        return 0;
    cache->openFolder(QStringLiteral("/library"));
    (void)cache->lookUp(QStringLiteral("Door.DWI"), {120, 1'600'000'000'000'000'000});
    cache->remember(QStringLiteral("Door.DWI"), {120, 1'600'000'000'000'000'000}, QStringLiteral("Front door"));
    cache->flush();
    (void)cache->entryCount();
    return 0;
}
