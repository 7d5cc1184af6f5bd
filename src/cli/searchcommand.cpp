// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "terminalprogress.h"
#include "terminaltext.h"

#include "librarycache/cachesetting.h"
#include "librarycache/descriptioncache.h"
#include "platform/files.h"
#include "search/drawingsearch.h"

#include <QDir>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

// search ROOT TEXT [--subfolders] [--no-cache]: the matches on standard output, one full path a line, in
// the walk's order; the count and any folder that could not be read on standard error.
int runSearch(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    const bool subfolders = context.options.has("--subfolders");
    const bool noCache = context.options.has("--no-cache");
    const bool json = context.options.has("--json");
    const bool quiet = context.options.has("--quiet");
    if (arguments.size() != 2)
        return reportUsage(context);
    if (const Result<> walkable = checkRootFolder(arguments[0]); !walkable)
        return reportCliError(context, walkable.error(), kExitFailure);
    const QString text = arguments[1];
    const std::atomic<bool> running{true};
    int found = 0;
    int skipped = 0;
    int unreached = 0; // folders that could not be read: their drawings were never searched
    QString problem;
    DrawingSearch::Callbacks callbacks;
    callbacks.searchString = [&text] { return text; };
    callbacks.setStatus = [&problem](const QString &status) { problem = status; };
    // Only a walk through a tree takes long enough to need it.
    TerminalProgress progress(context.err, subfolders && !quiet && standardErrorIsTerminal());
    callbacks.addResult = [&](const QString &drawing) {
        progress.clear();
        if (json)
            writeJsonLine(context, {{u"type"_s, u"drawing"_s}, {u"path"_s, files::nativePath(drawing)}});
        else
            context.out << context.shown(files::nativePath(drawing)) << '\n';
        ++found;
    };
    callbacks.processEvents = [&progress](const DrawingSearch &walk) {
        progress.show(walk.foldersWalked(), walk.drawingsLookedAt(), walk.currentFolder());
    };
    callbacks.folderSkipped = [&](const QString &folder, FolderSkip reason) {
        progress.clear();
        reportSkippedFolder(context, json, folder, reason);
        ++skipped;
        unreached += reason == FolderSkip::Linked ? 0 : 1;
    };
    callbacks.fileSkipped = [&](const QString &sideFile, const QString &reason) {
        progress.clear();
        if (json)
            writeJsonLine(context,
                          {{u"type"_s, u"skipped"_s}, {u"file"_s, files::nativePath(sideFile)}, {u"reason"_s, reason}});
        else
            context.err << "tessarin-cli: skipped " << context.shownOnErr(files::nativePath(sideFile)) << ": "
                        << context.shownOnErr(reason) << '\n';
    };
    const std::unique_ptr<DescriptionCache> cache
        = libraryCacheEnabled(noCache) ? DescriptionCache::open(DescriptionCache::defaultFile()) : nullptr;
    DrawingSearch search(callbacks, running, cache.get());
    if (!search.listFiles(arguments[0], subfolders))
        return reportCliError(context, problem, kExitUsage);
    context.out.flush();
    progress.clear();
    if (json) {
        writeJsonLine(context,
                      {{u"type"_s, u"summary"_s},
                       {u"found"_s, found},
                       {u"skipped"_s, skipped},
                       {u"reads"_s, search.readsAhead() ? u"ahead"_s : u"in order"_s}});
        return unreached > 0 ? kExitFailure : kExitSuccess;
    }
    context.err << counted(found, u"drawing", u"drawings") << " found";
    if (skipped > 0)
        context.err << ", " << counted(skipped, u"folder", u"folders") << " skipped";
    context.err << Qt::endl;
    return unreached > 0 ? kExitFailure : kExitSuccess;
}
