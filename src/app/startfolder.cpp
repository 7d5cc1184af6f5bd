// SPDX-License-Identifier: GPL-3.0-or-later
#include "startfolder.h"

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
