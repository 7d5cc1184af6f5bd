// SPDX-License-Identifier: GPL-3.0-or-later
#include "startfolder.h"

#include "platform/policies.h"

QString startFolderFromCommandLine(const QString &arguments, QChar separator)
{
    if (arguments.isEmpty())
        return {};
    QString folder = arguments;
    folder.replace(QLatin1Char('/'), separator);
    folder += separator;
    if (folder.endsWith(QString(2, separator)))
        folder.chop(1);
    return folder;
}

QString startFolder(const QString &arguments, const Policies &policies, QChar separator)
{
    if (const std::optional<QString> fixed = policies.value(Policy::LibraryFolder))
        return startFolderFromCommandLine(QDir::fromNativeSeparators(*fixed), separator);
    return startFolderFromCommandLine(arguments, separator);
}
