// SPDX-License-Identifier: GPL-3.0-or-later
#include "regularfile.h"

#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <cstring>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString notRegular()
{
    return QStringLiteral("not a regular file");
}

// Why a path could not be opened: whether it was missing, and the words.
struct OpenFailure
{
    bool missing = false;
    bool notRegular = false;
    QString text;
};

bool open(QFile &file, const QString &path, OpenFailure &failure)
{
#ifdef Q_OS_WIN
    // Windows has no FIFOs in folders; devices ("CON") are no files to QFileInfo.
    const QFileInfo info(path);
    if (!info.exists()) {
        failure = {true, false, QStringLiteral("no such file")};
        return false;
    }
    if (!info.isFile()) {
        failure = {false, true, notRegular()};
        return false;
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = {false, false, file.errorString()};
        return false;
    }
    return true;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        failure = {errno == ENOENT, false, QString::fromLocal8Bit(std::strerror(errno))};
        return false;
    }
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        failure = {false, true, notRegular()};
        return false;
    }
    // A regular file never blocks; the flag goes so that reads behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        failure = {false, false, file.errorString()};
        return false;
    }
    return true;
#endif
}

} // namespace

bool openRegularFile(QFile &file, const QString &path, QString *error)
{
    OpenFailure failure;
    if (open(file, path, failure))
        return true;
    if (error)
        *error = failure.text;
    return false;
}

SmallFileRead readSmallFile(const QString &path, qint64 limit)
{
    using Status = SmallFileRead::Status;
    QFile file;
    OpenFailure failure;
    if (!open(file, path, failure))
        return {failure.missing          ? Status::Missing
                    : failure.notRegular ? Status::NotRegular
                                         : Status::Failed,
                {},
                failure.text,
                {}};
    if (file.size() > limit)
        return {Status::TooLarge, {}, QStringLiteral("larger than %1 bytes").arg(limit), {}};
    // A buffer of the file's size, not of the limit: most files read here are far smaller. The size may
    // have grown since: the rest is read too, never more than the limit.
    const qint64 expected = std::clamp<qint64>(file.size(), 0, limit);
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected && bytes.size() <= limit)
        bytes += file.read(limit + 1 - bytes.size());
    if (bytes.size() > limit)
        return {Status::TooLarge, {}, QStringLiteral("larger than %1 bytes").arg(limit), {}};
    if (file.error() != QFileDevice::NoError)
        return {Status::Failed, {}, file.errorString(), {}};
    return {Status::Read, std::move(bytes), {}, openFileStamp(file)};
}
