// SPDX-License-Identifier: GPL-3.0-or-later
#include "privatefolder.h"

#include "base/logging.h"
#include "platform/cachefolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
bool isPrivateFolder(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 077) == 0;
}
#endif

} // namespace

bool ensurePrivateFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
#ifdef Q_OS_WIN
    return QDir().mkpath(folder);
#else
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status = {};
    // Our own folder with too open a mode (an older release made it so) is closed; anyone else's stays
    // theirs.
    if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & 077) != 0)
        ::chmod(path.constData(), 0700);
    if (isPrivateFolder(path))
        return true;
    qCWarning(lcPlatform).noquote() << "not used:" << folder << "is not a folder of this user's alone";
    return false;
#endif
}

QString privateRuntimeFolder()
{
#ifdef Q_OS_WIN
    return QDir::tempPath();
#else
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(QFile::encodeName(runtime)))
        return QDir::cleanPath(runtime);
    const QString cache = userCacheFolder();
    if (cache.isEmpty() || !ensurePrivateFolder(cache))
        return {};
    const QString folder = cache + QStringLiteral("/runtime");
    return ensurePrivateFolder(folder) ? folder : QString();
#endif
}
