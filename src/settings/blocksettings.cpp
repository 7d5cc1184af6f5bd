// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettings.h"

#include "formats/profilefile.h"
#include "formats/wildcardpattern.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "platform/regularfile.h"
#include "settings/settingsrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>
#include <vector>

namespace {

// A hand-edited switch that is not a whole number reads as 0.
qint16 switchValue(const QString &text)
{
    bool ok = false;
    const short value = text.toShort(&ok);
    return ok ? value : 0;
}

// The side file when one exists, under the formed name or one differing only in case; else empty.
QString existingSideFile(const QString &drawingPath)
{
    return files::existingFileIgnoringCase(formedBlockSettingsPath(drawingPath));
}

// The stored description (cut like every read), or nothing without a side file.
std::optional<QString> storedDescription(const QString &drawingPath)
{
    const QString path = existingSideFile(drawingPath);
    if (path.isEmpty())
        return std::nullopt;
    return readDescriptionFile(path);
}

} // namespace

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

std::optional<QString> readDescriptionFile(const QString &sideFilePath)
{
    if (!files::fileExists(sideFilePath))
        return std::nullopt;
    return readListedDescriptionFile(sideFilePath);
}

std::optional<QString> readListedDescriptionFile(const QString &sideFilePath)
{
    SmallFileRead read = readSmallFile(sideFilePath, kSmallFileLimit);
    if (!read.ok())
        return std::nullopt;
    return ProfileDocument::fromBytes(std::move(read.bytes))
        .readString(kBlockSettingsSection, kBlockSettingsKeys[0], {});
}

BlockSettings BlockSettings::defaultsFor(const QString &drawingPath)
{
    BlockSettings settings;
    settings.description = files::fileNameOf(drawingPath);
    return settings;
}

QString formedBlockSettingsPath(const QString &drawingPath)
{
    return drawingPath.left(std::max<qsizetype>(0, drawingPath.size() - 4)) + QStringLiteral(".DWI");
}

SideFileIndex::SideFileIndex(const QString &folder)
    : SideFileIndex(folder, QDir(folder).entryList({QStringLiteral("*.dwi")}, QDir::Files, QDir::Name))
{ }

SideFileIndex::SideFileIndex(const QString &folder, const QStringList &fileNames)
    : m_folder(folderOf(files::joinPath(folder, QStringLiteral("x"))))
{
    for (const QString &name : fileNames) {
        if (!name.endsWith(QLatin1String(".dwi"), Qt::CaseInsensitive))
            continue;
        m_names.insert(name);
        const QString lower = name.toLower();
        if (!m_firstByLowerName.contains(lower))
            m_firstByLowerName.insert(lower, name);
    }
}

QString SideFileIndex::folderOf(const QString &drawingPath)
{
    return drawingPath.left(drawingPath.size() - files::fileNameOf(drawingPath).size());
}

QString SideFileIndex::sideFileOf(const QString &drawingPath) const
{
    const QString formed = files::fileNameOf(formedBlockSettingsPath(drawingPath));
    if (m_names.contains(formed))
        return m_folder + formed;
    const QString lower = formed.toLower();
    if (m_names.contains(lower))
        return m_folder + lower;
    const auto other = m_firstByLowerName.constFind(lower);
    return other == m_firstByLowerName.constEnd() ? QString() : m_folder + *other;
}

QString blockSettingsPath(const QString &drawingPath)
{
    const QString existing = existingSideFile(drawingPath);
    return existing.isEmpty() ? formedBlockSettingsPath(drawingPath) : existing;
}

std::optional<BlockSettings> loadBlockSettings(const QString &drawingPath)
{
    return readStoredBlockSettings(drawingPath).settings;
}

StoredBlockSettings readStoredBlockSettings(const QString &drawingPath)
{
    // Something at the formed name that is no ordinary file (a FIFO, a link to a device) is the side
    // file all the same: it is never passed over for a missing one.
    QString path = formedBlockSettingsPath(drawingPath);
    const QFileInfo formed(path);
    if (!formed.exists() && !formed.isSymLink()) {
        path = existingSideFile(drawingPath);
        if (path.isEmpty())
            return {};
    }
    SmallFileRead bytes = readSmallFile(path, kSmallFileLimit);
    if (bytes.status == SmallFileRead::Status::Missing)
        return {}; // gone since
    if (!bytes.ok())
        return {std::nullopt, QStringLiteral("%1 cannot be read: %2").arg(files::nativePath(path), bytes.error)};
    const ProfileDocument file = ProfileDocument::fromBytes(std::move(bytes.bytes));
    const BlockSettings defaults = BlockSettings::defaultsFor(drawingPath);
    const auto read = [&file](QStringView key, const QString &defaultValue) {
        return file.readString(kBlockSettingsSection, key, defaultValue);
    };
    const QString zero = QStringLiteral("0");
    BlockSettings settings;
    settings.description = read(kBlockSettingsKeys[0], defaults.description);
    settings.scale = switchValue(read(kBlockSettingsKeys[1], zero));
    settings.explode = switchValue(read(kBlockSettingsKeys[2], zero));
    settings.layer = read(kBlockSettingsKeys[3], {});
    settings.color = read(kBlockSettingsKeys[4], defaults.color);
    settings.command = read(kBlockSettingsKeys[5], {});
    settings.xrefAttach = switchValue(read(kBlockSettingsKeys[6], zero));
    return {settings, {}};
}

bool writeBlockSettings(const QString &drawingPath, const BlockSettings &settings, QString *error)
{
    const QString sideFile = blockSettingsPath(drawingPath);
    const bool written
        = profile::writeStrings(kBlockSettingsSection, blockSettingsKeyValues(settings), sideFile, error);
    if (!written)
        qCWarning(lcSettings).noquote() << "the block settings of" << drawingPath << "were not saved in" << sideFile;
    return written;
}

std::optional<QString> blockSettingsRefusal(const QString &drawingPath, const BlockSettings &edited,
                                            const BlockSettings &asRead)
{
    if (!files::fileExists(drawingPath))
        return drawingGoneMessage(drawingPath);
    const auto before = blockSettingsKeyValues(asRead);
    const auto after = blockSettingsKeyValues(edited);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].second == before[i].second)
            continue;
        if (std::optional<QString> refused = settingsrules::refusal(after[i].first, after[i].second))
            return refused;
    }
    return std::nullopt;
}

std::optional<QString> saveEditedBlockSettings(const QString &drawingPath, const BlockSettings &edited,
                                               const BlockSettings &asRead)
{
    if (std::optional<QString> refused = blockSettingsRefusal(drawingPath, edited, asRead))
        return refused;
    QString error;
    if (writeBlockSettings(drawingPath, edited, &error))
        return std::nullopt;
    return QStringLiteral("The settings of %1 could not be saved in %2: %3")
        .arg(files::nativePath(drawingPath), files::nativePath(blockSettingsPath(drawingPath)), error);
}

QString drawingGoneMessage(const QString &drawingPath)
{
    return QStringLiteral("%1 is no longer there: it was moved, renamed or deleted.")
        .arg(files::nativePath(drawingPath));
}

QString readDescription(const QString &drawingPath)
{
    return storedDescription(drawingPath).value_or(QString());
}

WildcardPattern descriptionPattern(const QString &searchText)
{
    return WildcardPattern(QString(QLatin1Char('*') + searchText.toUpper() + QLatin1Char('*')));
}

bool descriptionMatches(const QString &drawingPath, const WildcardPattern &pattern)
{
    const std::optional<QString> description = storedDescription(drawingPath);
    return description && pattern.matches(description->toUpper());
}

bool descriptionMatches(const QString &drawingPath, const QString &searchText)
{
    return descriptionMatches(drawingPath, descriptionPattern(searchText));
}

QString CurrentBlockSettings::load(const QString &drawingPath)
{
    StoredBlockSettings stored = readStoredBlockSettings(drawingPath);
    m_problem = stored.problem;
    if (stored.settings) {
        m_value = *std::move(stored.settings);
    } else if (!m_problem.isEmpty()) {
        m_value = BlockSettings::defaultsFor(drawingPath);
    } else {
        // A folder that cannot be written leaves the defaults current; the next read tries again. A
        // drawing that is gone (another seat moved it) gets no side file of its own.
        m_value = BlockSettings::defaultsFor(drawingPath);
        if (files::fileExists(drawingPath))
            writeBlockSettings(drawingPath, m_value);
    }
    return m_value.description;
}
