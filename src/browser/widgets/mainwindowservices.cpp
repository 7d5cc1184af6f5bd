// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowservices.h"

MainWindowServices::MainWindowServices(Outside outside)
    : m_outside(std::move(outside))
    , m_previewLoader(m_outside.thumbnails, m_outside.thumbnailSize)
    , m_hostActions(*m_outside.connector, m_outside.windowSystem, m_blockSettings, m_outside.hostIdentifier,
                    m_outside.hostThreadScope)
{
    QObject::connect(&m_hostActions, &HostActionRunner::busyChanged, &m_pendingCalls,
                     &PendingCallGuard::setCallOutstanding);
    if (m_outside.folderHistoryFile)
        m_folderHistory.emplace(*m_outside.folderHistoryFile);
}
