// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "formats/profilefile.h"
#include "formats/wildcardpattern.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"
#include "settings/settingsrules.h"

#include <QJsonObject>
#include <QSet>
#include <QTextStream>

namespace {

// {"type":"settings","drawing":PATH,"sideFile":BOOL, then the seven keys: the switches as numbers}.
QJsonObject settingsObject(const QString &drawing, const std::optional<BlockSettings> &stored)
{
    QJsonObject object{{QStringLiteral("type"), QStringLiteral("settings")},
                       {QStringLiteral("drawing"), files::nativePath(drawing)},
                       {QStringLiteral("sideFile"), stored.has_value()}};
    for (const auto &[key, value] : blockSettingsKeyValues(stored.value_or(BlockSettings::defaultsFor(drawing)))) {
        if (settingsrules::switchOf(key))
            object.insert(key, value.toInt());
        else
            object.insert(key, value);
    }
    return object;
}

} // namespace

int runSettingsShow(CliContext &context)
{
    QStringList drawings = context.arguments;
    const bool json = drawings.removeAll(QStringLiteral("--json")) > 0;
    if (drawings.isEmpty())
        return reportCliError(context, QStringLiteral("settings show needs at least one drawing"), kExitUsage);
    int status = kExitSuccess;
    bool first = true;
    for (const QString &drawing : std::as_const(drawings)) {
        if (!files::fileExists(drawing)) {
            status = reportCliError(context, QStringLiteral("no such drawing: %1").arg(drawing), kExitFailure);
            continue;
        }
        const std::optional<BlockSettings> stored = loadBlockSettings(drawing);
        if (json) {
            writeJsonLine(context, settingsObject(drawing, stored));
            continue;
        }
        const BlockSettings settings = stored.value_or(BlockSettings::defaultsFor(drawing));
        if (!first)
            context.out << '\n';
        first = false;
        context.out << '[' << context.shown(drawing) << "]\n";
        for (const auto &[key, value] : blockSettingsKeyValues(settings))
            context.out << key << '=' << context.shown(value) << '\n';
    }
    context.out.flush();
    return status;
}

namespace {

// The drawings a folder given to settings set stands for: its own (and, with `subfolders`, those of
// the folders below it, links never looping), in the walk's order, whose names fit `pattern`.
void collectDrawings(const QString &folder, bool subfolders, const WildcardPattern &pattern, QSet<QByteArray> &walked,
                     QStringList &drawings)
{
    const FolderListing listing = listFolder(folder);
    if (!listing.readable || walked.contains(listing.identity))
        return;
    walked.insert(listing.identity);
    for (const FolderEntry &file : listing.files) {
        if (file.name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) && pattern.matches(file.name.toUpper()))
            drawings << files::joinPath(folder, file.name);
    }
    if (subfolders) {
        for (const FolderEntry &sub : listing.folders)
            collectDrawings(files::joinPath(folder, sub.name), true, pattern, walked, drawings);
    }
}

struct SettingsChange
{
    QString key;
    QString value;
    std::vector<std::pair<QString, QString>> writes; // the key, and the switch it clears
};

// What the drawing's side file holds now for the keys the change writes; nothing without a side file.
std::optional<std::vector<std::pair<QString, QString>>> storedValues(const QString &drawing,
                                                                     const SettingsChange &change)
{
    const std::optional<BlockSettings> stored = loadBlockSettings(drawing);
    if (!stored)
        return std::nullopt;
    const std::vector<std::pair<QString, QString>> all = blockSettingsKeyValues(*stored);
    std::vector<std::pair<QString, QString>> values;
    for (const auto &write : change.writes) {
        for (const auto &held : all) {
            if (held.first == write.first)
                values.push_back(held);
        }
    }
    return values;
}

} // namespace

// settings set TARGET... KEY VALUE: TARGET a drawing, or a folder standing for its drawings.
int runSettingsSet(CliContext &context)
{
    QStringList arguments = context.arguments;
    const bool subfolders = arguments.removeAll(QStringLiteral("--subfolders")) > 0;
    const bool dryRun = arguments.removeAll(QStringLiteral("--dry-run")) > 0;
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    QString match = QStringLiteral("*");
    if (const qsizetype option = arguments.indexOf(QStringLiteral("--match")); option >= 0) {
        if (option + 1 >= arguments.size())
            return reportUsage(context);
        match = arguments.takeAt(option + 1);
        arguments.removeAt(option);
    }
    if (arguments.size() < 3)
        return reportUsage(context);
    SettingsChange change;
    change.value = arguments.takeLast();
    const QString keyGiven = arguments.takeLast();
    for (const QStringView known : kBlockSettingsKeys) {
        if (known.compare(keyGiven, Qt::CaseInsensitive) == 0)
            change.key = known.toString();
    }
    if (change.key.isEmpty())
        return reportCliError(context, QStringLiteral("unknown key \"%1\"").arg(keyGiven), kExitUsage);
    const std::optional<settingsrules::Switch> switchSet = settingsrules::switchOf(change.key);
    if (switchSet && change.value != u"0" && change.value != u"1")
        return reportCliError(context, QStringLiteral("%1 takes 0 or 1").arg(change.key), kExitUsage);
    if (const std::optional<QString> refused = settingsrules::refusal(change.key, change.value))
        return reportCliError(context, *refused, kExitUsage);
    const WildcardPattern pattern(match.toUpper());
    if (!pattern.isValid())
        return reportCliError(context, QStringLiteral("--match %1: %2").arg(match, pattern.errorText()), kExitUsage);
    change.writes.emplace_back(change.key, change.value);
    if (switchSet && change.value == u"1") {
        if (const std::optional<settingsrules::Switch> cleared = settingsrules::switchClearedBy(*switchSet))
            change.writes.emplace_back(settingsrules::keyOf(*cleared).toString(), QStringLiteral("0"));
    }

    // Every target is checked before anything is written.
    int status = kExitSuccess;
    QStringList drawings;
    QSet<QByteArray> walked;
    bool fromFolders = arguments.size() > 1;
    for (const QString &target : std::as_const(arguments)) {
        if (!files::folderProblem(target)) {
            collectDrawings(target, subfolders, pattern, walked, drawings);
            fromFolders = true;
        } else if (!target.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
            return reportCliError(context, QStringLiteral("%1 is not a drawing (.dwg)").arg(target), kExitUsage);
        } else if (!files::fileExists(target)) {
            status = reportCliError(context, QStringLiteral("no such drawing: %1").arg(target), kExitFailure);
        } else {
            drawings << target;
        }
    }

    int changed = 0;
    int unchanged = 0;
    int failed = 0;
    for (const QString &drawing : std::as_const(drawings)) {
        const auto before = storedValues(drawing, change);
        const bool changes = !before || *before != change.writes;
        const QString was = before && !before->empty() ? before->front().second : QString();
        bool written = false;
        if (changes && !dryRun) {
            CurrentBlockSettings current;
            current.load(drawing);
            const QString path = blockSettingsPath(drawing);
            written = profile::writeStrings(kBlockSettingsSection, change.writes, path);
            if (!written) {
                status = reportCliError(context, QStringLiteral("cannot write %1").arg(path), kExitFailure);
                ++failed;
            }
        }
        if (!changes)
            ++unchanged;
        else if (dryRun || written)
            ++changed;
        if (json) {
            QJsonObject object{{QStringLiteral("type"), QStringLiteral("drawing")},
                               {QStringLiteral("path"), files::nativePath(drawing)},
                               {QStringLiteral("changes"), changes},
                               {QStringLiteral("written"), written}};
            if (before)
                object.insert(QStringLiteral("was"), was);
            writeJsonLine(context, object);
        } else if (dryRun && changes) {
            context.out << context.shown(files::nativePath(drawing)) << ": " << change.key << ' '
                        << (before ? u'"' + context.shown(was) + u'"' : QStringLiteral("(no side file)")) << " -> \""
                        << context.shown(change.value) << "\"\n";
        }
    }
    context.out.flush();
    if (json) {
        writeJsonLine(context,
                      {{QStringLiteral("type"), QStringLiteral("summary")},
                       {QStringLiteral("dryRun"), dryRun},
                       {QStringLiteral("changed"), changed},
                       {QStringLiteral("unchanged"), unchanged},
                       {QStringLiteral("failed"), failed}});
    } else if (fromFolders || dryRun) {
        context.err << counted(changed, u"drawing", u"drawings") << (dryRun ? " would change, " : " changed, ")
                    << unchanged << " unchanged";
        if (failed > 0)
            context.err << ", " << failed << " could not be written";
        context.err << Qt::endl;
    }
    return status;
}
