// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "terminalprogress.h"
#include "terminaltext.h"

#include "librarycache/descriptioncache.h"
#include "librarycache/listingmemory.h"
#include "librarycache/thumbnailcache.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "search/cachewarming.h"

#include <QJsonObject>
#include <QTextStream>

// Fills the user's library cache for a tree.
int runCacheWarm(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    const bool descriptionsOnly = context.options.has("--descriptions-only");
    const bool json = context.options.has("--json");
    const bool quiet = context.options.has("--quiet");
    if (arguments.size() != 1)
        return reportUsage(context);
    if (const Result<> walkable = checkRootFolder(arguments[0]); !walkable)
        return reportCliError(context, walkable.error(), kExitFailure);
    const std::unique_ptr<DescriptionCache> descriptions = DescriptionCache::open(DescriptionCache::defaultFile());
    if (!descriptions)
        return reportCliError(context, QStringLiteral("the library cache cannot be opened"), kExitFailure);
    const ThumbnailCache thumbnails;
    TerminalProgress progress(context.err, !quiet && standardErrorIsTerminal());
    const CacheWarming done
        = warmLibraryCache(arguments[0], descriptions.get(), descriptionsOnly ? nullptr : &thumbnails,
                           [&progress](const QString &folder, const CacheWarming &soFar) {
                               progress.show(soFar.folders, soFar.drawings, folder);
                           });
    progress.clear();
    // A link left out is the walk's rule, not a failure.
    const bool complete = done.unreadableFolders.isEmpty() && descriptions->isWorking();
    const qsizetype skipped = done.unreadableFolders.size() + done.linkedFolders.size();
    for (const QString &folder : done.unreadableFolders)
        reportSkippedFolder(context, json, folder, FolderSkip::Unreadable);
    for (const QString &folder : done.linkedFolders)
        reportSkippedFolder(context, json, folder, FolderSkip::Linked);
    if (json) {
        writeJsonLine(context,
                      {{QStringLiteral("type"), QStringLiteral("summary")},
                       {QStringLiteral("folders"), done.folders},
                       {QStringLiteral("drawings"), done.drawings},
                       {QStringLiteral("descriptionsRead"), done.descriptionsRead},
                       {QStringLiteral("previewsRead"), done.previewsRead},
                       {QStringLiteral("skipped"), skipped}});
        return complete ? kExitSuccess : kExitFailure;
    }
    context.err << counted(done.folders, u"folder", u"folders") << ", "
                << counted(done.drawings, u"drawing", u"drawings") << ": "
                << counted(done.descriptionsRead, u"description", u"descriptions") << " and "
                << counted(done.previewsRead, u"preview", u"previews") << " read";
    if (skipped > 0)
        context.err << ", " << counted(skipped, u"folder", u"folders") << " skipped";
    context.err << Qt::endl;
    return complete ? kExitSuccess : kExitFailure;
}

// cache clear: empties the user's library cache.
int runCacheClear(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return reportUsage(context);
    ThumbnailCache().clear();
    ListingMemory(ListingMemory::defaultRoot()).clear();
    const QString file = DescriptionCache::defaultFile();
    if (!DescriptionCache::clear(file))
        return reportCliError(context, QStringLiteral("cannot empty %1").arg(files::nativePath(file)), kExitFailure);
    return kExitSuccess;
}
