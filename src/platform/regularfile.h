// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include "platform/folderlisting.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Reading what lies in a library, where anyone may have put anything: only a regular file is read,
// opened without waiting (a FIFO would block the open, a device never end), and small files are read
// only up to a limit, so that no planted file can hang the window or fill the memory.

// Opens `path` for reading when it is a regular file (a link to one is followed); fails, saying why,
// for a missing file, a folder, a FIFO or a device.
Result<> openRegularFile(QFile &file, const QString &path);

struct SmallFileRead
{
    enum class Status { Read, Missing, NotRegular, TooLarge, Failed };
    Status status = Status::Failed;
    QByteArray bytes;
    QString error;   // why not, in words
    FileStamp stamp; // of the file read, from its open handle, where it was wanted
    bool ok() const { return status == Status::Read; }
};

// The whole of a small regular file, at most `limit` bytes of it. Its stamp comes with it where asked
// for (from the stat already made on Linux, one more question on Windows).
enum class StampWanted { No, Yes };
SmallFileRead readSmallFile(const QString &path, qint64 limit, StampWanted stampWanted = StampWanted::No);

// What a profile (INI) file of ours may hold: side files are a few hundred bytes.
inline constexpr qint64 kSmallFileLimit = 1 << 20;
