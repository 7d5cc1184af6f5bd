// SPDX-License-Identifier: GPL-3.0-or-later
#include "storagekind.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QMutex>

#include <sys/stat.h>
#include <sys/vfs.h>

#include <utility>
#include <vector>
#endif

#ifndef Q_OS_WIN
namespace {

constexpr unsigned long kFuse = 0x65735546;

// Magic numbers of the network and user-space file systems, as <linux/magic.h> and the file systems'
// own headers give them (not every one is in the headers Debian installs).
bool isRemoteFileSystem(unsigned long type)
{
    switch (type) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case kFuse:      // FUSE (SSHFS, rclone, gvfs ...)
    case 0x01021997: // 9p (v9fs)
    case 0x5346414F: // AFS
    case 0x6B414653: // kAFS
    case 0x00C36400: // Ceph
    case 0x47504653: // GPFS
    case 0x0BD00BD0: // Lustre
    case 0x564C:     // NCP
    case 0x7461636F: // OCFS2
    case 0x013111A8: // IBRIX
    case 0x19830326: // FhGFS / BeeGFS
        return true;
    default:
        return false;
    }
}

// The first question about a device asks its file system; later ones are a look-up. The answer is
// remembered only when what was asked is on that device (a file reached through a link may not be).
template <typename AskFileSystem>
LastingNumbers rememberedLastingNumbers(dev_t device, AskFileSystem ask)
{
    static QMutex guard;
    static std::vector<std::pair<dev_t, LastingNumbers>> known;
    const QMutexLocker locked(&guard);
    for (const auto &[knownDevice, numbers] : known) {
        if (knownDevice == device)
            return numbers;
    }
    struct statfs info;
    if (!ask(info))
        return {};
    const LastingNumbers numbers = lastingNumbersOfType(static_cast<unsigned long>(info.f_type));
    known.emplace_back(device, numbers);
    return numbers;
}

} // namespace

LastingNumbers lastingNumbersOfType(unsigned long fileSystemType)
{
    return {!isRemoteFileSystem(fileSystemType), fileSystemType != kFuse};
}

LastingNumbers lastingNumbersOf(dev_t device, int descriptor)
{
    return rememberedLastingNumbers(device, [device, descriptor](struct statfs &info) {
        struct stat asked;
        return fstat(descriptor, &asked) == 0 && asked.st_dev == device && fstatfs(descriptor, &info) == 0;
    });
}

LastingNumbers lastingNumbersOf(dev_t device, const char *path)
{
    return rememberedLastingNumbers(device, [device, path](struct statfs &info) {
        struct stat asked;
        return stat(path, &asked) == 0 && asked.st_dev == device && statfs(path, &info) == 0;
    });
}
#endif

StorageKind storageKindOf(const QString &path)
{
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(QDir(path).absolutePath());
    if (native.startsWith(QLatin1String("\\\\")))
        return StorageKind::Remote; // \\server\share, also \\?\UNC\...
    if (native.size() >= 2 && native[1] == u':') {
        const std::wstring root = native.left(2).toStdWString() + L"\\";
        return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE ? StorageKind::Remote : StorageKind::Local;
    }
    return StorageKind::Local;
#else
    struct statfs info;
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return StorageKind::Local;
    return isRemoteFileSystem(static_cast<unsigned long>(info.f_type)) ? StorageKind::Remote : StorageKind::Local;
#endif
}

std::optional<bool> readAheadChosen()
{
    const QByteArray chosen = qgetenv("TESSARIN_READ_AHEAD");
    if (chosen == "always" || chosen == "never")
        return chosen == "always";
    return std::nullopt;
}

bool listingWasSlow(double elapsedMs, std::size_t entries)
{
    // A local listing, even of thousands of entries out of the page cache, takes a few milliseconds
    // at most; one round trip to a server takes a millisecond or more before the first entry.
    constexpr double kLocalMsBase = 5;
    constexpr double kLocalMsPerEntry = 0.01;
    return elapsedMs > kLocalMsBase + kLocalMsPerEntry * double(entries);
}
