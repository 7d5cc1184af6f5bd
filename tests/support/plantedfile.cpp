// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

bool plant(Planted what, const QString &path, const QString &target, const QByteArray &content)
{
    switch (what) {
    case Planted::Nothing:
        return !QFileInfo::exists(path);
    case Planted::SmallFile: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    }
    case Planted::LargeSparseFile: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(qint64(3) << 30);
    }
    case Planted::LinkToAFile:
    case Planted::DanglingLink:
        return QFile::link(target, path);
    case Planted::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
    case Planted::LinkToADevice:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Planted::Folder:
        return QDir().mkpath(path);
    }
    return false;
}

namespace {

bool setAppendOnly(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

FolderLocked::FolderLocked(const QString &folder)
    : m_path(QFile::encodeName(folder))
{
    ok = ::geteuid() == 0 ? setAppendOnly(m_path, true) : ::chmod(m_path.constData(), 0500) == 0;
}

FolderLocked::~FolderLocked()
{
    if (::geteuid() == 0)
        setAppendOnly(m_path, false);
    else
        ::chmod(m_path.constData(), 0700);
}

namespace {

// The raw system calls: libcap is one more package for two calls.
constexpr unsigned kPastPermissions = (1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH);

bool setPastPermissions(bool allowed)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    data[0].effective
        = allowed ? data[0].effective | (data[0].permitted & kPastPermissions) : data[0].effective & ~kPastPermissions;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

FolderUnreadable::FolderUnreadable(const QString &folder)
    : m_path(QFile::encodeName(folder))
{
    if (::chmod(m_path.constData(), 0) != 0)
        return;
    m_capabilitiesDropped = ::geteuid() == 0 && setPastPermissions(false);
    // Not access(): for root it checks with every capability root was permitted.
    DIR *listing = ::opendir(m_path.constData());
    ok = listing == nullptr;
    if (listing)
        ::closedir(listing);
}

FolderUnreadable::~FolderUnreadable()
{
    if (m_capabilitiesDropped)
        setPastPermissions(true);
    ::chmod(m_path.constData(), 0700);
}

int unixModeOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return int(status.st_mode & 07777);
}
