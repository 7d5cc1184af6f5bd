// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderfollower.h"

#include "browser/drawingpagemodel.h"
#include "browser/widgets/settingspanelbinding.h"

#include <QEvent>
#include <QWidget>

namespace {
constexpr int kSettleMilliseconds = 250;
}

FolderFollower::FolderFollower(DrawingPageModel &pages, SettingsPanelBinding &panel, QWidget &window)
    : QObject(&window)
    , m_pages(pages)
    , m_panel(panel)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &FolderFollower::follow);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_pages, &DrawingPageModel::pageChanged, this, &FolderFollower::watchShownFolder);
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

void FolderFollower::follow()
{
    if (m_panel.editing()) {
        m_settle.start();
        return;
    }
    if (!m_pages.followFolder())
        m_panel.showChangesElsewhere();
}

bool FolderFollower::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        follow();
    return QObject::eventFilter(watched, event);
}
