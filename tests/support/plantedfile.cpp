// SPDX-License-Identifier: GPL-3.0-or-later
#include "plantedfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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

int unixModeOf(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return int(status.st_mode & 07777);
}
