// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "formats/profilefile.h"
#include "platform/files.h"
#include "settings/blocksettings.h"
#include "settings/settingsrules.h"

#include <QJsonObject>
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

int runSettingsSet(CliContext &context)
{
    if (context.arguments.size() != 3)
        return reportUsage(context);
    const QString &drawing = context.arguments[0];
    const QString &value = context.arguments[2];
    QString key;
    for (const QStringView known : kBlockSettingsKeys) {
        if (known.compare(context.arguments[1], Qt::CaseInsensitive) == 0)
            key = known.toString();
    }
    if (key.isEmpty())
        return reportCliError(context, QStringLiteral("unknown key \"%1\"").arg(context.arguments[1]), kExitUsage);
    const std::optional<settingsrules::Switch> switchSet = settingsrules::switchOf(key);
    if (switchSet && value != u"0" && value != u"1")
        return reportCliError(context, QStringLiteral("%1 takes 0 or 1").arg(key), kExitUsage);
    if (const std::optional<QString> refused = settingsrules::refusal(key, value))
        return reportCliError(context, *refused, kExitUsage);
    if (!drawing.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive))
        return reportCliError(context, QStringLiteral("%1 is not a drawing (.dwg)").arg(drawing), kExitUsage);
    if (!files::fileExists(drawing))
        return reportCliError(context, QStringLiteral("no such drawing: %1").arg(drawing), kExitFailure);

    CurrentBlockSettings current;
    current.load(drawing);
    std::vector<std::pair<QString, QString>> writes{{key, value}};
    if (switchSet && value == u"1") {
        if (const std::optional<settingsrules::Switch> cleared = settingsrules::switchClearedBy(*switchSet))
            writes.emplace_back(settingsrules::keyOf(*cleared).toString(), QStringLiteral("0"));
    }
    const QString path = blockSettingsPath(drawing);
    if (!profile::writeStrings(kBlockSettingsSection, writes, path))
        return reportCliError(context, QStringLiteral("cannot write %1").arg(path), kExitFailure);
    return kExitSuccess;
}
