#pragma once

#include "browser/drawingfilelist.h"
#include "settings/passwordstore.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class CurrentBlockSettings;
class DesktopServices;
class DriveList;
class FolderList;
class HostApplication;
class HostConnector;
class PreviewLoader;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SearchWindow;
class Thumbnail;
class WindowSystem;

// What the main window works with, handed in by the application (tests hand in their own).
struct MainWindowContext
{
    PreviewLoader *previewLoader = nullptr;
    CurrentBlockSettings *blockSettings = nullptr;
    HostConnector *connector = nullptr;
    WindowSystem *windowSystem = nullptr;
    DesktopServices *desktop = nullptr;
    QString hostIdentifier; // "AutoCAD.Application.24"
    QString programFolder;  // where AutoCAD.Version and the help live
    QString positionFile;   // TessarinPosition.ini
};

// The narrow, always-on-top window beside the host: folder lists, a page of five drawings with their
// previews, the block settings panel and the toolbar. It keeps the behaviour's event rules; the
// page arithmetic, the settings files and the host sequence live in the core. Controls carry the
// behaviour's names as object names. User-interface thread.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kClientWidthTwips = 5760;
    static constexpr int kClientHeightTwips = 9315;
    static constexpr int kRolledClientHeightTwips = 135; // the `Command5` bar alone

    explicit MainWindow(const MainWindowContext &context, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Start-up steps after creation: the start folder (an "Error: " message when it cannot be set),
    // the initial control state, the saved position.
    void startUp(const QString &startFolder);

    // `Dir1.Path` = folder, with the folder change steps; false (nothing changed) when the folder
    // cannot be shown.
    bool setFolder(const QString &folder);
    QString folder() const;

    void ShowNext20();
    void ClearBlockSettings();
    // Writes the panel to the selected drawing's side file; nothing without a selection.
    void SaveBlockSettings();
    void LockedLook();
    void UnlockedLook();
    bool isLocked() const;
    void RollupForm();
    // Opens the search window over the current folder (the Search button).
    void openSearchWindow();
    SearchWindow *searchWindow() const;
    bool isRolledUp() const { return m_rolledUp; }

    int ListMin() const { return m_listMin; }
    // `List1.ListIndex`: the selected entry of the page list, -1 for none.
    int ListIndex() const;
    int ListMax() const { return m_listMin + 4; }
    const DrawingFileList &File1() const { return m_file1; }
    // `FPath`: the drawing last selected in the page list.
    const QString &FPath() const { return m_fpath; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void onDriveChosen(const QString &drive);
    void onFolderClicked(int row);
    void onNetworkClicked();
    void onOpenFolder();
    void onPageSelected(int row);
    void onThumbnailClicked(int index);
    void onRefresh();
    void onHelp();
    void onLinkClicked();
    // The link label's look: underlined in blue while the pointer is over it.
    void showLinkHovered(bool hovered);
    void onInfo();
    // Connect, with the fixed message when the host does not run.
    std::unique_ptr<HostApplication> connectToHost();
    void insertDrawing(const QString &drawingPath);
    void onLockSettingsToggled(bool pressed);
    void lockSequence();
    void unlockSequence();
    void applyCommandRule();
    void leavePanelField();
    QList<QWidget *> panelFields() const;
    QList<QWidget *> lookControls() const;
    QLabel *frameLabel(const char *name) const;
    void MoveOrRenameDrawing(int row);
    void OpenCurrentDrawing(int index);
    void Command6_Click();
    void selectEntry(int row);
    void setThumbnailColours(int highlighted);
    void showMessage(const QString &text);

    MainWindowContext m_context;
    DrawingFileList m_file1; // `File1`
    int m_listMin = 0;       // `ListMin`
    QString m_fpath;         // `FPath`
    QString m_previousDrive; // `PreviousDrive`
    bool m_rolledUp = false;
    PasswordStore m_passwords;

    std::array<Thumbnail *, 5> m_thumbnails{}; // `Thumbnail` 0-4
    DriveList *m_drive1 = nullptr;
    QPushButton *m_networkButton = nullptr;
    FolderList *m_dir1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QToolButton *m_command1 = nullptr; // previous page
    QPushButton *m_command6 = nullptr; // "Open All Drawings" / page count
    QToolButton *m_command2 = nullptr; // next page
    QLabel *m_showCount = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QLineEdit *m_commandText = nullptr;
    QLineEdit *m_layerText = nullptr;
    QComboBox *m_layerC = nullptr;
    QToolButton *m_xrefAttachCB = nullptr;
    QToolButton *m_explodeCB = nullptr;
    QToolButton *m_scaleCB = nullptr;
    QPlainTextEdit *m_description = nullptr;
    QLineEdit *m_descriptionEdit = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QToolButton *m_lockSettings = nullptr;
    QToolButton *m_refreshList = nullptr;
    QToolButton *m_command3 = nullptr; // search
    QToolButton *m_help = nullptr;
    QToolButton *m_info = nullptr;
    QLabel *m_picture1 = nullptr;
    QLabel *m_label1 = nullptr;
    QPushButton *m_command4 = nullptr; // roll up bar
    QPushButton *m_command5 = nullptr; // restore bar
    QMenu *m_contactSheet = nullptr;
    QPointer<SearchWindow> m_search;
};
