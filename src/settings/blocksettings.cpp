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
