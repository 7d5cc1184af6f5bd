#include "files.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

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
    const QStringList candidates =
        folder.entryList({QString(wanted.size(), QLatin1Char('?'))}, QDir::Files, QDir::Name);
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

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

} // namespace files
