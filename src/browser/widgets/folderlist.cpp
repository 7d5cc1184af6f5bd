// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlist.h"

#include "platform/files.h"
#include "platform/folderlisting.h"
#include "widgets/twips.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

namespace {

constexpr int kPathRole = Qt::UserRole;

} // namespace

FolderList::FolderList(QWidget *parent)
    : QListWidget(parent)
{
    setUniformItemSizes(true);
    setIconSize(QSize(scaledPixels(16), scaledPixels(16)));
}

void FolderList::showFolder(const QString &folder, const FolderListing &listing)
{
    QDir dir(QFileInfo(folder).absoluteFilePath());
    m_path = dir.absolutePath();

    QStringList chain;
    for (QDir up = dir;;) {
        chain.prepend(up.absolutePath());
        if (up.isRoot() || !up.cdUp())
            break;
    }
    clear();
    const QFileIconProvider icons;
    int depth = 0;
    for (const QString &ancestor : std::as_const(chain)) {
        const QString name = QDir(ancestor).isRoot() ? files::nativePath(ancestor) : QFileInfo(ancestor).fileName();
        auto *item = new QListWidgetItem(QString(depth++ * 2, QLatin1Char(' ')) + name, this);
        item->setIcon(icons.icon(QFileIconProvider::Folder));
        item->setData(kPathRole, ancestor);
    }
    QStringList subfolders;
    for (const FolderEntry &entry : listing.folders)
        subfolders << entry.name;
    files::sortByNameIgnoringCase(subfolders);
    for (const QString &name : std::as_const(subfolders)) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setIcon(icons.icon(QFileIconProvider::Folder));
        item->setData(kPathRole, dir.filePath(name));
    }
    setCurrentRow(int(chain.size()) - 1);
}

QString FolderList::entryPath(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}
