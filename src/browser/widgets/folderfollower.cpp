// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderfollower.h"

#include "browser/drawingpagemodel.h"
#include "browser/widgets/settingspanelbinding.h"
#include "dwg/previewloader.h"

#include <QEvent>
#include <QPromise>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <utility>

namespace {
constexpr int kSettleMilliseconds = 250;
}

FolderFollower::FolderFollower(DrawingPageModel &pages, SettingsPanelBinding &binding, PreviewLoader &previews,
                               QWidget &window)
    : QObject(&window)
    , m_pages(pages)
    , m_binding(binding)
    , m_previews(previews)
{
    connect(&m_previews, &PreviewLoader::requestsAnswered, this, [this] {
        if (std::exchange(m_recheckAfterPage, false))
            recheck();
    });
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &FolderFollower::recheck);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_pages, &DrawingPageModel::pageChanged, this, &FolderFollower::watchShownFolder);
    connect(&m_listing, &QFutureWatcher<Listed>::finished, this, &FolderFollower::takeListing);
    window.installEventFilter(this);
    watchShownFolder();
}

void FolderFollower::watchShownFolder()
{
    const QStringList watched = m_watcher.directories();
    if (watched == QStringList{m_pages.folder()})
        return;
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!m_pages.folder().isEmpty())
        m_watcher.addPath(m_pages.folder());
}

void FolderFollower::recheck()
{
    if (m_binding.editing()) {
        m_settle.start();
        return;
    }
    if (m_previews.isAnsweringRequests()) {
        m_recheckAfterPage = true;
        return;
    }
    if (m_listing.isRunning()) {
        m_recheckAgain = true;
        return;
    }
    // The worker touches nothing of ours: a listing that comes after the window is gone goes unheard.
    auto listed = std::make_shared<QPromise<Listed>>();
    listed->start();
    m_listing.setFuture(listed->future());
    QThreadPool::globalInstance()->start([listed, folder = m_pages.folder()] {
        Listed now;
        now.folder = folder;
        now.listing = listFolder(folder);
        now.drawings.setListing(folder, now.listing);
        listed->addResult(std::move(now));
        listed->finish();
    });
}

void FolderFollower::takeListing()
{
    const bool again = std::exchange(m_recheckAgain, false);
    // An edit begun while the folder was listed is not ended by it: the next re-check follows.
    if (m_binding.editing()) {
        m_settle.start();
        return;
    }
    Listed now = m_listing.future().takeResult();
    if (now.folder == m_pages.folder()) { // else the page moved on meanwhile
        if (!m_pages.takeListing(std::move(now.drawings)))
            m_binding.showChangesElsewhere();
        Q_EMIT folderListed(now.folder, now.listing);
    }
    if (again)
        recheck(); // what was asked meanwhile may have changed the folder again
}

bool FolderFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        recheck();
    return QObject::eventFilter(watched, event);
}
