// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
// Returns false, with the reason in `error` (and the log), and leaves the path as it was, when the
// write cannot be done.
struct AtomicWriteOptions
{
    std::optional<QFileDevice::Permissions> newFilePermissions;
};
bool writeFileAtomically(const QString &filePath, QByteArrayView content, QString *error = nullptr,
                         const AtomicWriteOptions &options = {});

// A crash between the write and the rename leaves the temporary file behind
// ("Chair.DWI.tessarin-a1B2c3", a marker no drafter's file carries). The first write into a folder in
// a run removes those that are older than this; a younger one may be another seat's write under way.
constexpr int kStaleTemporarySeconds = 600;

// Removes the stale temporary files of `folder` as above, never through a link; how many went.
int removeStaleTemporaries(const QString &folder);
