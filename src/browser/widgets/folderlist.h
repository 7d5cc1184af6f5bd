// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QListWidget>

struct FolderListing;

// The current folder's path, one entry per folder from the root down (open), then the current
// folder's subfolders (closed), each entry holding its full path. Links to folders are not among
// them: a link planted in a shared library would lead out of it, and no walk of ours follows one. It only shows the
// navigator's folder; the main window decides what a click does. User-interface thread.
class FolderList : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent = nullptr);

    // Shows `folder` with the subfolders of its listing, which the drawings' list shares.
    void showFolder(const QString &folder, const FolderListing &listing);
    // The same with the subfolders' names (a remembered listing's). When the folder and its
    // subfolders are the ones shown, the entries stay as they are (and where the list is scrolled),
    // and only the current folder is marked again.
    void showFolder(const QString &folder, QStringList subfolders);
    const QString &path() const { return m_path; }
    // The subfolders shown, in the list's order.
    const QStringList &subfolders() const { return m_subfolders; }
    // The full path of entry `row`.
    QString entryPath(int row) const;

private:
    // Asked of the icon provider once: each question searches the icon theme, about half a
    // millisecond every time a folder is shown.
    QIcon m_folderIcon;
    QString m_path;
    QStringList m_subfolders;
    int m_currentRow = -1; // the current folder's entry
};
