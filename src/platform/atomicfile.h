// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

#include <optional>

// Replaces a file's whole content atomically: a new temporary file in the same folder, then a rename
// over the path as named. A crash leaves either the old or the new content, never half.
//
// A library is a folder others can write to, so the path is never followed: a symbolic link, a
// folder, a FIFO or a device at the path is refused, never written through, and the rename replaces
// the name itself. An existing file keeps the read and write bits of its permissions; a new one gets
// those of `newFilePermissions`, or the usual ones for a new file. What we write is data: execute,
// set-user-ID, set-group-ID and sticky bits are never given, whoever set them on the old file.
//
// Nor is a folder on the way followed: the file's folder is opened from a root, the innermost
// WriteRoot of this thread when the file lies below it, else the file's own folder, and every folder
// between the two is opened without following a link, so a folder swapped for a link after a walk
// found the file refuses the write instead of leading it out of the library. The temporary file and
// the rename go through that open folder.
//
// Fails, with the reason (also logged), and leaves the path as it was, when the write cannot be done.
struct AtomicWriteOptions
{
    std::optional<QFileDevice::Permissions> newFilePermissions;
};
Result<> writeFileAtomically(const QString &filePath, QByteArrayView content, const AtomicWriteOptions &options = {});

// A crash between the write and the rename leaves the temporary file behind
// (".tessarin-a1B2c3d4E5f6", a marker no drafter's file carries; earlier versions left
// "Chair.DWI.tessarin-a1B2c3"). The first write into a folder in
// a run removes those that are older than this; a younger one may be another seat's write under way.
constexpr int kStaleTemporarySeconds = 600;

// Removes the stale temporary files of `folder` as above, never through a link; how many went.
int removeStaleTemporaries(const QString &folder);

// While it lives, writes on this thread into files below `root` open their folders from `root` as
// above, and writes elsewhere are refused: a command given a folder (the tool's catalog or settings
// over a tree) writes below it and nowhere else. The root itself is taken as given, links in its own
// path followed: the user named it. The writes happen deep in the catalog and settings code, while the
// root is the command's, so it is a scope rather than an argument every writer passes on. Nests; the
// innermost counts.
class WriteRoot;

// The folder writes into `folder` on this thread are confined to: the innermost WriteRoot holding it,
// else `folder` itself. What a command may copy into it comes from inside it (files::linksOutside).
QString writeRootOf(const QString &folder);

class WriteRoot
{
public:
    explicit WriteRoot(const QString &root);
    ~WriteRoot();
    WriteRoot(const WriteRoot &) = delete;
    WriteRoot &operator=(const WriteRoot &) = delete;

private:
    QString m_root;
    const QString *m_outerRoot;
};
