// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettings.h"

#include "base/logging.h"
#include "formats/lettercase.h"
#include "formats/profilefile.h"
#include "formats/wildcardpattern.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/regularfile.h"
#include "settings/settingsrules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>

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
    for (const QString &name : fileNames)
        add(name);
}

SideFileIndex::SideFileIndex(const QString &folder, const std::vector<FolderEntry> &files)
    : m_folder(folderOf(files::joinPath(folder, QStringLiteral("x"))))
{
    for (const FolderEntry &file : files)
        add(file.name);
}

void SideFileIndex::add(const QString &name)
{
    if (!nameEndsWith(name, QLatin1StringView(".dwi")))
        return;
    const QString lower = lowerCase(name);
    const auto first = m_firstByLowerName.constFind(lower);
    if (first == m_firstByLowerName.constEnd()) {
        m_firstByLowerName.insert(lower, name);
        return;
    }
    m_sharedSpellings.insert(*first);
    m_sharedSpellings.insert(name);
}

QString SideFileIndex::folderOf(const QString &drawingPath)
{
    return drawingPath.left(drawingPath.size() - files::fileNameOf(drawingPath).size());
}

QString SideFileIndex::sideFileOf(const QString &drawingPath) const
{
    const QString name = sideFileNameOf(files::fileNameOf(drawingPath));
    return name.isEmpty() ? QString() : m_folder + name;
}

QString SideFileIndex::sideFileNameOf(QStringView drawingName) const
{
    const QString formed = drawingName.first(std::max<qsizetype>(0, drawingName.size() - 4)) % QLatin1String(".DWI");
    const QString lower = lowerCase(formed);
    const auto first = m_firstByLowerName.constFind(lower);
    if (first == m_firstByLowerName.constEnd())
        return {};
    if (!m_sharedSpellings.contains(*first))
        return *first; // its one spelling
    if (m_sharedSpellings.contains(formed))
        return formed;
    return m_sharedSpellings.contains(lower) ? lower : *first;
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

namespace {

// Reads the side file at `path` into `stored`; false when nothing is there (any more).
bool readSideFile(const QString &drawingPath, const QString &path, StoredBlockSettings &stored)
{
    SmallFileRead bytes = readSmallFile(path, kSmallFileLimit, StampWanted::Yes);
    if (bytes.status == SmallFileRead::Status::Missing)
        return false;
    stored.sideFile = path;
    if (!bytes.ok()) {
        // Something at the side file's place that is no ordinary file (a FIFO, a link to a device) is
        // the side file all the same: it is never passed over for a missing one.
        stored.problem = QStringLiteral("%1 cannot be read: %2").arg(files::nativePath(path), bytes.error);
        return true;
    }
    stored.stamp = bytes.stamp;
    stored.document = ProfileDocument::fromBytes(std::move(bytes.bytes));
    const BlockSettings defaults = BlockSettings::defaultsFor(drawingPath);
    const auto read = [&stored](QStringView key, const QString &defaultValue) {
        return stored.document.readString(kBlockSettingsSection, key, defaultValue);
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
    stored.settings = std::move(settings);
    return true;
}

} // namespace

StoredBlockSettings readStoredBlockSettings(const QString &drawingPath)
{
    // The open is the look-up: under the formed name, as nearly every side file is, one trip to the
    // file system finds, stamps and reads it. Only then is another spelling looked for.
    StoredBlockSettings stored;
    const QString formed = formedBlockSettingsPath(drawingPath);
    if (readSideFile(drawingPath, formed, stored))
        return stored;
    const QString other = files::otherCaseSpelling(formed);
    if (other.isEmpty() || !readSideFile(drawingPath, other, stored))
        stored.sideFile = formed;
    return stored;
}

StoredBlockSettings rereadStoredBlockSettings(const QString &drawingPath, const QString &sideFile)
{
    StoredBlockSettings stored;
    if (!sideFile.isEmpty() && readSideFile(drawingPath, sideFile, stored))
        return stored;
    return readStoredBlockSettings(drawingPath);
}

bool writeStoredBlockSettings(StoredBlockSettings &stored, const std::vector<std::pair<QString, QString>> &keyValues,
                              QString *error)
{
    if (!stored.problem.isEmpty()) {
        if (error)
            *error = stored.problem;
        return false;
    }
    bool changed = !stored.settings; // a missing side file is made
    for (const auto &[key, value] : keyValues)
        changed |= stored.document.setValue(kBlockSettingsSection, key, value);
    if (!changed)
        return true;
    if (!writeFileAtomically(stored.sideFile, stored.document.bytes(), error)) {
        qCWarning(lcSettings).noquote() << "the block settings were not saved in" << stored.sideFile;
        return false;
    }
    return true;
}

bool writeBlockSettings(const QString &drawingPath, const BlockSettings &settings, QString *error)
{
    StoredBlockSettings stored = readStoredBlockSettings(drawingPath);
    return writeStoredBlockSettings(stored, blockSettingsKeyValues(settings), error);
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

std::optional<QString> saveEditedBlockSettings(const QString &drawingPath, StoredBlockSettings &stored,
                                               const BlockSettings &edited)
{
    QString error;
    if (writeStoredBlockSettings(stored, blockSettingsKeyValues(edited), &error))
        return std::nullopt;
    return QStringLiteral("The settings of %1 could not be saved in %2: %3")
        .arg(files::nativePath(drawingPath), files::nativePath(stored.sideFile), error);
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

const BlockSettings &CurrentBlockSettings::readOrCreate(const QString &drawingPath)
{
    // The record just read for this drawing (the selection's, before a double-click) stands while the
    // side file's stamp says nobody wrote it since: one look instead of a read.
    if (m_drawing == drawingPath && m_stored.stamp.isValid() && fileStamp(m_stored.sideFile) == m_stored.stamp)
        return m_value;
    m_stored = m_drawing == drawingPath ? rereadStoredBlockSettings(drawingPath, m_stored.sideFile)
                                        : readStoredBlockSettings(drawingPath);
    m_drawing = drawingPath;
    if (m_stored.settings) {
        m_value = *m_stored.settings;
    } else {
        // A side file that cannot be read leaves the defaults current and is never replaced. A folder
        // that cannot be written leaves them current too; the next read tries again. A drawing that is
        // gone (another seat moved it) gets no side file of its own.
        m_value = BlockSettings::defaultsFor(drawingPath);
        if (m_stored.problem.isEmpty() && files::fileExists(drawingPath)
            && writeStoredBlockSettings(m_stored, blockSettingsKeyValues(m_value))) {
            m_stored.settings = m_value;
            m_stored.stamp = fileStamp(m_stored.sideFile);
        }
    }
    return m_value;
}
