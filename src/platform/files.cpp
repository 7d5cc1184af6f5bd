// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

Result<> checkFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return failure(QStringLiteral("does not exist"));
    if (!info.isDir())
        return failure(QStringLiteral("is not a folder"));
    bool listable = info.isReadable();
#ifndef Q_OS_WIN
    listable = listable && info.isExecutable(); // a folder's names are reached through its x bit
#endif
    if (!listable)
        return failure(QStringLiteral("cannot be read"));
    return {};
}

bool linksOutside(const QString &path, const QString &folder)
{
    const QFileInfo info(path);
    if (!info.isSymLink() && !info.isJunction())
        return false;
    const QString target = info.canonicalFilePath();
    const QString inside = QFileInfo(folder).canonicalFilePath();
    if (target.isEmpty() || inside.isEmpty())
        return true; // a link that leads nowhere, or a folder gone: nothing to read there either
    return !target.startsWith(inside.endsWith(u'/') ? inside : inside + u'/', kNameCase);
}

QString nearestShowableFolder(const QString &folder)
{
    QString candidate = QDir::cleanPath(QDir(folder).absolutePath());
    while (!checkFolder(candidate)) {
        const QString parent = QFileInfo(candidate).path();
        if (parent == candidate)
            return {};
        candidate = parent;
    }
    return candidate;
}

QString existingFileIgnoringCase(const QString &path)
{
    return fileExists(path) ? path : otherCaseSpelling(path);
}

QString otherCaseSpelling(const QString &path)
{
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    if (wanted.isEmpty())
        return {};
    // The usual other spelling is all lower case; a stat is far cheaper than listing the folder.
    const QString lower = info.dir().filePath(wanted.toLower());
    if (lower != path && fileExists(lower))
        return lower;
    const QStringList spellings = caseSpellings(path);
    return spellings.isEmpty() ? QString() : info.dir().filePath(spellings.first());
}

QStringList caseSpellings(const QString &path)
{
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    if (wanted.isEmpty())
        return {};
    QStringList spellings;
    const QStringList candidates
        = info.dir().entryList({QString(wanted.size(), QLatin1Char('?'))}, QDir::Files, QDir::Name);
    for (const QString &candidate : candidates) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            spellings << candidate;
    }
    return spellings;
}

bool isBelow(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString clean = QDir::cleanPath(path);
    const QString root = QDir::cleanPath(folder);
    return clean.compare(root, kNameCase) == 0 || clean.startsWith(root.endsWith(u'/') ? root : root + u'/', kNameCase);
}

QString fileNameOf(const QString &path, QChar nativeSeparator)
{
    qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    if (nativeSeparator != QLatin1Char('/'))
        separator = std::max(separator, path.lastIndexOf(nativeSeparator));
    return path.mid(separator + 1);
}

QString lowerCaseSibling(const QString &path, QStringView extension)
{
    const QString name = fileNameOf(path);
    const QString folder = path.left(path.size() - name.size());
    return folder + name.left(std::max<qsizetype>(0, name.size() - 4)).toLower() + extension;
}

void sortByNameIgnoringCase(QStringList &names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::sort(names.begin(), names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

QString nativePath(const QString &path, QChar separator)
{
    QString native = path;
    return native.replace(QLatin1Char('/'), separator);
}

QString joinPath(const QString &folder, const QString &name, QChar nativeSeparator)
{
    QString qtFolder = folder;
    qtFolder.replace(nativeSeparator, QLatin1Char('/'));
    if (qtFolder.endsWith(QLatin1Char('/')))
        return qtFolder + name;
    return qtFolder + QLatin1Char('/') + name;
}

namespace {

QString linkAcrossVolumes()
{
    return QStringLiteral("it is a link, and a link is moved within its volume only: a copy would carry the "
                          "file it points to");
}

#ifdef Q_OS_WIN

// Across volumes: a copy into a file that must be new, with the source's modification time, then the
// source removed. A source that cannot be removed (a program holds it open) takes the copy back
// with it, so the file is never left twice. A link is never copied through.
MoveResult copyThenRemove(const QString &from, const QString &to)
{
    using Status = MoveResult::Status;
    const DWORD attributes = GetFileAttributesW(QDir::toNativeSeparators(from).toStdWString().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {Status::Failed, linkAcrossVolumes()};
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return {Status::Failed, input.errorString()};
    QFile output(to);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return output.exists() ? MoveResult{Status::DestinationExists, {}}
                               : MoveResult{Status::Failed, output.errorString()};
    auto fail = [&output](const QString &error) {
        output.remove();
        return MoveResult{Status::Failed, error};
    };
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFile::NoError)
            return fail(input.errorString());
        if (output.write(chunk) != chunk.size())
            return fail(output.errorString());
    }
    if (!output.flush())
        return fail(output.errorString());
    output.setFileTime(input.fileTime(QFileDevice::FileModificationTime), QFileDevice::FileModificationTime);
    output.close();
    input.close();
    if (!input.remove())
        return fail(input.errorString());
    return {Status::Moved, {}};
}

#else

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Across volumes: the source opened without following a link and without waiting (a FIFO would
// block), copied into a file that must be new and that nobody else can read while it fills (0600,
// O_EXCL, no link followed), given the source's time and its read and write bits (a moved file is
// data, never a program of ours), then the source removed. A source that cannot be removed takes the
// copy back with it, so the file is never left twice.
MoveResult copyThenRemove(const QString &from, const QString &to)
{
    using Status = MoveResult::Status;
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    struct stat status = {};
    if (::lstat(source.constData(), &status) != 0)
        return {Status::Failed, systemError(errno)};
    if (S_ISLNK(status.st_mode))
        return {Status::Failed, linkAcrossVolumes()};
    if (!S_ISREG(status.st_mode))
        return {Status::Failed, QStringLiteral("not a regular file")};
    const int input = ::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (input < 0)
        return {Status::Failed, systemError(errno)};
    const auto closeInput = qScopeGuard([input] { ::close(input); });
    if (::fstat(input, &status) != 0 || !S_ISREG(status.st_mode))
        return {Status::Failed, QStringLiteral("not a regular file")};
    const int output = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (output < 0)
        return errno == EEXIST ? MoveResult{Status::DestinationExists, {}}
                               : MoveResult{Status::Failed, systemError(errno)};
    int failure = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            failure = errno;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got && !failure;) {
            const ssize_t done = ::write(output, buffer.data() + written, size_t(got - written));
            if (done < 0 && errno != EINTR)
                failure = errno;
            else if (done > 0)
                written += done;
        }
        if (failure)
            break;
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    if (!failure && ::futimens(output, times) != 0)
        failure = errno;
    if (!failure && ::fchmod(output, status.st_mode & (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0)
        failure = errno;
    if (!failure && ::fsync(output) != 0)
        failure = errno;
    if (::close(output) != 0 && !failure)
        failure = errno;
    if (!failure && ::unlink(source.constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(target.constData());
        return {Status::Failed, systemError(failure)};
    }
    return {Status::Moved, {}};
}

#endif

} // namespace

MoveResult moveFileNoReplace(const QString &from, const QString &to)
{
    using Status = MoveResult::Status;
#ifdef Q_OS_WIN
    // The system's own move: a rename on one volume, refused whole while a program (AutoCAD) holds the
    // file open. No MOVEFILE_COPY_ALLOWED: its copy leaves the source behind when that cannot be
    // deleted, so a move across volumes is ours.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {Status::Moved, {}};
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return {Status::DestinationExists, {}};
    if (error != ERROR_NOT_SAME_DEVICE)
        return {Status::Failed, qt_error_string(int(error))};
#elif defined(Q_OS_LINUX)
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Moved, {}};
    if (errno == EEXIST)
        return {Status::DestinationExists, {}};
    if (errno != EXDEV && errno != EINVAL) // EINVAL: a file system without the flag
        return {Status::Failed, QString::fromLocal8Bit(std::strerror(errno))};
#endif
    return copyThenRemove(from, to);
}

} // namespace files
