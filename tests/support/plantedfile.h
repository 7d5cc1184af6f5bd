// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What another user of a shared library may put where the program reads or writes a file: each is a
// real file-system object, made by the test.
enum class Planted {
    Nothing,
    SmallFile,       // a regular file of a few bytes (`content`)
    LargeSparseFile, // 3 GB that take no room
    LinkToAFile,     // a symbolic link to `target`, which exists
    DanglingLink,    // a symbolic link to `target`, which does not exist (yet)
    Fifo,            // a named pipe with no writer: an ordinary open blocks on it
    LinkToADevice,   // a symbolic link to /dev/zero, which never ends
    Folder,
};

// Makes `what` at `path`; false when it could not.
bool plant(Planted what, const QString &path, const QString &target = {}, const QByteArray &content = {});

// A file's permission bits as the system has them (0640), the link itself for a link.
int unixModeOf(const QString &path);

// A folder in which no file can be created, replaced or removed while this lives, as a read-only
// folder on a file server: read-only for a user; append-only (which holds root back too, where the
// file system has the attribute) for root. `ok` says whether it took.
class FolderLocked
{
public:
    explicit FolderLocked(const QString &folder);
    ~FolderLocked();
    FolderLocked(const FolderLocked &) = delete;
    FolderLocked &operator=(const FolderLocked &) = delete;

    bool ok = false;

private:
    QByteArray m_path;
};

// A folder nobody may list while this lives (mode 0). Root would list it still, so while it lives the
// calling thread, and every thread it starts, gives up the capabilities that let root past file
// permissions. `ok` says whether the folder is unreadable to this thread.
class FolderUnreadable
{
public:
    explicit FolderUnreadable(const QString &folder);
    ~FolderUnreadable();
    FolderUnreadable(const FolderUnreadable &) = delete;
    FolderUnreadable &operator=(const FolderUnreadable &) = delete;

    bool ok = false;

private:
    QByteArray m_path;
    bool m_capabilitiesDropped = false;
};
