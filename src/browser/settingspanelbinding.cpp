// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingspanelbinding.h"

#include "browser/drawingpagemodel.h"
#include "browser/drawingpageview.h"
#include "settings/blocksettings.h"
#include "settings/settingspanel.h"

SettingsPanelBinding::SettingsPanelBinding(DrawingPageModel &pages, DrawingPageView &pageView, SettingsPanel &panel,
                                           CurrentBlockSettings &current, QObject *parent)
    : QObject(parent)
    , m_pages(pages)
    , m_pageView(pageView)
    , m_panel(panel)
    , m_current(current)
{
    connect(&m_pages, &DrawingPageModel::aboutToChange, this, &SettingsPanelBinding::finishEdit);
    connect(&m_pages, &DrawingPageModel::pageChanged, &m_panel, &SettingsPanel::clear);
    connect(&m_pages, &DrawingPageModel::selectionChanged, this, &SettingsPanelBinding::showSelection);
    connect(&m_panel, &SettingsPanel::editFinished, this, &SettingsPanelBinding::saveEdit);
}

bool SettingsPanelBinding::finishEdit()
{
    if (!m_panel.editing())
        return false;
    m_pageView.focusList();
    return true;
}

void SettingsPanelBinding::showSelection()
{
    showStoredSettings(m_pages.selectedDrawing());
    m_pageView.focusList();
}

void SettingsPanelBinding::saveEdit()
{
    const QString drawing = m_pages.selectedDrawing();
    if (drawing.isEmpty())
        return;
    const std::optional<QString> problem = saveEditedBlockSettings(drawing, m_panel.settings());
    if (!problem)
        return;
    showStoredSettings(drawing);
    // The edit ended with a change of focus, which a message box must not interrupt.
    QMetaObject::invokeMethod(
        this, [this, why = *problem] { Q_EMIT saveRefused(why); }, Qt::QueuedConnection);
}

void SettingsPanelBinding::showStoredSettings(const QString &drawing)
{
    m_current.load(drawing);
    m_panel.setSettings(m_current.value());
}
