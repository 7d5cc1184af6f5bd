// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "terminalprogress.h"
#include "terminaltext.h"

#include "catalog/catalogfolder.h"
#include "catalog/catalogindex.h"
#include "catalog/catalogrun.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QTextStream>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How a run reports each drawing on the error stream: on a terminal, in place (see TerminalProgress),
// with a line only for a drawing that got no picture; elsewhere (a log) a line a drawing; with --quiet
// nothing. The counts go on across the folders of a tree.
struct CatalogReport
{
    CatalogReport(CliContext &context, bool asJson, bool asQuiet)
        : json(asJson)
        , quiet(asQuiet)
        , line(context.err, !asJson && !asQuiet && standardErrorIsTerminal())
    { }

    bool json;
    bool quiet;
    TerminalProgress line;
    int folders = 0;
    int drawings = 0;
    int skipped = 0; // drawings left out, and in a tree folders too
};

// The whole folder listed, every drawing checked unless named ones were asked for.
class CommandLineProgress : public catalog::CatalogProgress
{
public:
    CommandLineProgress(QString folder, QStringList entries, QList<bool> checked, bool idrop, CliContext &context,
                        CatalogReport &report)
        : m_folder(std::move(folder))
        , m_entries(std::move(entries))
        , m_checked(std::move(checked))
        , m_idrop(idrop)
        , m_context(context)
        , m_report(report)
    {
        ++m_report.folders;
        m_report.line.show(m_report.folders, m_report.drawings, m_folder);
    }
    ~CommandLineProgress() override { m_report.line.clear(); }
    CommandLineProgress(const CommandLineProgress &) = delete;
    CommandLineProgress &operator=(const CommandLineProgress &) = delete;

    int entryCount() const override { return int(m_entries.size()); }
    QString entry(int index) const override { return m_entries[index]; }
    bool isChecked(int index) const override { return m_checked[index]; }
    bool idropEnabled() const override { return m_idrop; }

    void drawingDone(const catalog::DrawingOutcome &outcome) override
    {
        if (!outcome.skipped.isEmpty()) {
            m_report.line.clear();
            ++m_report.skipped;
            if (m_report.json)
                writeJsonLine(
                    m_context,
                    {{u"type"_s, u"skipped"_s}, {u"drawing"_s, outcome.entry}, {u"reason"_s, outcome.skipped}});
            else
                m_context.err << "tessarin-cli: skipped " << m_context.shownOnErr(outcome.entry) << ": "
                              << outcome.skipped << '\n';
            return;
        }
        ++m_report.drawings;
        if (m_report.json) {
            QJsonObject object{
                {u"type"_s, u"drawing"_s}, {u"path"_s, outcome.entry}, {u"picture"_s, outcome.previewWritten}};
            if (!outcome.previewWritten)
                object.insert(u"problem"_s, outcome.previewError);
            writeJsonLine(m_context, object);
            return;
        }
        if (m_report.quiet)
            return;
        const bool inPlace = m_report.line.isShown();
        if (!inPlace || !outcome.previewWritten) {
            m_report.line.clear();
            QTextStream &err = m_context.err;
            err << m_context.shownOnErr(outcome.entry) << ": ";
            if (outcome.previewWritten)
                err << "written\n";
            else
                err << "written without picture (" << m_context.shownOnErr(outcome.previewError) << ")\n";
            err.flush();
        }
        m_report.line.show(m_report.folders, m_report.drawings, m_folder);
    }

private:
    QString m_folder;
    QStringList m_entries;
    QList<bool> m_checked;
    bool m_idrop;
    CliContext &m_context;
    CatalogReport &m_report;
};

// A folder's page title when none is given: the folder as the drafter named it, without "./" and other
// dot parts a walk adds ("./arch" is "arch"), and in full where that leaves nothing but ".".
QString shownFolderTitle(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    return catalog::folderTitle(files::nativePath(clean == u"." ? QDir::currentPath() : clean));
}

// catalog ROOT --subfolders: a catalog in every folder of the tree that holds drawings, each titled
// with its folder, and an index page in the root linking them.
int writeTreeCatalogs(CliContext &context, const QString &root, const QString &title, bool idrop, bool json, bool quiet)
{
    QStringList folders; // those holding drawings
    QSet<QByteArray> walked;
    int skipped = 0;
    const auto holdsDrawings = [&folders](const QString &folder, const FolderListing &listing) {
        if (std::any_of(listing.files.cbegin(), listing.files.cend(), [](const FolderEntry &file) {
                return file.name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive);
            }))
            folders << folder;
    };
    walkFolderTree(root, true, walked, holdsDrawings, [&](const QString &folder, FolderSkip reason) {
        reportSkippedFolder(context, json, folder, reason);
        ++skipped;
    });
    QList<catalog::IndexedCatalog> catalogs;
    int drawings = 0;
    int unwritten = 0;
    CatalogReport report(context, json, quiet);
    for (const QString &folder : std::as_const(folders)) {
        const catalog::FolderEntries listing = catalog::findMatchingEntries(folder, QStringLiteral("*.dwg"));
        if (listing.paths.isEmpty())
            continue;
        catalog::CatalogResult result;
        {
            CommandLineProgress progress(folder, listing.paths, QList<bool>(listing.paths.size(), true), idrop, context,
                                         report);
            result = catalog::writeCatalogPage(folder, shownFolderTitle(folder), progress);
        }
        unwritten += int(result.unwrittenFiles.size());
        for (const QString &file : result.unwrittenFiles) {
            if (json)
                writeJsonLine(context, {{u"type"_s, u"unwritten"_s}, {u"file"_s, file}});
            else
                reportCliError(context, QStringLiteral("not written: %1").arg(file), kExitFailure);
        }
        if (json)
            writeJsonLine(context,
                          {{u"type"_s, u"folder"_s},
                           {u"page"_s, result.pageWritten ? QJsonValue(result.pagePath) : QJsonValue()},
                           {u"drawings"_s, result.cellCount}});
        if (result.pageWritten) {
            catalogs.append({result.pagePath, result.cellCount});
            drawings += result.cellCount;
        }
    }
    const QString index = files::joinPath(root, catalog::kIndexPageName.toString());
    const Result<> indexWritten = writeFileAtomically(index, catalog::indexPageText(root, title, catalogs));
    if (!indexWritten) {
        ++unwritten;
        if (json)
            writeJsonLine(context, {{u"type"_s, u"unwritten"_s}, {u"file"_s, index}});
        else
            reportCliError(context, QStringLiteral("not written: %1: %2").arg(index, indexWritten.error()),
                           kExitFailure);
    }
    if (json) {
        writeJsonLine(context,
                      {{u"type"_s, u"summary"_s},
                       {u"index"_s, indexWritten ? QJsonValue(index) : QJsonValue()},
                       {u"folders"_s, catalogs.size()},
                       {u"drawings"_s, drawings},
                       {u"unwritten"_s, unwritten},
                       {u"skipped"_s, skipped + report.skipped}});
    } else if (indexWritten) {
        context.out << index << '\n';
        context.out.flush();
        context.err << counted(catalogs.size(), u"catalog", u"catalogs") << ", "
                    << counted(drawings, u"drawing", u"drawings");
        if (unwritten > 0)
            context.err << ", " << counted(unwritten, u"file", u"files") << " not written";
        if (skipped > 0)
            context.err << ", " << counted(skipped, u"folder", u"folders") << " skipped";
        if (report.skipped > 0)
            context.err << ", " << counted(report.skipped, u"drawing", u"drawings") << " left out";
        context.err << Qt::endl;
    }
    return unwritten == 0 ? kExitSuccess : kExitFailure;
}

} // namespace

// catalog FOLDER [--title T] [--idrop] [--only NAME...] [--subfolders]
int runCatalog(CliContext &context)
{
    if (context.arguments.size() != 1)
        return reportUsage(context);
    const QString folder = context.arguments.first();
    const CliOptions &options = context.options;
    const bool titleGiven = options.has("--title");
    const QString title = options.value("--title");
    const bool idrop = options.has("--idrop");
    const bool json = options.has("--json");
    const bool quiet = options.has("--quiet");
    const bool subfolders = options.has("--subfolders");
    const bool onlyNamed = options.has("--only");
    QSet<QString> onlyNames; // lower case
    for (const QString &name : options.values("--only"))
        onlyNames.insert(name.toLower());
    if (onlyNamed && subfolders)
        return reportCliError(context, QStringLiteral("--only and --subfolders do not go together"), kExitUsage);
    if (const Result<> walkable = checkRootFolder(folder); !walkable)
        return reportCliError(context, walkable.error(), kExitFailure);
    // The catalog's files go into the folder given, or below it, and nowhere else.
    const WriteRoot below(folder);
    if (subfolders)
        return writeTreeCatalogs(
            context, folder,
            titleGiven
                ? title
                : files::nativePath(QDir::cleanPath(folder) == u"." ? QDir::currentPath() : QDir::cleanPath(folder)),
            idrop, json, quiet);

    const catalog::FolderEntries listing = catalog::findMatchingEntries(folder, QStringLiteral("*.dwg"));
    if (!listing.errorText.isEmpty())
        return reportCliError(context, QStringLiteral("cannot list %1: %2").arg(folder, listing.errorText),
                              kExitFailure);
    QList<bool> checked;
    QSet<QString> unmatched = onlyNames;
    for (const QString &entry : listing.paths) {
        const QString name = files::fileNameOf(entry).toLower();
        checked.append(!onlyNamed || onlyNames.contains(name));
        unmatched.remove(name);
    }
    if (!unmatched.isEmpty()) {
        QStringList missing(unmatched.cbegin(), unmatched.cend());
        missing.sort();
        return reportCliError(context, QStringLiteral("no drawing named %1 in %2").arg(missing.join(u", "), folder),
                              kExitFailure);
    }

    catalog::CatalogResult result;
    {
        CatalogReport report(context, json, quiet);
        CommandLineProgress progress(folder, listing.paths, checked, idrop, context, report);
        result = catalog::writeCatalogPage(folder, titleGiven ? title : shownFolderTitle(folder), progress);
    }
    const int status = result.unwrittenFiles.isEmpty() ? kExitSuccess : kExitFailure;
    if (json) {
        for (const QString &file : result.unwrittenFiles)
            writeJsonLine(context, {{u"type"_s, u"unwritten"_s}, {u"file"_s, file}});
        writeJsonLine(context,
                      {{u"type"_s, u"summary"_s},
                       {u"page"_s, result.pageWritten ? QJsonValue(result.pagePath) : QJsonValue()},
                       {u"drawings"_s, result.cellCount},
                       {u"unwritten"_s, result.unwrittenFiles.size()},
                       {u"skipped"_s, result.skippedDrawings.size()}});
        return status;
    }
    for (const QString &file : result.unwrittenFiles)
        reportCliError(context, QStringLiteral("not written: %1").arg(file), kExitFailure);
    // Without its page there is no catalog to speak of: the "not written" line above says so.
    if (result.pageWritten) {
        context.out << result.pagePath << '\n';
        context.out.flush();
        context.err << counted(result.cellCount, u"drawing", u"drawings") << " in the catalog";
        if (!result.unwrittenFiles.isEmpty())
            context.err << ", " << counted(result.unwrittenFiles.size(), u"file", u"files") << " not written";
        if (!result.skippedDrawings.isEmpty())
            context.err << ", " << counted(result.skippedDrawings.size(), u"drawing", u"drawings") << " left out";
        context.err << Qt::endl;
    }
    return status;
}
