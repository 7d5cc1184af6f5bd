// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

#ifndef Q_OS_WIN
#include <sys/types.h>
#endif

// Where a folder's files live, for how a walk reads them: on a local disk a read takes microseconds
// and reading in order is fastest; on a file server each read waits for the server, and reading many
// at once (base/readerpool.h) hides the waits. Any thread.
enum class StorageKind { Local, Remote };

// Linux: the file system's type from statfs (NFS, SMB/CIFS, FUSE such as SSHFS, 9p, AFS, Ceph and the
// like are remote). Windows: a UNC path, or a drive letter mapped to a network share. A path that
// cannot be asked counts as local.
StorageKind storageKindOf(const QString &path);

// Whether a listing of `entries` entries that took `elapsedMs` was far slower than a local disk's: a
// folder reached some other way than the kinds above (a remote mount the check does not know, a
// sleeping disk) is read ahead too.
bool listingWasSlow(double elapsedMs, std::size_t entries);

// TESSARIN_READ_AHEAD=always or never in the environment: the user's choice for a mount the check
// does not know (tests use it to walk both ways). Nothing when it is not set.
std::optional<bool> readAheadChosen();

#ifndef Q_OS_WIN
// Which of a stat's numbers name the same file from one mount of its file system to the next, so that
// a stamp kept in the library cache still matches after a remount or a restart. A local disk's device
// and file numbers do. A network file system's device number is handed out at each mount, while its
// file numbers are the server's. A user-space (FUSE) file system's file numbers are its daemon's, given
// out per mount in the order files are looked up; SSHFS's follow the path (a file replaced under the
// same name keeps its number), so there neither tells anything a path does not.
struct LastingNumbers
{
    bool device = true;
    bool fileId = true;
};
// `descriptor` is open on a file of `device`; its file system is asked (fstatfs) the first time the
// device is met, and remembered for the process. Any thread.
LastingNumbers lastingNumbersOf(dev_t device, int descriptor);
LastingNumbers lastingNumbersOf(dev_t device, const char *path);
// The rule above for a file system type as statfs gives it (f_type).
LastingNumbers lastingNumbersOfType(unsigned long fileSystemType);
#endif
