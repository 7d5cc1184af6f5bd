// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "formats/profilefile.h"
#include "formats/wildcardpattern.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"
#include "settings/settingsrules.h"
#include "settings/sidefile.h"

#include <QFileInfo>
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
    const QStringList &drawings = context.arguments;
    const bool json = context.options.has("--json");
    if (drawings.isEmpty())
        return reportCliError(context, QStringLiteral("settings show needs at least one drawing"), kExitUsage);
    int status = kExitSuccess;
    bool first = true;
    for (const QString &drawing : std::as_const(drawings)) {
        if (const std::optional<int> problem = reportDrawingProblem(context, drawing)) {
            status = std::max(status, *problem);
            continue;
        }
        const SideFile sideFile = SideFile::read(drawing);
        if (!sideFile.problem().isEmpty()) {
            // A side file that is there but cannot be read holds no defaults: it is named, not shown.
            status = reportCliError(context, sideFile.problem(), kExitFailure);
            continue;
        }
        const std::optional<BlockSettings> &stored = sideFile.settings();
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

// The keys a change writes, with their values: the key given, and the switch it clears.
using KeyValues = std::vector<std::pair<QString, QString>>;

// What a side file read holds for the keys `writes` names; nothing without a side file.
std::optional<KeyValues> storedValues(const SideFile &sideFile, const KeyValues &writes)
{
    if (!sideFile.settings())
        return std::nullopt;
    const KeyValues held = blockSettingsKeyValues(*sideFile.settings());
    KeyValues values; // in the order of `writes`, to compare with them
    for (const auto &write : writes) {
        for (const auto &value : held) {
            if (value.first == write.first)
                values.push_back(value);
        }
    }
    return values;
}

} // namespace

// settings set TARGET... KEY VALUE: TARGET a drawing, or a folder standing for its drawings.
int runSettingsSet(CliContext &context)
{
    QStringList arguments = context.arguments;
    const bool subfolders = context.options.has("--subfolders");
    const bool dryRun = context.options.has("--dry-run");
    const bool json = context.options.has("--json");
    const QString match = context.options.has("--match") ? context.options.value("--match") : QStringLiteral("*");
    if (arguments.size() < 3)
        return reportUsage(context);
    QString value = arguments.takeLast();
    const QString keyGiven = arguments.takeLast();
    QString key;
    for (const QStringView known : kBlockSettingsKeys) {
        if (known.compare(keyGiven, Qt::CaseInsensitive) == 0)
            key = known.toString();
    }
    if (key.isEmpty())
        return reportCliError(context, QStringLiteral("unknown key \"%1\"").arg(keyGiven), kExitUsage);
    // A colour is stored in the form the settings panel stores it: "3" and "green" as "3 Green".
    if (key == kBlockSettingsKeys[4])
        value = settingsrules::storedColour(value);
    const std::optional<settingsrules::Switch> switchSet = settingsrules::switchOf(key);
    if (switchSet && value != u"0" && value != u"1")
        return reportCliError(context, QStringLiteral("%1 takes 0 or 1").arg(key), kExitUsage);
    if (const Result<> allowed = settingsrules::check(key, value); !allowed)
        return reportCliError(context, allowed.error(), kExitUsage);
    const WildcardPattern pattern(match.toUpper());
    if (!pattern.isValid())
        return reportCliError(context, QStringLiteral("--match %1: %2").arg(match, pattern.errorText()), kExitUsage);
    KeyValues writes{{key, value}};
    if (switchSet && value == u"1") {
        if (const std::optional<settingsrules::Switch> cleared = settingsrules::switchClearedBy(*switchSet))
            writes.emplace_back(settingsrules::keyOf(*cleared).toString(), QStringLiteral("0"));
    }

    // Every target is checked before anything is written. Each drawing is written below the target it
    // came from, and nowhere else (WriteRoot).
    int status = kExitSuccess;
    struct Target
    {
        QString drawing;
        QString root;
    };
    QList<Target> drawings;
    QSet<QByteArray> walked;
    bool fromFolders = arguments.size() > 1;
    int skippedFolders = 0;
    QString walkedRoot;
    const FolderVisit collect = [&](const QString &folder, const FolderListing &listing) {
        for (const FolderEntry &file : listing.files) {
            if (file.name.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive) && pattern.matches(file.name.toUpper()))
                drawings.append({files::joinPath(folder, file.name), walkedRoot});
        }
    };
    const FolderSkipped skip = [&](const QString &folder, FolderSkip reason) {
        reportSkippedFolder(context, json, folder, reason);
        ++skippedFolders;
    };
    for (const QString &target : std::as_const(arguments)) {
        const QFileInfo info(target); // one look at the target, whatever it turns out to be
        if (info.isDir() && files::checkFolder(target)) {
            walkedRoot = target;
            walkFolderTree(target, subfolders, walked, collect, skip);
            fromFolders = true;
        } else if (!target.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
            return reportCliError(context, QStringLiteral("%1 is not a drawing (.dwg)").arg(target), kExitUsage);
        } else if (const std::optional<int> problem = reportDrawingProblem(context, info)) {
            status = *problem;
        } else {
            drawings.append({target, info.absolutePath()});
        }
    }

    int changed = 0;
    int unchanged = 0;
    int failed = 0;
    for (const auto &[drawing, root] : std::as_const(drawings)) {
        const WriteRoot below(root);
        // The side file is found and read once; the change is written over what that read.
        SideFile sideFile = SideFile::read(drawing);
        const auto before = storedValues(sideFile, writes);
        const bool changes = !before || *before != writes;
        const QString was = before && !before->empty() ? before->front().second : QString();
        bool written = false;
        if (changes && !dryRun) {
            // A drawing without a side file gets one with the defaults, then the change; the drawing
            // was seen a moment ago, by the walk or the check of the target.
            const Result<> write = sideFile.write(writes);
            written = write.ok();
            if (!written) {
                // Why, as the system or the read said it: a side file that cannot be read names itself.
                const QString told = sideFile.problem().isEmpty()
                    ? QStringLiteral("cannot write %1: %2").arg(files::nativePath(sideFile.path()), write.error())
                    : sideFile.problem();
                status = reportCliError(context, told, kExitFailure);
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
            context.out << context.shown(files::nativePath(drawing)) << ": " << key << ' '
                        << (before ? u'"' + context.shown(was) + u'"' : QStringLiteral("(no side file)")) << " -> \""
                        << context.shown(value) << "\"\n";
        }
    }
    context.out.flush();
    if (json) {
        writeJsonLine(context,
                      {{QStringLiteral("type"), QStringLiteral("summary")},
                       {QStringLiteral("dryRun"), dryRun},
                       {QStringLiteral("changed"), changed},
                       {QStringLiteral("unchanged"), unchanged},
                       {QStringLiteral("failed"), failed},
                       {QStringLiteral("skipped"), skippedFolders}});
    } else if (fromFolders || dryRun) {
        context.err << counted(changed, u"drawing", u"drawings") << (dryRun ? " would change, " : " changed, ")
                    << unchanged << " unchanged";
        if (failed > 0)
            context.err << ", " << failed << " could not be written";
        if (skippedFolders > 0)
            context.err << ", " << counted(skippedFolders, u"folder", u"folders") << " skipped";
        context.err << Qt::endl;
    }
    return status;
}
