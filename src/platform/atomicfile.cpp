// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicfile.h"

#include "platform/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// QSaveFile would do most of this, but it writes through a symbolic link to its target.

namespace {

constexpr int kNameAttempts = 100;

// Marks our temporary files: no drafter's own file is named so, and only these are ever swept.
constexpr QLatin1StringView kTemporaryMarker{".tessarin-"};
constexpr int kTemporarySuffixLength = 6;

// "Chair.DWI.tessarin-a1B2c3": beside the file, so the rename stays on its volume.
QString temporaryNameFor(const QString &filePath)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = filePath + kTemporaryMarker;
    for (int i = 0; i < kTemporarySuffixLength; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

QString notARegularFile()
{
    return QStringLiteral("not a regular file (a link, a folder or a device is at its place)");
}

#ifdef Q_OS_WIN

QString systemError(DWORD code)
{
    return qt_error_string(int(code));
}

bool write(const QString &filePath, QByteArrayView content, QString &error, const AtomicWriteOptions &)
{
    const std::wstring target = QDir::toNativeSeparators(filePath).toStdWString();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
            error = notARegularFile();
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            error = systemError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = QDir::toNativeSeparators(temporaryNameFor(filePath)).toStdWString();
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            error = systemError(GetLastError());
            return false;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = systemError(ERROR_FILE_EXISTS);
        return false;
    }
    const char *data = content.data();
    qsizetype left = content.size();
    bool written = true;
    while (written && left > 0) {
        DWORD done = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 24));
        written = WriteFile(handle, data, chunk, &done, nullptr) && done == chunk;
        data += done;
        left -= done;
    }
    written = written && FlushFileBuffers(handle);
    if (!written)
        error = systemError(GetLastError());
    CloseHandle(handle);
    if (written
        && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = systemError(GetLastError());
        written = false;
    }
    if (!written)
        DeleteFileW(temporary.c_str());
    return written;
}

#else

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What we write is data: a side file, a profile, a page, a bitmap. The old file's execute,
// set-user-ID, set-group-ID and sticky bits are another user's choice and never carried over, or a
// planted program would come back from our write as a program of ours.
constexpr mode_t kDataBits = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

mode_t unixMode(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

bool write(const QString &filePath, QByteArrayView content, QString &error, const AtomicWriteOptions &options)
{
    const QByteArray target = QFile::encodeName(filePath);
    // The mode to give the new file; none: what a new file gets (0666 less the umask).
    std::optional<mode_t> mode;
    struct stat existing = {};
    if (::lstat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            error = notARegularFile();
            return false;
        }
        if (::access(target.constData(), W_OK) != 0) {
            error = systemError(errno);
            return false;
        }
        mode = existing.st_mode & kDataBits;
    } else if (errno != ENOENT) {
        error = systemError(errno);
        return false;
    } else if (options.newFilePermissions) {
        mode = unixMode(*options.newFilePermissions) & kDataBits;
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryNameFor(filePath));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST) {
            error = systemError(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = systemError(EEXIST);
        return false;
    }
    const char *data = content.data();
    qsizetype left = content.size();
    int failure = 0;
    while (!failure && left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            failure = done < 0 ? errno : EIO;
        } else {
            data += done;
            left -= done;
        }
    }
    if (!failure && mode && ::fchmod(fd, *mode) != 0)
        failure = errno;
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // rename() replaces the name as it stands: a link planted meanwhile is replaced, never followed.
    if (!failure && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temporary.constData());
        error = systemError(failure);
        return false;
    }
    return true;
}

#endif

// Once a run for each folder: a library on a share lists slowly.
bool firstWriteInto(const QString &folder)
{
    static QMutex mutex;
    static QSet<QString> folders;
    const QMutexLocker locker(&mutex);
    if (folders.contains(folder))
        return false;
    folders.insert(folder);
    return true;
}

} // namespace

int removeStaleTemporaries(const QString &folder)
{
    // Only what our own writes leave: a drafter's "Door.DWI.backup" is none of ours.
    static const QRegularExpression temporary(
        QStringLiteral("^.+\\.tessarin-[A-Za-z0-9]{%1}$").arg(kTemporarySuffixLength));
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleTemporarySeconds);
    int removed = 0;
    // The name narrows the listing first, so that only candidates are looked at on a slow share.
    const QStringList nameFilters{u'*' + kTemporaryMarker + QString(kTemporarySuffixLength, u'?')};
    const QFileInfoList entries
        = QDir(folder).entryInfoList(nameFilters, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (!temporary.match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isFile()
            || entry.lastModified().toUTC() >= before)
            continue;
        if (QFile::remove(entry.filePath())) {
            qCInfo(lcPlatform).noquote() << "removed a temporary file left behind:" << entry.filePath();
            ++removed;
        }
    }
    return removed;
}

bool writeFileAtomically(const QString &filePath, QByteArrayView content, QString *error,
                         const AtomicWriteOptions &options)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    if (firstWriteInto(folder))
        removeStaleTemporaries(folder);
    QString reason;
    if (write(filePath, content, reason, options))
        return true;
    qCWarning(lcPlatform).noquote() << "cannot write" << filePath << "-" << reason;
    if (error)
        *error = reason;
    return false;
}
