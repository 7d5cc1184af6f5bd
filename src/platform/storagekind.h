// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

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
