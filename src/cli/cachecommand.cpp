// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "librarycache/descriptioncache.h"
#include "librarycache/thumbnailcache.h"
#include "platform/files.h"
#include "search/cachewarming.h"

#include <QTextStream>

namespace {

// cache warm ROOT [--descriptions-only]: fills the user's library cache for a tree.
int warm(CliContext &context)
{
    QStringList arguments = context.arguments;
    const bool descriptionsOnly = arguments.removeAll(QStringLiteral("--descriptions-only")) > 0;
    if (arguments.size() != 1)
        return reportCliError(context, QStringLiteral("usage: cache warm ROOT [--descriptions-only]"), kExitUsage);
    const std::unique_ptr<DescriptionCache> descriptions = DescriptionCache::open(DescriptionCache::defaultFile());
    if (!descriptions)
        return reportCliError(context, QStringLiteral("the library cache cannot be opened"), kExitFailure);
    const ThumbnailCache thumbnails;
    const CacheWarming done
        = warmLibraryCache(arguments[0], descriptions.get(), descriptionsOnly ? nullptr : &thumbnails);
    context.err << done.folders << " folders, " << done.drawings << " drawings: " << done.descriptionsRead
                << " descriptions and " << done.previewsRead << " previews read";
    if (done.skippedFolders > 0)
        context.err << ", " << done.skippedFolders << " folders could not be read";
    context.err << Qt::endl;
    return done.skippedFolders > 0 || !descriptions->isWorking() ? kExitFailure : kExitSuccess;
}

// cache clear: empties the user's library cache.
int clear(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return reportCliError(context, QStringLiteral("usage: cache clear"), kExitUsage);
    ThumbnailCache().clear();
    const QString file = DescriptionCache::defaultFile();
    if (!DescriptionCache::clear(file))
        return reportCliError(context, QStringLiteral("cannot empty %1").arg(files::nativePath(file)), kExitFailure);
    return kExitSuccess;
}

} // namespace

int runCacheCommand(CliContext &context)
{
    const QString verb = context.arguments.value(0);
    if (!context.arguments.isEmpty())
        context.arguments.removeFirst();
    if (verb == u"warm")
        return warm(context);
    if (verb == u"clear")
        return clear(context);
    return reportCliError(context, QStringLiteral("cache takes warm or clear"), kExitUsage);
}
