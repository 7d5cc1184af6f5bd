// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingpagemodel.h"
#include "browser/foldernavigator.h"

#include <QPointer>
#include <QWidget>

class CurrentBlockSettings;
class DescriptionCache;
class DesktopServices;
class DrawingPagePresenter;
class DriveList;
class FolderContents;
class FolderHistory;
class FolderList;
class FolderMenu;
class HostActionRunner;
class MainWindowServices;
class PreviewLoader;
class QPushButton;
class SearchWindow;
class SettingsLock;
class SettingsPanel;
class SettingsPanelBinding;
class WindowActions;
class WindowRollUp;
class WindowSystem;

// The narrow, always-on-top window beside the host: the drive and folder lists, the page of five
// drawings, the block settings panel and the toolbar. It builds and places its parts and wires them to
// the page model, the lock, the actions and the host, keeping the order of events the user sees; it
// draws no drawing and decides no rule. It rolls up to a strip and back through WindowRollUp.
// User-interface thread.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidthTwips = 5760;
    static constexpr int kClientHeightTwips = 9315;
    // The window's inside at full size, for the layout's scale (widgets/twips.h).
    static QSize clientSizeTwips() { return {kClientWidthTwips, kClientHeightTwips}; }
    static constexpr int kRolledClientHeightTwips = 135; // the restore bar alone

    // `services` outlives the window: the program, the tests and the benchmark make them their own way.
    explicit MainWindow(MainWindowServices &services, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up steps after creation: the start folder (an "Error: " message when it cannot be set),
    // the initial control state, the saved position.
    void startUp(const QString &startFolder);

    // Goes to `folder` (FolderNavigator): the folder list, the page and the rest follow; false (nothing
    // changed) when the folder cannot be shown.
    bool setFolder(const QString &folder);
    QString folder() const;
    const DrawingPageModel &pages() const { return m_pages; }

    bool isLocked() const;
    // Full height, or the strip that keeps only the restore bar; the search window follows. The state is
    // the Roll Up action's checked state and nothing else.
    void setRolledUp(bool rolledUp);
    bool isRolledUp() const;
    // Opens the search window over the current folder (the Search button).
    void openSearchWindow();
    SearchWindow *searchWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    // The toolbar's controls; answers its quiet pieces, which a double-click rolls up as it does the
    // window's background.
    QList<QObject *> buildToolbar();
    void connectFolders();
    void connectPage();
    void connectToolbar();
    void connectHostActions();
    // What follows the navigator's folder: both lists, the page, the caption, the history, the search.
    void showFolder(const QString &path);
    void chooseDrive(const QString &drive);
    void openClickedFolder(int row);
    void chooseNetworkFolder();
    void openFolderInFileBrowser();
    void openWebCatalog();
    void openHelp();
    void openMakerPage();

    MainWindowServices &m_services;
    FolderNavigator m_navigator;
    DrawingPageModel m_pages;

    SettingsLock *m_lock = nullptr;
    WindowActions *m_actions = nullptr;
    DrawingPagePresenter *m_pagePresenter = nullptr;
    DriveList *m_driveList = nullptr;
    QPushButton *m_networkButton = nullptr;
    FolderList *m_folderList = nullptr;
    FolderMenu *m_folderMenu = nullptr;
    SettingsPanel *m_settingsPanel = nullptr;
    SettingsPanelBinding *m_panelBinding = nullptr;
    FolderContents *m_folderContents = nullptr;
    WindowRollUp *m_rollUp = nullptr;
    QPointer<SearchWindow> m_searchWindow;
};
