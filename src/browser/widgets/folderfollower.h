// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingfilelist.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

class DrawingPageModel;
class SettingsPanelBinding;
class QWidget;

// Keeps the page in step with its folder while other seats and programs change it: a watch on the
// shown folder, and a light re-check (one listing) whenever the window is activated, since on a
// network share change notices may never arrive. The listing is made on a worker, so that a slow
// server never holds the window, and handed to the page model when it comes; one at a time, a
// request meanwhile makes one more. It waits while a field is being edited, so that a change
// elsewhere never ends the drafter's edit. User-interface thread.
class FolderFollower : public QObject
{
    Q_OBJECT

public:
    FolderFollower(DrawingPageModel &pages, SettingsPanelBinding &binding, QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchShownFolder();
    void recheck();
    void takeListing();

    DrawingPageModel &m_pages;
    SettingsPanelBinding &m_binding;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // gathers the notices of one copy or one atomic save into one re-check
    QFutureWatcher<DrawingFileList> m_listing;
    bool m_recheckAgain = false; // asked while a listing was on its way
};
