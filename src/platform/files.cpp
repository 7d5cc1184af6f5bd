#include "files.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_LINUX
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

QString fileNameOf(const QString &path)
{
    qsizetype separator = path.lastIndexOf(QLatin1Char('/'));
    if (QDir::separator() != QLatin1Char('/'))
        separator = std::max(separator, path.lastIndexOf(QDir::separator()));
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

QString joinPath(const QString &folder, const QString &name)
{
    const QString qtFolder = QDir::fromNativeSeparators(folder);
    if (qtFolder.endsWith(QLatin1Char('/')))
        return qtFolder + name;
    return qtFolder + QLatin1Char('/') + name;
}

MoveResult moveFileNoReplace(const QString &from, const QString &to)
{
    using Status = MoveResult::Status;
#ifdef Q_OS_LINUX
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {Status::Moved, {}};
    if (errno == EEXIST)
        return {Status::DestinationExists, {}};
    if (errno != EXDEV && errno != EINVAL)
        return {Status::Failed, QString::fromLocal8Bit(std::strerror(errno))};
#endif
    // Another volume (or a file system without the flag): copy into a file that must be new.
    QFile input(from);
    if (!input.open(QIODevice::ReadOnly))
        return {Status::Failed, input.errorString()};
    QFile output(to);
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return output.exists() ? MoveResult{Status::DestinationExists, {}}
                               : MoveResult{Status::Failed, output.errorString()};
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFile::NoError) {
            output.remove();
            return {Status::Failed, input.errorString()};
        }
        if (output.write(chunk) != chunk.size()) {
            const QString error = output.errorString();
            output.remove();
            return {Status::Failed, error};
        }
    }
    output.close();
    output.setPermissions(input.permissions());
    if (!input.remove())
        return {Status::Failed, input.errorString()};
    return {Status::Moved, {}};
}

} // namespace files
