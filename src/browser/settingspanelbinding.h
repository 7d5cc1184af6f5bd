// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class CurrentBlockSettings;
class DrawingPageModel;
class DrawingPageView;
class SettingsPanel;

// Binds the settings panel to the page's selected drawing, as SettingsPanel is bound to its fields:
// a selected drawing's settings fill it, a new page empties it, and an edit in progress ends (and is
// saved to the drawing the panel shows) before anything changes the selection. An edit that cannot
// be saved leaves the side file as it was; the panel shows again what the file holds, and
// saveRefused says why once the change of focus that ended the edit is over. User-interface thread.
class SettingsPanelBinding : public QObject
{
    Q_OBJECT

public:
    SettingsPanelBinding(DrawingPageModel &pages, DrawingPageView &pageView, SettingsPanel &panel,
                         CurrentBlockSettings &current, QObject *parent = nullptr);

    // Ends the edit in progress, if any, by moving the focus to the page list; false when none was.
    bool finishEdit();

Q_SIGNALS:
    void saveRefused(const QString &why);

private:
    void showSelection();
    void saveEdit();
    void showStoredSettings(const QString &drawing);

    DrawingPageModel &m_pages;
    DrawingPageView &m_pageView;
    SettingsPanel &m_panel;
    CurrentBlockSettings &m_current;
};
