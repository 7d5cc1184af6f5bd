// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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
    const QString &path() const { return m_path; }
    // The full path of entry `row`.
    QString entryPath(int row) const;

private:
    QString m_path;
};
