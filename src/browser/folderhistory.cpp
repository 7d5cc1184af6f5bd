// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderhistory.h"

#include "platform/usersettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace {

const QString kFavourites = QStringLiteral("Folders/Favourites");
const QString kRecent = QStringLiteral("Folders/Recent");
// A lock of its own: QSettings keeps "<file>.lock" for itself while it writes.
const QString kLockSuffix = QStringLiteral(".folders-lock");
constexpr int kLockWaitMs = 5000;

QString normalized(const QString &folder)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(folder));
}

bool sameFolder(const QString &a, const QString &b)
{
#ifdef Q_OS_WIN
    return a.compare(b, Qt::CaseInsensitive) == 0;
#else
    return a == b;
#endif
}

void removeFolder(QStringList &folders, const QString &folder)
{
    folders.removeIf([&folder](const QString &listed) { return sameFolder(listed, folder); });
}

} // namespace

FolderHistory::FolderHistory(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{ }

QString FolderHistory::defaultSettingsFile()
{
    return userSettings()->fileName();
}

QStringList FolderHistory::favourites() const
{
    return QSettings(m_settingsFile, QSettings::IniFormat).value(kFavourites).toStringList();
}

QStringList FolderHistory::recent() const
{
    return QSettings(m_settingsFile, QSettings::IniFormat).value(kRecent).toStringList();
}

void FolderHistory::change(const QString &key, const std::function<void(QStringList &)> &edit)
{
    QDir().mkpath(QFileInfo(m_settingsFile).path());
    QLockFile lock(m_settingsFile + kLockSuffix);
    // A change goes in even when another instance holds the lock too long: losing it would be worse.
    lock.tryLock(kLockWaitMs);
    QSettings settings(m_settingsFile, QSettings::IniFormat);
    QStringList folders = settings.value(key).toStringList();
    edit(folders);
    settings.setValue(key, folders);
    settings.sync();
}

void FolderHistory::addFavourite(const QString &folder)
{
    const QString added = normalized(folder);
    change(kFavourites, [&added](QStringList &favourites) {
        removeFolder(favourites, added);
        favourites << added;
    });
}

void FolderHistory::removeFavourite(const QString &folder)
{
    const QString removed = normalized(folder);
    change(kFavourites, [&removed](QStringList &favourites) { removeFolder(favourites, removed); });
}

void FolderHistory::noteShown(const QString &folder)
{
    const QString shown = normalized(folder);
    change(kRecent, [&shown](QStringList &recent) {
        removeFolder(recent, shown);
        recent.prepend(shown);
        while (recent.size() > kRecentFolders)
            recent.removeLast();
    });
}
