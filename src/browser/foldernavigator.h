// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QObject>
#include <QString>

// The main window's current folder, kept here and nowhere else. Asked to go to a folder, it goes there
// and announces it (folderChanged), or changes nothing and answers why not, in the drafter's words.
// The folder list, the drive list, the page, the caption, the folder history and the search window
// follow it. No widgets; user-interface thread.
class FolderNavigator : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QString &folder() const { return m_folder; }

    // Goes to `folder` (made absolute), announcing it even when it is the folder shown, which then
    // is shown afresh; else changes nothing and says why not. The folder opens a library anew.
    Result<> goTo(const QString &folder);
    // The same down the folder list: a folder below the library folder stays in that library.
    Result<> goDown(const QString &folder);
    // The library folder the drafter opened, at or above the folder: writes below it are opened from
    // it (platform/atomicfile.h), so a folder swapped for a link after the walk reached it is refused.
    const QString &libraryRoot() const { return m_libraryRoot; }
    // After `refused` could not be shown: the nearest folder above it that can be, else `fallback`.
    void goNear(const QString &refused, const QString &fallback);

    // The drive shown before the drive list took the focus: where a drive that cannot be shown sends
    // the drive list back.
    void noteDriveBeforeChoice(const QString &drive) { m_previousDrive = drive; }
    const QString &previousDrive() const { return m_previousDrive; }

    // What the drafter is told of a folder that cannot be shown, and `why` (files::checkFolder's words).
    static QString cannotShowMessage(const QString &folder, const QString &why);

Q_SIGNALS:
    void folderChanged(const QString &folder);

private:
    Result<> go(const QString &folder, bool down);

    QString m_folder;
    QString m_libraryRoot;
    QString m_previousDrive;
};
