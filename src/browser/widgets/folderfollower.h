// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingfilelist.h"
#include "platform/folderlisting.h"

#include <QFileSystemWatcher>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

class DrawingPageModel;
class PreviewLoader;
class SettingsPanelBinding;
class QWidget;

// Keeps the page in step with its folder while other seats and programs change it: a watch on the
// shown folder, and a light re-check (one listing) whenever the window is activated, since on a
// network share change notices may never arrive. The listing is made on a worker, so that a slow
// server never holds the window, and handed to the page model when it comes; one at a time, a
// request meanwhile makes one more. It waits while a field is being edited, so that a change
// elsewhere never ends the drafter's edit, and while the page's previews are being read: on an SFTP
// share one server process answers both, a listing's hundred names a reply ahead of the pictures. A
// page shown from a remembered listing asks for one at once. User-interface thread.
class FolderFollower : public QObject
{
    Q_OBJECT

public:
    FolderFollower(DrawingPageModel &pages, SettingsPanelBinding &binding, PreviewLoader &previews, QWidget &window);

    // Lists the shown folder again now (or once the edit in progress ends).
    void recheck();

Q_SIGNALS:
    // A listing of the shown folder, once the page has taken it: for what else shows the folder (the
    // folder list) and remembers it.
    void folderListed(const QString &folder, const FolderListing &listing);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchShownFolder();
    void takeListing();

    struct Listed
    {
        QString folder;
        FolderListing listing;
        DrawingFileList drawings;
    };

    DrawingPageModel &m_pages;
    SettingsPanelBinding &m_binding;
    PreviewLoader &m_previews;
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // gathers the notices of one copy or one atomic save into one re-check
    QFutureWatcher<Listed> m_listing;
    bool m_recheckAgain = false;     // asked while a listing was on its way
    bool m_recheckAfterPage = false; // asked while the page's previews were being read
};
