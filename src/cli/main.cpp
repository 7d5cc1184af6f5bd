// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "clicommands.h"
#include "terminaltext.h"

#include "base/programidentity.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTextStream>

#include <cstdio>

QString CliContext::shown(const QString &text) const
{
    return outIsTerminal ? escapedForTerminal(text) : text;
}

QString CliContext::shownOnErr(const QString &text) const
{
    return errIsTerminal ? escapedForTerminal(text) : text;
}

int reportCliError(CliContext &context, const QString &message, int status)
{
    context.err << "tessarin-cli: " << context.shownOnErr(message) << Qt::endl;
    return status;
}

void writeJsonLine(CliContext &context, const QJsonObject &object)
{
    context.out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
    context.out.flush();
}

void reportSkippedFolder(CliContext &context, bool json, const QString &folder, FolderSkip reason)
{
    if (json) {
        writeJsonLine(context,
                      {{QStringLiteral("type"), QStringLiteral("skipped")},
                       {QStringLiteral("folder"), files::nativePath(folder)},
                       {QStringLiteral("reason"), folderSkipText(reason)}});
    } else {
        context.err << "tessarin-cli: skipped " << context.shownOnErr(files::nativePath(folder)) << ": "
                    << folderSkipText(reason) << '\n';
    }
}

void walkFolderTree(const QString &root, bool subfolders, QSet<QByteArray> &walked, const FolderVisit &visit,
                    const FolderSkipped &skipped)
{
    const FolderListing listing = listFolder(root);
    if (walked.contains(listing.identity))
        return;
    if (!listing.readable) {
        skipped(root, unreadableSkip(listing));
        return;
    }
    walked.insert(listing.identity);
    visit(root, listing);
    if (!subfolders)
        return;
    for (const FolderEntry &link : listing.linkedFolders)
        skipped(files::joinPath(root, link.name), FolderSkip::Linked);
    for (const FolderEntry &sub : listing.folders)
        walkFolderTree(files::joinPath(root, sub.name), true, walked, visit, skipped);
}

QString counted(qsizetype count, QStringView singular, QStringView plural)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? singular : plural);
}

std::optional<int> reportDrawingProblem(CliContext &context, const QString &drawing)
{
    return reportDrawingProblem(context, QFileInfo(drawing));
}

std::optional<int> reportDrawingProblem(CliContext &context, const QFileInfo &drawing)
{
    // QFileInfo keeps what its first question learnt: one look at the file for all three.
    const QString path = drawing.filePath();
    if (drawing.isDir())
        return reportCliError(context, QStringLiteral("%1 is a folder, not a drawing").arg(path), kExitUsage);
    if (!path.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
        return reportCliError(context, QStringLiteral("%1 is not a drawing (.dwg)").arg(path), kExitUsage);
    if (!drawing.isFile() || drawing.isHidden())
        return reportCliError(context, QStringLiteral("no such drawing: %1").arg(path), kExitFailure);
    return std::nullopt;
}

Result<> checkRootFolder(const QString &root)
{
    if (const Result<> checked = files::checkFolder(root); !checked)
        return failure(root + QLatin1Char(' ') + checked.error());
    return {};
}

int reportUsage(CliContext &context)
{
    return reportCliError(context, QStringLiteral("usage: ") + context.usage, kExitUsage);
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarin-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    // The tool says once, in its own words, what went wrong; the library's log lines would say it again
    // behind their category names. QT_LOGGING_RULES still turns them on.
    QLoggingCategory::setFilterRules(QStringLiteral("tessarin.*.warning=false"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    CliContext context{{}, {}, {}, out, err, standardOutputIsTerminal(), standardErrorIsTerminal(), argv};

    if (arguments.isEmpty()) {
        err << cliShortUsage();
        return kExitUsage;
    }
#ifndef Q_OS_WIN
    // An argument is decoded as UTF-8; bytes that do not decode would become U+FFFD and the path name
    // another file, which a file of that name really holds. Such a name is refused, never opened.
    for (int i = 1; i < argc; ++i) {
        if (!QByteArrayView(argv[i]).isValidUtf8()) {
            err << "tessarin-cli: " << printableName(argv[i]) << ": " << undecodableNameText() << Qt::endl;
            return kExitUsage;
        }
    }
#endif
    const QString first = arguments.first();
    if (first == u"-h" || first == u"--help" || first == u"help") {
        out << cliHelpText();
        return kExitSuccess;
    }
    if (first == u"-v" || first == u"--version") {
        out << versionText(u"tessarin-cli");
        return kExitSuccess;
    }
    QString problem;
    const CliCommand *command = takeCliCommand(arguments, problem);
    if (!command) {
        const QString groupHelp = cliGroupHelpText(first);
        if (!groupHelp.isEmpty() && asksForHelp(arguments.mid(1))) {
            out << groupHelp;
            return kExitSuccess;
        }
        return reportCliError(context, problem, kExitUsage);
    }
    if (asksForHelp(arguments)) {
        out << command->helpText();
        return kExitSuccess;
    }
    context.usage = command->usage();
    if (const std::optional<QString> unusable = command->parse(arguments, context))
        return reportCliError(context, *unusable, kExitUsage);
    return command->run(context);
}
