// SPDX-License-Identifier: GPL-3.0-or-later
#include "sidefile.h"

#include "base/logging.h"
#include "formats/lettercase.h"
#include "platform/atomicfile.h"
#include "platform/files.h"
#include "platform/regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringBuilder>

#include <utility>

namespace {

// Who can change a side file the drafter may not: `owner` (where the system names one; `whose` says
// whose owner that is) or the one who keeps the library.
QString whomToAsk(const QString &owner, const QString &whose)
{
    if (owner.isEmpty())
        return QStringLiteral("; ask your CAD manager to let you change it");
    return QStringLiteral(" (%1: %2); ask %2 or your CAD manager to let you change it").arg(whose, owner);
}

// A hand-edited switch that is not a whole number reads as 0.
qint16 switchValue(const QString &text)
{
    bool ok = false;
    const short value = text.toShort(&ok);
    return ok ? value : 0;
}

// The settings a side file's contents hold, with the defaults for the keys it lacks.
BlockSettings settingsIn(const ProfileDocument &document, const QString &drawingPath)
{
    const BlockSettings defaults = BlockSettings::defaultsFor(drawingPath);
    const auto read = [&document](QStringView key, const QString &defaultValue) {
        return document.readString(kBlockSettingsSection, key, defaultValue);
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
    return settings;
}

} // namespace

QString SideFile::formedPath(const QString &drawingPath)
{
    return drawingPath.left(std::max<qsizetype>(0, drawingPath.size() - 4)) + QStringLiteral(".DWI");
}

QString SideFile::pathOf(const QString &drawingPath)
{
    const QString formed = formedPath(drawingPath);
    const QString existing = files::existingFileIgnoringCase(formed);
    return existing.isEmpty() ? formed : existing;
}

std::optional<QString> SideFile::storedDescription(const QString &drawingPath)
{
    const QString path = files::existingFileIgnoringCase(formedPath(drawingPath));
    if (path.isEmpty() || !files::fileExists(path))
        return std::nullopt;
    return listedDescription(path);
}

std::optional<QString> SideFile::listedDescription(const QString &sideFilePath)
{
    SmallFileRead read = readSmallFile(sideFilePath, kSmallFileLimit);
    if (!read.ok())
        return std::nullopt;
    return ProfileDocument::fromBytes(std::move(read.bytes))
        .readString(kBlockSettingsSection, kBlockSettingsKeys[0], {});
}

QString spelledTwiceProblem(const QString &drawingPath, const QStringList &spellings)
{
    return QStringLiteral("%1 has %2 side files, %3, and which one is its own cannot be told, so neither is "
                          "used. Remove or rename the one that does not belong to it, or ask your CAD manager.")
        .arg(files::nativePath(drawingPath), QString::number(spellings.size()), spellings.join(QStringLiteral(", ")));
}

SideFile SideFile::read(const QString &drawingPath, const SideFileIndex *index)
{
    SideFile sideFile;
    sideFile.m_drawing = drawingPath;
    const QString formed = formedPath(drawingPath);
    const QStringList spellings = index && index->folder() == SideFileIndex::folderOf(drawingPath)
        ? index->spellingsOf(files::fileNameOf(drawingPath))
        : files::caseSpellings(formed);
    if (spellings.size() > 1) {
        sideFile.m_path = formed;
        sideFile.m_spelledTwice = true;
        sideFile.m_problem = spelledTwiceProblem(drawingPath, spellings);
        return sideFile;
    }
    // Under the formed name, as nearly every side file is, one open finds, stamps and reads it.
    if (sideFile.readAt(formed))
        return sideFile;
    const QString other
        = spellings.isEmpty() ? QString() : files::joinPath(QFileInfo(formed).path(), spellings.first());
    if (other.isEmpty() || other == formed || !sideFile.readAt(other))
        sideFile.m_path = formed;
    return sideFile;
}

SideFile SideFile::reread() const
{
    SideFile again;
    again.m_drawing = m_drawing;
    if (!m_spelledTwice && !m_path.isEmpty() && again.readAt(m_path))
        return again;
    return read(m_drawing);
}

bool SideFile::readAt(const QString &path)
{
    SmallFileRead bytes = readSmallFile(path, kSmallFileLimit, StampWanted::Yes);
    if (bytes.status == SmallFileRead::Status::Missing)
        return false;
    m_path = path;
    if (!bytes.ok()) {
        // Something at the side file's place that is no ordinary file (a FIFO, a link to a device) is
        // the side file all the same: it is never passed over for a missing one.
        m_problem = QStringLiteral("%1 cannot be read: %2").arg(files::nativePath(path), bytes.error);
        return true;
    }
    m_stamp = bytes.stamp;
    m_document = ProfileDocument::fromBytes(std::move(bytes.bytes));
    m_settings = settingsIn(m_document, m_drawing);
    return true;
}

Result<> SideFile::write(const std::vector<std::pair<QString, QString>> &keyValues)
{
    if (!m_problem.isEmpty())
        return failure(m_problem);
    const ProfileDocument asRead = m_document;
    const bool made = !m_settings;
    if (made) {
        // Every key, in file order, with the defaults for those not given.
        for (const auto &[key, value] : blockSettingsKeyValues(BlockSettings::defaultsFor(m_drawing)))
            m_document.setValue(kBlockSettingsSection, key, value);
    }
    bool changed = made;
    for (const auto &[key, value] : keyValues)
        changed |= m_document.setValue(kBlockSettingsSection, key, value);
    if (!changed)
        return {};
    // A side file without a write bit is kept as its owner made it, whoever runs the program: Windows
    // refuses to replace a read-only file even for an administrator, and so does this, as root too.
    if (!made) {
        const QFileInfo file(m_path);
        constexpr QFileDevice::Permissions anyWrite
            = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!(file.permissions() & anyWrite)) {
            m_document = asRead;
            return failure(QStringLiteral("it is read-only") + whomToAsk(file.owner(), QStringLiteral("its owner")));
        }
    }
    if (const Result<> written = writeFileAtomically(m_path, m_document.bytes()); !written) {
        qCWarning(lcSettings).noquote() << "the block settings were not saved in" << m_path;
        m_document = asRead;
        // A side file is written as a new file beside it: a folder the drafter may not write is the
        // usual reason (a share's rights, an immutable folder, a full disk: the system's words say
        // which), and the folder's owner is whom to ask.
        return failure(written.error()
                       + whomToAsk(QFileInfo(QFileInfo(m_path).path()).owner(), QStringLiteral("the folder's owner")));
    }
    m_settings = settingsIn(m_document, m_drawing);
    m_stamp = {};
    return {};
}

Result<> SideFile::write(const BlockSettings &settings)
{
    return write(blockSettingsKeyValues(settings));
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
    QStringList &spellings = m_sharedSpellings[lower];
    if (spellings.isEmpty())
        spellings << *first;
    spellings << name;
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
    if (first == m_firstByLowerName.constEnd() || m_sharedSpellings.contains(lower))
        return {};
    return *first; // its one spelling
}

QStringList SideFileIndex::spellingsOf(QStringView drawingName) const
{
    const QString lower
        = lowerCase(drawingName.first(std::max<qsizetype>(0, drawingName.size() - 4)) % QLatin1String(".DWI"));
    if (const auto shared = m_sharedSpellings.constFind(lower); shared != m_sharedSpellings.constEnd())
        return *shared;
    const auto first = m_firstByLowerName.constFind(lower);
    return first == m_firstByLowerName.constEnd() ? QStringList() : QStringList{*first};
}
