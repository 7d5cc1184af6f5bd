// SPDX-License-Identifier: GPL-3.0-or-later
#include "foldernavigator.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

std::optional<QString> FolderNavigator::goTo(const QString &folder)
{
    if (files::folderProblem(folder))
        return cannotShowMessage(folder);
    m_folder = QDir(QFileInfo(folder).absoluteFilePath()).absolutePath();
    Q_EMIT folderChanged(m_folder);
    return std::nullopt;
}

void FolderNavigator::goNear(const QString &refused, const QString &fallback)
{
    const QString nearest = files::nearestShowableFolder(refused);
    goTo(nearest.isEmpty() ? fallback : nearest);
}

QString FolderNavigator::cannotShowMessage(const QString &folder)
{
    return QStringLiteral("Error: the folder %1 cannot be opened: it %2.")
        .arg(files::nativePath(folder), files::folderProblem(folder).value_or(QStringLiteral("cannot be read")));
}
