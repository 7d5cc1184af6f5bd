// SPDX-License-Identifier: GPL-3.0-or-later
#include "foldernavigator.h"

#include "platform/files.h"

#include <QDir>
#include <QFileInfo>

Result<> FolderNavigator::goTo(const QString &folder)
{
    return go(folder, false);
}

Result<> FolderNavigator::goDown(const QString &folder)
{
    return go(folder, true);
}

Result<> FolderNavigator::go(const QString &folder, bool down)
{
    if (const Result<> checked = files::checkFolder(folder); !checked)
        return failure(cannotShowMessage(folder, checked.error()));
    m_folder = QDir(QFileInfo(folder).absoluteFilePath()).absolutePath();
    if (!down || !files::isBelow(m_folder, m_libraryRoot))
        m_libraryRoot = m_folder;
    Q_EMIT folderChanged(m_folder);
    return {};
}

void FolderNavigator::goNear(const QString &refused, const QString &fallback)
{
    const QString nearest = files::nearestShowableFolder(refused);
    // The nearest was found showable a moment ago; a fallback that cannot be shown leaves the folder as it is.
    static_cast<void>(goTo(nearest.isEmpty() ? fallback : nearest));
}

QString FolderNavigator::cannotShowMessage(const QString &folder, const QString &why)
{
    return QStringLiteral("Error: the folder %1 cannot be opened: it %2.").arg(files::nativePath(folder), why);
}
