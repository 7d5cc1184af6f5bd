// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#elif defined(Q_OS_LINUX)
#include <fcntl.h>
#include <stdio.h>
#endif

namespace files {

bool fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

std::optional<QString> folderProblem(const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("does not exist");
    if (!info.isDir())
        return QStringLiteral("is not a folder");
    bool listable = info.isReadable();
#ifndef Q_OS_WIN
    listable = listable && info.isExecutable(); // a folder's names are reached through its x bit
#endif
    if (!listable)
        return QStringLiteral("cannot be read");
    return std::nullopt;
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
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    return !target.startsWith(inside.endsWith(u'/') ? inside : inside + u'/', sensitivity);
}

QString nearestShowableFolder(const QString &folder)
{
    QString candidate = QDir::cleanPath(QDir(folder).absolutePath());
    while (folderProblem(candidate)) {
        const QString parent = QFileInfo(candidate).path();
        if (parent == candidate)
            return {};
        candidate = parent;
    }
    return candidate;
}

QString existingFileIgnoringCase(const QString &path)
{
    if (fileExists(path))
        return path;
    const QFileInfo info(path);
    const QString wanted = info.fileName();
    if (wanted.isEmpty())
        return {};
    // The usual other spelling is all lower case; a stat is far cheaper than listing the folder.
    const QString lower = info.dir().filePath(wanted.toLower());
    if (lower != path && fileExists(lower))
        return lower;
    // Only names of the same length can differ in case alone; the name filter narrows the listing.
    QDir folder = info.dir();
    const QStringList candidates
        = folder.entryList({QString(wanted.size(), QLatin1Char('?'))}, QDir::Files, QDir::Name);
    for (const QString &candidate : candidates) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(candidate);
    }
    return {};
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

// Across volumes: a copy into a file that must be new, with the source's modification time, then the
// source removed. A source that cannot be removed (a program holds it open) takes the copy back
// with it, so the file is never left twice.
MoveResult copyThenRemove(const QString &from, const QString &to)
{
    using Status = MoveResult::Status;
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
    output.setPermissions(input.permissions());
    input.close();
    if (!input.remove())
        return fail(input.errorString());
    return {Status::Moved, {}};
}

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
