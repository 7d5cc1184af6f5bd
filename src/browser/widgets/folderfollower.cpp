// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderfollower.h"

#include "browser/drawingpagemodel.h"
#include "browser/widgets/settingspanelbinding.h"

#include <QEvent>
#include <QPromise>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <utility>

namespace {
constexpr int kSettleMilliseconds = 250;
}

FolderFollower::FolderFollower(DrawingPageModel &pages, SettingsPanelBinding &binding, QWidget &window)
    : QObject(&window)
    , m_pages(pages)
    , m_binding(binding)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &FolderFollower::recheck);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_pages, &DrawingPageModel::pageChanged, this, &FolderFollower::watchShownFolder);
    connect(&m_listing, &QFutureWatcher<DrawingFileList>::finished, this, &FolderFollower::takeListing);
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
    if (m_listing.isRunning()) {
        m_recheckAgain = true;
        return;
    }
    // The worker touches nothing of ours: a listing that comes after the window is gone goes unheard.
    auto listed = std::make_shared<QPromise<DrawingFileList>>();
    listed->start();
    m_listing.setFuture(listed->future());
    QThreadPool::globalInstance()->start([listed, folder = m_pages.folder()] {
        DrawingFileList now;
        now.setPath(folder);
        listed->addResult(std::move(now));
        listed->finish();
    });
}

void FolderFollower::takeListing()
{
    if (std::exchange(m_recheckAgain, false)) {
        recheck(); // what was asked meanwhile may have changed the folder again
        return;
    }
    // An edit begun while the folder was listed is not ended by it: the next re-check follows.
    if (m_binding.editing()) {
        m_settle.start();
        return;
    }
    if (!m_pages.takeListing(m_listing.future().takeResult()))
        m_binding.showChangesElsewhere();
}

bool FolderFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        recheck();
    return QObject::eventFilter(watched, event);
}
