// SPDX-License-Identifier: GPL-3.0-or-later
#include "regularfile.h"

#include <QFileInfo>
#include <QScopeGuard>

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

Result<> openRegularFile(QFile &file, const QString &path)
{
    OpenFailure failed;
    if (open(file, path, failed))
        return {};
    return failure(failed.text);
}

SmallFileRead readSmallFile(const QString &path, qint64 limit, StampWanted stampWanted)
{
    using Status = SmallFileRead::Status;
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(limit);
#ifdef Q_OS_WIN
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
        return {Status::TooLarge, {}, tooLarge, {}};
    // A buffer of the file's size, not of the limit: most files read here are far smaller. The size may
    // have grown since: the rest is read too, never more than the limit.
    const qint64 expected = std::clamp<qint64>(file.size(), 0, limit);
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected && bytes.size() <= limit)
        bytes += file.read(limit + 1 - bytes.size());
    if (bytes.size() > limit)
        return {Status::TooLarge, {}, tooLarge, {}};
    if (file.error() != QFileDevice::NoError)
        return {Status::Failed, {}, file.errorString(), {}};
    return {Status::Read, std::move(bytes), {}, stampWanted == StampWanted::Yes ? openFileStamp(file) : FileStamp()};
#else
    // The system's calls alone, as few as grep makes: a search reads tens of thousands of these, and
    // every call is a trip to the server on a share. Open, one stat (the kind, the size and the stamp
    // at once), the read, close. A regular file never blocks, O_NONBLOCK or not.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return {
            errno == ENOENT ? Status::Missing : Status::Failed, {}, QString::fromLocal8Bit(std::strerror(errno)), {}};
    }
    const auto closed = qScopeGuard([fd] { ::close(fd); });
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return {Status::NotRegular, {}, notRegular(), {}};
    if (status.st_size > limit)
        return {Status::TooLarge, {}, tooLarge, {}};
    // A buffer of the file's size, not of the limit: most files read here are far smaller. The size may
    // have grown since: the rest is read too, never more than the limit.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > limit)
                return {Status::TooLarge, {}, tooLarge, {}};
            bytes.resize(std::min<qsizetype>(qsizetype(limit) + 1, bytes.size() * 2));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, std::size_t(bytes.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Status::Failed, {}, QString::fromLocal8Bit(std::strerror(errno)), {}};
        if (got == 0)
            break;
        filled += got;
        // A short read of a regular file is its end: no second call to hear so.
        if (filled < bytes.size() && filled >= status.st_size)
            break;
    }
    if (filled > limit)
        return {Status::TooLarge, {}, tooLarge, {}};
    bytes.truncate(filled);
    return {
        Status::Read, std::move(bytes), {}, stampWanted == StampWanted::Yes ? fileStampOf(status, fd) : FileStamp()};
#endif
}
