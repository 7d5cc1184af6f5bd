// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QListWidget>

// The current folder's path, one entry per folder from the root down (open), then the current
// folder's subfolders (closed), each entry holding its full path. It only shows the navigator's
// folder; the main window decides what a click does. User-interface thread.
class FolderList : public QListWidget
{
    Q_OBJECT

public:
    explicit FolderList(QWidget *parent = nullptr);

    // Shows `folder`; false, showing nothing new, when it is not a folder that can be listed.
    bool showFolder(const QString &folder);
    const QString &path() const { return m_path; }
    // The full path of entry `row`.
    QString entryPath(int row) const;

private:
    QString m_path;
};
