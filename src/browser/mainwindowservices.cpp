// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindowservices.h"

MainWindowServices::MainWindowServices(MainWindowOutside outside)
    : m_outside(std::move(outside))
    , m_previewLoader(m_outside.thumbnails, m_outside.thumbnailSize)
    , m_hostActions(*m_outside.connector, m_outside.windowSystem, m_blockSettings, m_outside.hostIdentifier)
{
    if (m_outside.folderHistoryFile)
        m_folderHistory.emplace(*m_outside.folderHistoryFile);
}

MainWindowContext MainWindowServices::context()
{
    MainWindowContext context;
    context.previewLoader = &m_previewLoader;
    context.blockSettings = &m_blockSettings;
    context.hostActions = &m_hostActions;
    context.descriptionCache = m_outside.descriptions;
    context.folderHistory = folderHistory();
    context.windowSystem = m_outside.windowSystem;
    context.desktop = m_outside.desktop;
    context.programFolder = m_outside.programFolder;
    context.positionFile = m_outside.positionFile;
    return context;
}
