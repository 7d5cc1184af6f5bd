// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "catalog/catalogfolder.h"
#include "catalog/catalogrun.h"
#include "platform/files.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The whole folder listed, every drawing checked unless named ones were asked for; progress on the
// error stream, one line a drawing.
class CommandLineProgress : public catalog::CatalogProgress
{
public:
    CommandLineProgress(QStringList entries, QList<bool> checked, bool idrop, CliContext &context, bool json,
                        bool quiet)
        : m_entries(std::move(entries))
        , m_checked(std::move(checked))
        , m_idrop(idrop)
        , m_context(context)
        , m_json(json)
        , m_quiet(quiet)
    { }

    int entryCount() const override { return int(m_entries.size()); }
    QString entry(int index) const override { return m_entries[index]; }
    bool isChecked(int index) const override { return m_checked[index]; }
    bool idropEnabled() const override { return m_idrop; }

    void drawingDone(const catalog::DrawingOutcome &outcome) override
    {
        if (m_json) {
            QJsonObject object{
                {u"type"_s, u"drawing"_s}, {u"path"_s, outcome.entry}, {u"picture"_s, outcome.previewWritten}};
            if (!outcome.previewWritten)
                object.insert(u"problem"_s, outcome.previewError);
            writeJsonLine(m_context, object);
            return;
        }
        if (m_quiet)
            return;
        QTextStream &err = m_context.err;
        err << outcome.entry << ": ";
        if (outcome.previewWritten)
            err << "written\n";
        else
            err << "written without picture (" << outcome.previewError << ")\n";
        err.flush();
    }

private:
    QStringList m_entries;
    QList<bool> m_checked;
    bool m_idrop;
    CliContext &m_context;
    bool m_json;
    bool m_quiet;
};

} // namespace

// catalog FOLDER [--title T] [--idrop] [--only NAME...]
int runCatalog(CliContext &context)
{
    QString folder;
    QString title;
    bool titleGiven = false;
    bool idrop = false;
    bool json = false;
    bool quiet = false;
    bool onlyNamed = false;
    QSet<QString> onlyNames; // lower case
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--title") {
            if (++i == arguments.size())
                return reportUsage(context);
            title = arguments[i];
            titleGiven = true;
        } else if (argument == u"--idrop") {
            idrop = true;
        } else if (argument == u"--json") {
            json = true;
        } else if (argument == u"--quiet") {
            quiet = true;
        } else if (argument == u"--only") {
            onlyNamed = true;
            while (i + 1 < arguments.size() && !arguments[i + 1].startsWith(u"--"))
                onlyNames.insert(arguments[++i].toLower());
        } else if (argument.startsWith(u"--") || !folder.isEmpty()) {
            return reportUsage(context);
        } else {
            folder = argument;
        }
    }
    if (folder.isEmpty() || (onlyNamed && onlyNames.isEmpty()))
        return reportUsage(context);
    if (const std::optional<QString> problem = rootFolderProblem(folder))
        return reportCliError(context, *problem, kExitFailure);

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

    CommandLineProgress progress(listing.paths, checked, idrop, context, json, quiet);
    const catalog::CatalogResult result
        = catalog::writeCatalogPage(folder, titleGiven ? title : catalog::folderTitle(folder), progress);
    const int status = result.unwrittenFiles.isEmpty() ? kExitSuccess : kExitFailure;
    if (json) {
        for (const QString &file : result.unwrittenFiles)
            writeJsonLine(context, {{u"type"_s, u"unwritten"_s}, {u"file"_s, file}});
        writeJsonLine(context,
                      {{u"type"_s, u"summary"_s},
                       {u"page"_s, result.pageWritten ? QJsonValue(result.pagePath) : QJsonValue()},
                       {u"drawings"_s, result.cellCount},
                       {u"unwritten"_s, result.unwrittenFiles.size()}});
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
        context.err << Qt::endl;
    }
    return status;
}
