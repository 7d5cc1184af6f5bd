// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>

#include <functional>

class FolderHistory;

// The folder list's context menu: the web catalog, the folder in the file browser, and the favourite
// and recent folders. The lists are read as the menu opens, since another instance may have changed
// them. User-interface thread.
class FolderMenu : public QMenu
{
    Q_OBJECT

public:
    // `history` may be null: the favourite and recent entries then stay empty and disabled.
    FolderMenu(FolderHistory *history, std::function<QString()> currentFolder, QWidget *parent = nullptr);

Q_SIGNALS:
    void webCatalogRequested();
    void openFolderRequested();
    void folderChosen(const QString &folder);

private:
    void fillFolderLists();
    void addFolderEntry(QMenu *menu, const QString &folder);

    FolderHistory *m_history;
    std::function<QString()> m_currentFolder;
    QMenu *m_favouritesMenu;
    QMenu *m_recentMenu;
};
