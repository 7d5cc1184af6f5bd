// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachefolder.h"

#include "platform/policies.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString userCacheFolder()
{
    if (const std::optional<QString> fixed = Policies::current().value(Policy::CacheFolder)) {
        if (!QDir().mkpath(*fixed))
            return {};
        return QDir::fromNativeSeparators(*fixed);
    }
#ifdef Q_OS_WIN
    // On Windows the generic data location is %LOCALAPPDATA%, the machine-local side of the profile.
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tessarin");
#else
    const QString folder
        = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tessarin");
#endif
    if (!QDir().mkpath(folder))
        return {};
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}
