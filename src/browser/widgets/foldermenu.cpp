// SPDX-License-Identifier: GPL-3.0-or-later
#include "foldermenu.h"

#include "browser/folderhistory.h"
#include "platform/files.h"
#include "widgets/controlnames.h"

#include <QFileInfo>

namespace {

// A folder as a menu entry names it: in the platform's form, an "&" shown rather than taken for a mnemonic.
QString menuText(const QString &folder)
{
    return files::nativePath(folder).replace(u'&', QStringLiteral("&&"));
}

} // namespace

FolderMenu::FolderMenu(FolderHistory *history, std::function<QString()> currentFolder, QWidget *parent)
    : QMenu(QStringLiteral("Tessarin"), parent)
    , m_history(history)
    , m_currentFolder(std::move(currentFolder))
{
    setObjectName(QLatin1String(controlname::mainwindow::folderMenu));
    addAction(QStringLiteral("Create Web Catalog..."), this, &FolderMenu::webCatalogRequested)
        ->setObjectName(QLatin1String(controlname::mainwindow::webCatalogAction));
    addAction(QStringLiteral("Open Folder..."), this, &FolderMenu::openFolderRequested)
        ->setObjectName(QLatin1String(controlname::mainwindow::openFolderAction));
    addSeparator();
    addAction(QStringLiteral("Add to Favourites"), this, [this] {
        if (m_history)
            m_history->addFavourite(m_currentFolder());
    })->setObjectName(QLatin1String(controlname::mainwindow::addFavouriteAction));
    m_favouritesMenu = addMenu(QStringLiteral("Favourites"));
    m_favouritesMenu->setObjectName(QLatin1String(controlname::mainwindow::favouritesMenu));
    m_recentMenu = addMenu(QStringLiteral("Recent"));
    m_recentMenu->setObjectName(QLatin1String(controlname::mainwindow::recentMenu));
    connect(this, &QMenu::aboutToShow, this, &FolderMenu::fillFolderLists);
}

void FolderMenu::addFolderEntry(QMenu *menu, const QString &folder)
{
    QAction *entry = menu->addAction(menuText(folder), this, [this, folder] { Q_EMIT folderChosen(folder); });
    // A folder that is gone stays on the list, shown as such, until the user removes it.
    entry->setEnabled(QFileInfo(folder).isDir());
}

void FolderMenu::fillFolderLists()
{
    m_favouritesMenu->clear();
    m_recentMenu->clear();
    const QStringList favourites = m_history ? m_history->favourites() : QStringList();
    const QStringList recent = m_history ? m_history->recent() : QStringList();
    for (const QString &favourite : favourites)
        addFolderEntry(m_favouritesMenu, favourite);
    if (!favourites.isEmpty()) {
        m_favouritesMenu->addSeparator();
        QMenu *remove = m_favouritesMenu->addMenu(QStringLiteral("Remove"));
        remove->setObjectName(QLatin1String(controlname::mainwindow::removeFavouriteMenu));
        for (const QString &favourite : favourites)
            remove->addAction(menuText(favourite), this, [this, favourite] { m_history->removeFavourite(favourite); });
    }
    for (const QString &folder : recent)
        addFolderEntry(m_recentMenu, folder);
    m_favouritesMenu->setEnabled(!favourites.isEmpty());
    m_recentMenu->setEnabled(!recent.isEmpty());
}
