#include "blocksettings.h"

#include "platform/files.h"
#include "platform/profilefile.h"
#include "platform/wildcardpattern.h"

#include <utility>
#include <vector>

namespace {

const QString kSection = QStringLiteral("Block Settings");
const QString kDescription = QStringLiteral("Description");
const QString kScale = QStringLiteral("Scale");
const QString kExplode = QStringLiteral("Explode");
const QString kLayer = QStringLiteral("Layer");
const QString kColor = QStringLiteral("Color");
const QString kCommand = QStringLiteral("Command");
const QString kXrefAttach = QStringLiteral("XrefAttach");

// A hand-edited switch that is not a whole number reads as 0.
qint16 switchValue(const QString &text)
{
    bool ok = false;
    const short value = text.toShort(&ok);
    return ok ? value : 0;
}

// The seven keys in the order the file holds them.
std::vector<std::pair<QString, QString>> keyValues(const BlockSettings &settings)
{
    return {
        {kDescription, settings.Description},
        {kScale, QString::number(settings.Scale)},
        {kExplode, QString::number(settings.Explode)},
        {kLayer, settings.Layer},
        {kColor, settings.Color},
        {kCommand, settings.Command},
        {kXrefAttach, QString::number(settings.XrefAttach)},
    };
}

} // namespace

BlockSettings BlockSettings::defaultsFor(const QString &drawingPath)
{
    BlockSettings settings;
    settings.Description = files::fileNameOf(drawingPath);
    return settings;
}

QString formedBlockSettingsPath(const QString &drawingPath)
{
    return drawingPath.left(std::max<qsizetype>(0, drawingPath.size() - 4)) + QStringLiteral(".DWI");
}

QString BlockSettingsPath(const QString &drawingPath)
{
    const QString formed = formedBlockSettingsPath(drawingPath);
    const QString existing = files::existingFileIgnoringCase(formed);
    return existing.isEmpty() ? formed : existing;
}

std::optional<BlockSettings> loadBlockSettings(const QString &drawingPath)
{
    const QString path = BlockSettingsPath(drawingPath);
    if (!files::fileExists(path))
        return std::nullopt;
    const ProfileDocument file = ProfileDocument::load(path);
    const BlockSettings defaults = BlockSettings::defaultsFor(drawingPath);
    BlockSettings settings;
    settings.Description = file.readString(kSection, kDescription, defaults.Description);
    settings.Scale = switchValue(file.readString(kSection, kScale, QStringLiteral("0")));
    settings.Explode = switchValue(file.readString(kSection, kExplode, QStringLiteral("0")));
    settings.Layer = file.readString(kSection, kLayer, {});
    settings.Color = file.readString(kSection, kColor, defaults.Color);
    settings.Command = file.readString(kSection, kCommand, {});
    settings.XrefAttach = switchValue(file.readString(kSection, kXrefAttach, QStringLiteral("0")));
    return settings;
}

bool WriteBlockSettings(const QString &drawingPath, const BlockSettings &settings)
{
    return profile::writeStrings(kSection, keyValues(settings), BlockSettingsPath(drawingPath));
}

QString ReadDescription(const QString &drawingPath)
{
    const QString path = BlockSettingsPath(drawingPath);
    if (!files::fileExists(path))
        return {};
    return profile::readString(kSection, kDescription, {}, path);
}

WildcardPattern descriptionPattern(const QString &searchText)
{
    return WildcardPattern(QString(QLatin1Char('*') + searchText.toUpper() + QLatin1Char('*')));
}

bool DescriptionMatches(const QString &drawingPath, const WildcardPattern &pattern)
{
    const QString path = BlockSettingsPath(drawingPath);
    if (!files::fileExists(path))
        return false;
    return pattern.matches(profile::readString(kSection, kDescription, {}, path).toUpper());
}

bool DescriptionMatches(const QString &drawingPath, const QString &searchText)
{
    return DescriptionMatches(drawingPath, descriptionPattern(searchText));
}

QString CurrentBlockSettings::ReadBlockSettings(const QString &drawingPath)
{
    if (std::optional<BlockSettings> stored = loadBlockSettings(drawingPath)) {
        m_value = *std::move(stored);
    } else {
        // A folder that cannot be written leaves the defaults current; the next read tries again.
        m_value = BlockSettings::defaultsFor(drawingPath);
        WriteBlockSettings(drawingPath, m_value);
    }
    return m_value.Description;
}
