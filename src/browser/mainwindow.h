// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingpagemodel.h"
#include "settings/passwordstore.h"

#include <QPointer>
#include <QWidget>

#include <array>

class CurrentBlockSettings;
class DescriptionCache;
class DesktopServices;
class DriveList;
class FolderHistory;
class FolderList;
class HostActions;
class PageList;
class PreviewLoader;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QToolButton;
class SearchWindow;
class SettingsPanel;
class Thumbnail;
class WindowSystem;

// What the main window works with, handed in by the application (tests hand in their own).
struct MainWindowContext
{
    PreviewLoader *previewLoader = nullptr;
    CurrentBlockSettings *blockSettings = nullptr;
    HostActions *hostActions = nullptr;
    DescriptionCache *descriptionCache = nullptr; // may be null: searches read every side file
    FolderHistory *folderHistory = nullptr;       // may be null: no favourite or recent folders
    WindowSystem *windowSystem = nullptr;         // may be null: the roll-up then brings nothing forward
    DesktopServices *desktop = nullptr;
    QString programFolder; // where AutoCAD.Version, the password and the help live
    QString positionFile;  // TessarinPosition.ini
};

// The narrow, always-on-top window beside the host: the drive and folder lists, a page of five drawings
// with their previews, the block settings panel and the toolbar. It builds and places the controls and
// wires them to the page model, the settings panel and the host actions, keeping the order of events
// the user sees; the page arithmetic, the settings files and the host sequence live below it. Controls
// carry the behaviour's names as object names. User-interface thread.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidthTwips = 5760;
    static constexpr int kClientHeightTwips = 9315;
    static constexpr int kRolledClientHeightTwips = 135; // the restore bar alone

    explicit MainWindow(const MainWindowContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up steps after creation: the start folder (an "Error: " message when it cannot be set),
    // the initial control state, the saved position.
    void startUp(const QString &startFolder);

    // `Dir1.Path` = folder, with the folder change steps; false (nothing changed) when the folder
    // cannot be shown.
    bool setFolder(const QString &folder);
    QString folder() const;
    const DrawingPageModel &pages() const { return m_pages; }

    // Shows the page model's page: the list, the previews, the captions and the page buttons.
    void ShowNext20();
    // Empties the settings panel and the page list's selection; nothing is saved.
    void ClearBlockSettings();
    // Writes the panel to the selected drawing's side file; nothing without a selection.
    void SaveBlockSettings();
    void LockedLook();
    void UnlockedLook();
    bool isLocked() const;
    void RollupForm();
    bool isRolledUp() const { return m_rolledUp; }
    // Opens the search window over the current folder (the Search button).
    void openSearchWindow();
    SearchWindow *searchWindow() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void connectHostActions();

    void chooseDrive(const QString &drive);
    void openClickedFolder(int row);
    void chooseNetworkFolder();
    void openFolderInFileBrowser();
    void openWebCatalog();
    // The favourite and recent folders, as stored now, into their menus.
    void fillFolderMenus();
    void addFolderEntry(QMenu *menu, const QString &folder);
    // The keyboard on the page list: pages, the selection through the drawings, insertion.
    bool pageListKeyPressed(QKeyEvent *event);
    void moveSelection(int step);
    // The refresh button, or F5.
    void refreshFolder();
    void showSelection(int slot);
    void selectPreview(int slot);
    void insertOrOpenFromList(int slot);
    void insertOrOpenFromPreview(int slot);
    void insertDrawing(const QString &drawing);
    // Starts a file drag of the drawing in `slot`.
    void dragDrawing(int slot);
    void setPreviewColours(int highlightedSlot);
    // Moves the input focus off the settings panel, so that an edit in progress is saved to the
    // drawing the panel shows before anything changes the selection.
    void finishPanelEdit();

    void openHelp();
    void openMakerPage();
    // The link's look: underlined in blue while the pointer is over it.
    void showLinkHovered(bool hovered);

    void lockButtonToggled(bool pressed);
    void lockSequence();
    void unlockSequence();
    void setDoubleClickTips(const QString &listTip, const QString &previewTip);

    void MoveOrRenameDrawing(int slot);
    void OpenCurrentDrawing(int slot);
    void openPageDrawings();

    MainWindowContext m_context;
    DrawingPageModel m_pages;
    QString m_previousDrive; // `PreviousDrive`
    bool m_rolledUp = false;
    PasswordStore m_passwords;

    std::array<Thumbnail *, DrawingPageModel::kSlots> m_previews{};
    DriveList *m_driveList = nullptr;
    QPushButton *m_networkButton = nullptr;
    FolderList *m_folderList = nullptr;
    PageList *m_pageList = nullptr;
    QToolButton *m_previousPageButton = nullptr;
    QPushButton *m_openPageButton = nullptr; // "Open : 1 - 5 of 12", while unlocked
    QToolButton *m_nextPageButton = nullptr;
    QLabel *m_pageCount = nullptr; // "1 - 5 of 12", under the open button
    SettingsPanel *m_settingsPanel = nullptr;
    QGroupBox *m_toolbarFrame = nullptr;
    QToolButton *m_lockButton = nullptr;
    QToolButton *m_refreshButton = nullptr;
    QToolButton *m_searchButton = nullptr;
    QToolButton *m_helpButton = nullptr;
    QToolButton *m_infoButton = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_makerLink = nullptr;
    QPushButton *m_rollUpBar = nullptr;
    QPushButton *m_restoreBar = nullptr;
    QMenu *m_folderMenu = nullptr;
    QMenu *m_favouritesMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QPointer<SearchWindow> m_searchWindow;
};
