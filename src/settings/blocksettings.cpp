// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettings.h"

#include "formats/wildcardpattern.h"
#include "platform/files.h"

std::vector<std::pair<QString, QString>> blockSettingsKeyValues(const BlockSettings &settings)
{
    const auto &keys = kBlockSettingsKeys;
    return {
        {keys[0].toString(), settings.description},
        {keys[1].toString(), QString::number(settings.scale)},
        {keys[2].toString(), QString::number(settings.explode)},
        {keys[3].toString(), settings.layer},
        {keys[4].toString(), settings.color},
        {keys[5].toString(), settings.command},
        {keys[6].toString(), QString::number(settings.xrefAttach)},
    };
}

QStringList blockSettingsDifferences(const BlockSettings &theirs, const BlockSettings &mine)
{
    const auto quoted = [](const QString &value) -> QString {
        // A description may be long; a line of the question is not the place to read it whole.
        constexpr qsizetype kShownCharacters = 60;
        if (value.size() <= kShownCharacters)
            return u'"' + value + u'"';
        return u'"' + value.left(kShownCharacters) + QStringLiteral("...\"");
    };
    const auto ticked = [](qint16 value) { return value ? QStringLiteral("ticked") : QStringLiteral("not ticked"); };
    QStringList lines;
    const auto text = [&](const char *label, const QString &their, const QString &my) {
        if (their != my) {
            lines << QStringLiteral("%1: theirs %2, yours %3").arg(QLatin1StringView(label), quoted(their), quoted(my));
        }
    };
    const auto tick = [&](const char *label, qint16 their, qint16 my) {
        if (their != my)
            lines << QStringLiteral("%1: theirs %2, yours %3").arg(QLatin1StringView(label), ticked(their), ticked(my));
    };
    text("Lisp Command", theirs.command, mine.command);
    text("Layer Name", theirs.layer, mine.layer);
    text("Layer Color", theirs.color, mine.color);
    tick("Xref Drawing", theirs.xrefAttach, mine.xrefAttach);
    tick("Explode on Insert", theirs.explode, mine.explode);
    tick("Use Dimscale", theirs.scale, mine.scale);
    text("Description", theirs.description, mine.description);
    return lines;
}

BlockSettings BlockSettings::defaultsFor(const QString &drawingPath)
{
    BlockSettings settings;
    settings.description = files::fileNameOf(drawingPath);
    return settings;
}

QString drawingGoneMessage(const QString &drawingPath)
{
    return QStringLiteral("%1 is no longer there: it was moved, renamed or deleted.")
        .arg(files::nativePath(drawingPath));
}

WildcardPattern descriptionPattern(const QString &searchText)
{
    return WildcardPattern(QString(QLatin1Char('*') + searchText.toUpper() + QLatin1Char('*')));
}
