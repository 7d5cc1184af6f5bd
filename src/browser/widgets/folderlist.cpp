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
    m_folderIcon = QFileIconProvider().icon(QFileIconProvider::Folder);
    setIconSize(QSize(scaledPixels(16), scaledPixels(16)));
}

void FolderList::showFolder(const QString &folder, const FolderListing &listing)
{
    QStringList subfolders;
    subfolders.reserve(qsizetype(listing.folders.size()));
    for (const FolderEntry &entry : listing.folders)
        subfolders << entry.name;
    showFolder(folder, std::move(subfolders));
}

void FolderList::showFolder(const QString &folder, QStringList subfolders)
{
    const QDir dir(QFileInfo(folder).absoluteFilePath());
    files::sortByNameIgnoringCase(subfolders);
    if (dir.absolutePath() == m_path && subfolders == m_subfolders && count() > 0) {
        setCurrentRow(m_currentRow);
        return;
    }
    m_path = dir.absolutePath();
    m_subfolders = std::move(subfolders);

    // The folders above by their paths alone: QDir::cdUp asks the file system about each, a round
    // trip apiece up a share before the page can show.
    QStringList chain;
    for (QString up = m_path;;) {
        chain.prepend(up);
        const QString parent = QFileInfo(up).path();
        if (QDir(up).isRoot() || parent == up)
            break;
        up = parent;
    }
    clear();
    int depth = 0;
    for (const QString &ancestor : std::as_const(chain)) {
        const QString name = QDir(ancestor).isRoot() ? files::nativePath(ancestor) : QFileInfo(ancestor).fileName();
        auto *item = new QListWidgetItem(QString(depth++ * 2, QLatin1Char(' ')) + name, this);
        item->setIcon(m_folderIcon);
        item->setData(kPathRole, ancestor);
    }
    for (const QString &name : std::as_const(m_subfolders)) {
        auto *item = new QListWidgetItem(QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setIcon(m_folderIcon);
        item->setData(kPathRole, dir.filePath(name));
    }
    m_currentRow = int(chain.size()) - 1;
    setCurrentRow(m_currentRow);
}

QString FolderList::entryPath(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}
