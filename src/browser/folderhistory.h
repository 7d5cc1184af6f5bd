// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The folders a drafter goes back to: favourites, chosen by hand, and the last ten folders shown, most
// recent first. Kept in the user's settings (section [Folders] of the user's Tessarin.ini), never in
// the program folder or a library. Every change is made to the lists as stored at that moment, under a
// lock, so that several instances of one user add to each other's lists rather than undo them, and a
// file is always written whole. No widgets; user-interface thread.
class FolderHistory
{
public:
    static constexpr int kRecentFolders = 10;

    // The user's own settings file; tests hand in another.
    explicit FolderHistory(QString settingsFile = defaultSettingsFile());
    static QString defaultSettingsFile();

    // As stored now, folders in Qt's form.
    QStringList favourites() const;
    QStringList recent() const;

    void addFavourite(const QString &folder);
    void removeFavourite(const QString &folder);
    // A folder was shown: it moves to the front of the recent folders.
    void noteShown(const QString &folder);

private:
    void change(const QString &key, const std::function<void(QStringList &)> &edit);

    QString m_settingsFile;
};
