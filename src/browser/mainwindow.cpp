// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "browser/drawingmove.h"
#include "browser/drivelist.h"
#include "browser/folderhistory.h"
#include "browser/folderlist.h"
#include "browser/pagelist.h"
#include "browser/positionfile.h"
#include "browser/windowplacement.h"
#include "catalog/webcatalogdialog.h"
#include "insert/hostactions.h"
#include "platform/desktopservices.h"
#include "platform/files.h"
#include "platform/olecolor.h"
#include "platform/programidentity.h"
#include "platform/windowsystem.h"
#include "search/searchwindow.h"
#include "settings/blocksettings.h"
#include "settings/passwordprompt.h"
#include "settings/settingspanel.h"
#include "ui/controlplacement.h"
#include "ui/messageboxes.h"
#include "ui/thumbnail.h"
#include "ui/twips.h"
#include "ui/windowopen.h"

#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("Tessarin 2.0");
const QString kInsertTip = QStringLiteral("Double-click to Insert");
// The preview a drag shows under the pointer, at most this many pixels a side.
constexpr int kDragPicturePixels = 96;

// A folder as a menu entry names it: in the platform's form, an "&" shown rather than taken for a mnemonic.
QString menuText(const QString &folder)
{
    return files::nativePath(folder).replace(u'&', QStringLiteral("&&"));
}

} // namespace

MainWindow::MainWindow(const MainWindowContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_passwords(PasswordStore::forProgramFolder(context.programFolder))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kCaption);
    useLayoutFont(this);
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    buildControls();
    connectControls();
    connectHostActions();
}

MainWindow::~MainWindow()
{
    delete m_searchWindow;
    // The controls outlive this part of the window: a field losing the focus as they go must not
    // reach a window that is half gone.
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void MainWindow::buildControls()
{
    for (int slot = 0; slot < DrawingPageModel::kSlots; ++slot) {
        auto *preview = new Thumbnail(m_context.previewLoader, slot, this);
        preview->setObjectName(QStringLiteral("Thumbnail%1").arg(slot));
        preview->setGeometry(twipsRect(60, 120 + 1800 * slot, 2835, 1815));
        preview->setToolTipText(kInsertTip);
        m_previews[slot] = preview;
    }
    // The first preview starts highlighted until the first page is shown.
    m_previews[0]->setBackColor(kOleLightOrange);
    m_previews[0]->setBitmapBackColor(kOleLightOrange);

    m_driveList = place(new DriveList(this), "Drive1", twipsRect(2940, 120, 1900, 315));
    setBackColour(m_driveList, kOlePaleYellow);
    m_networkButton = placeButton(this, "NetworkButton", QStringLiteral("Network"), twipsRect(4900, 120, 800, 315));
    m_folderList = place(new FolderList(this), "Dir1", twipsRect(2940, 480, 2775, 2565));
    m_folderList->setToolTip(QStringLiteral("Right-click for More Options"));
    m_folderList->setContextMenuPolicy(Qt::CustomContextMenu);
    setBackColour(m_folderList, kOlePaleYellow);
    m_pageList = place(new PageList(this), "List1", twipsRect(2940, 3120, 2775, 1035));
    m_pageList->setToolTip(kInsertTip);
    setBackColour(m_pageList, kOlePaleYellow);

    m_previousPageButton = placePictureButton(this, "Command1", twipsRect(2925, 4215, 250, 400),
                                              toolpictures::Picture::PreviousPage, {});
    m_pageCount = place(new QLabel(this), "ShowCount", twipsRect(3315, 4305, 2010, 255));
    m_pageCount->setAlignment(Qt::AlignCenter);
    m_openPageButton
        = placeButton(this, "Command6", QStringLiteral("Open All Drawings"), twipsRect(3175, 4215, 2280, 400));
    setBackColour(m_openPageButton, kOleLightOrange);
    m_openPageButton->hide();
    m_nextPageButton
        = placePictureButton(this, "Command2", twipsRect(5460, 4215, 250, 400), toolpictures::Picture::NextPage, {});

    m_settingsPanel = new SettingsPanel(this);

    m_toolbarFrame = place(new QGroupBox(QStringLiteral("Controls"), this), "Frame2", twipsRect(2970, 7625, 2745, 735));
    m_lockButton
        = placePictureButton(this, "LockSettings", twipsRect(3094, 7865, 400, 400), toolpictures::Picture::Locked,
                             QStringLiteral("Lock/Unlock Block Settings"), true);
    m_refreshButton = placePictureButton(this, "RefreshList", twipsRect(3618, 7865, 400, 400),
                                         toolpictures::Picture::Refresh, QStringLiteral("Refresh"));
    m_searchButton = placePictureButton(this, "Command3", twipsRect(4142, 7865, 400, 400),
                                        toolpictures::Picture::Search, QStringLiteral("Search"));
    m_helpButton = placePictureButton(this, "Help", twipsRect(4666, 7865, 400, 400), toolpictures::Picture::Help,
                                      QStringLiteral("Help"));
    m_infoButton = placePictureButton(this, "Info", twipsRect(5190, 7865, 400, 400), toolpictures::Picture::Info,
                                      QStringLiteral("Information"));
    m_logo = place(new QLabel(this), "Picture1", twipsRect(3225, 8400, 2235, 525));
    m_logo->setPixmap(toolpictures::logo());
    m_logo->setAlignment(Qt::AlignCenter);
    m_makerLink
        = placeLabel(this, "Label1", QStringLiteral("Tessarin drawing libraries"), twipsRect(3130, 8920, 2400, 255));
    m_makerLink->setAlignment(Qt::AlignCenter);
    m_makerLink->setToolTip(QStringLiteral("Click to visit the Tessarin web page"));
    m_makerLink->setMouseTracking(true);
    m_makerLink->setCursor(Qt::PointingHandCursor);

    m_rollUpBar = placeButton(this, "Command4", {}, twipsRect(55, 9180, 5655, 125));
    m_rollUpBar->setToolTip(QStringLiteral("Minimize Tessarin"));
    m_restoreBar = placeButton(this, "Command5", {}, twipsRect(55, 10, 5655, 125));
    m_restoreBar->setToolTip(QStringLiteral("Maximize Tessarin"));
    m_restoreBar->hide();
    for (QPushButton *bar : {m_rollUpBar, m_restoreBar}) {
        bar->setCursor(Qt::SizeVerCursor);
        bar->setFocusPolicy(Qt::NoFocus);
    }

    m_folderMenu = new QMenu(QStringLiteral("Tessarin"), this);
    m_folderMenu->setObjectName(QStringLiteral("ContactSheet"));
    m_folderMenu->addAction(QStringLiteral("Create Web Catalog..."), this, &MainWindow::openWebCatalog)
        ->setObjectName(QStringLiteral("CreateWebCatalog"));
    m_folderMenu->addAction(QStringLiteral("Open Folder..."), this, &MainWindow::openFolderInFileBrowser)
        ->setObjectName(QStringLiteral("OpenFolder"));
    m_folderMenu->addSeparator();
    m_folderMenu
        ->addAction(QStringLiteral("Add to Favourites"), this,
                    [this] {
                        if (m_context.folderHistory)
                            m_context.folderHistory->addFavourite(folder());
                    })
        ->setObjectName(QStringLiteral("AddToFavourites"));
    m_favouritesMenu = m_folderMenu->addMenu(QStringLiteral("Favourites"));
    m_favouritesMenu->setObjectName(QStringLiteral("Favourites"));
    m_recentMenu = m_folderMenu->addMenu(QStringLiteral("Recent"));
    m_recentMenu->setObjectName(QStringLiteral("Recent"));
    // The lists are read as the menu opens: another instance may have changed them.
    connect(m_folderMenu, &QMenu::aboutToShow, this, &MainWindow::fillFolderMenus);

    setTabOrder(m_settingsPanel, m_lockButton);
    m_pageList->installEventFilter(this);
    const auto shortcut = [this](const QKeySequence &keys, void (MainWindow::*action)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::Key_F5), &MainWindow::refreshFolder);
    shortcut(QKeySequence::Find, &MainWindow::openSearchWindow);
    shortcut(QKeySequence(Qt::Key_Escape), &MainWindow::RollupForm);
    // Double-clicks on the background pieces roll the window up.
    for (QWidget *piece : std::initializer_list<QWidget *>{m_toolbarFrame, m_logo, m_pageCount, m_makerLink})
        piece->installEventFilter(this);
}

void MainWindow::connectControls()
{
    connect(m_driveList, &DriveList::focusReceived, this, [this] { m_previousDrive = m_driveList->drive(); });
    connect(m_driveList, &DriveList::driveChosen, this, &MainWindow::chooseDrive);
    connect(m_networkButton, &QPushButton::clicked, this, &MainWindow::chooseNetworkFolder);
    connect(m_folderList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openClickedFolder(m_folderList->row(item)); });
    connect(m_folderList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_folderMenu->popup(m_folderList->viewport()->mapToGlobal(at)); });

    connect(&m_pages, &DrawingPageModel::aboutToChange, this, &MainWindow::finishPanelEdit);
    connect(&m_pages, &DrawingPageModel::pageChanged, this, &MainWindow::ShowNext20);
    connect(&m_pages, &DrawingPageModel::selectionChanged, this, &MainWindow::showSelection);
    // A selection, not the current row: a list that takes the focus gets a current row unasked.
    connect(m_pageList, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_pageList->selectedItems();
        if (!selected.isEmpty())
            m_pages.select(m_pageList->row(selected.first()));
    });
    connect(m_pageList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertOrOpenFromList(m_pageList->row(item)); });
    for (Thumbnail *preview : m_previews) {
        connect(preview, &Thumbnail::Click, this, &MainWindow::selectPreview);
        connect(preview, &Thumbnail::DblClick, this, &MainWindow::insertOrOpenFromPreview);
        connect(preview, &Thumbnail::dragStarted, this, &MainWindow::dragDrawing);
    }
    connect(m_pageList, &PageList::dragStarted, this, &MainWindow::dragDrawing);
    connect(m_previousPageButton, &QToolButton::clicked, &m_pages, &DrawingPageModel::previousPage);
    connect(m_nextPageButton, &QToolButton::clicked, &m_pages, &DrawingPageModel::nextPage);
    connect(m_openPageButton, &QPushButton::clicked, this, &MainWindow::openPageDrawings);

    connect(m_settingsPanel, &SettingsPanel::editFinished, this, &MainWindow::SaveBlockSettings);
    connect(m_settingsPanel, &SettingsPanel::backgroundDoubleClicked, this, &MainWindow::RollupForm);
    connect(m_lockButton, &QToolButton::toggled, this, &MainWindow::lockButtonToggled);
    connect(m_refreshButton, &QToolButton::clicked, this, &MainWindow::refreshFolder);
    connect(m_searchButton, &QToolButton::clicked, this, &MainWindow::openSearchWindow);
    connect(m_helpButton, &QToolButton::clicked, this, &MainWindow::openHelp);
    connect(m_infoButton, &QToolButton::clicked, this, [this] { m_context.hostActions->showInformation(); });
    connect(m_rollUpBar, &QPushButton::clicked, this, &MainWindow::RollupForm);
    connect(m_restoreBar, &QPushButton::clicked, this, &MainWindow::RollupForm);
}

void MainWindow::connectHostActions()
{
    HostActions *actions = m_context.hostActions;
    connect(actions, &HostActions::hostNotRunning, this, [this] { messageboxes::hostNotRunning(this)->exec(); });
    // The search window's insertions come through here too: every failure reaches the drafter.
    connect(actions, &HostActions::hostProblem, this,
            [this](const QString &text) { messageboxes::problem(this, text)->exec(); });
    connect(actions, &HostActions::rollupRequested, this, &MainWindow::RollupForm);
    connect(actions, &HostActions::minimizeRequested, this, &QWidget::showMinimized);
    connect(actions, &HostActions::restoreRequested, this, &QWidget::showNormal);
}

void MainWindow::startUp(const QString &startFolder)
{
    move(0, 0);
    const QString folder = startFolder.isEmpty() ? m_context.programFolder : startFolder;
    if (!setFolder(folder)) {
        messageboxes::notice(this,
                             QStringLiteral("Error: the folder %1 cannot be opened.").arg(files::nativePath(folder)))
            ->exec();
        setFolder(QDir::currentPath());
    }
    m_settingsPanel->selectStartColour();
    m_pages.select(0);
    const WindowPositionTwips position = readWindowPosition(m_context.positionFile);
    move(placeOnScreen(double(position.x) / kTwipsPerPixel, double(position.y) / kTwipsPerPixel,
                       frameGeometry().size()));
}

QString MainWindow::folder() const
{
    return m_folderList->path();
}

bool MainWindow::setFolder(const QString &folder)
{
    if (!m_folderList->showFolder(folder))
        return false;
    const QString path = m_folderList->path();
    m_driveList->showDriveOf(path);
    m_pages.setFolder(path);
    setWindowTitle(kCaption + QStringLiteral(" - ") + files::nativePath(path));
    if (m_context.folderHistory)
        m_context.folderHistory->noteShown(path);
    if (m_searchWindow && WindowOpen(QStringLiteral("SearchWindow")))
        m_searchWindow->followFolder(path);
    return true;
}

void MainWindow::chooseDrive(const QString &drive)
{
    if (setFolder(drive)) {
        m_folderList->setFocus();
        return;
    }
    messageboxes::notice(this, QStringLiteral("Error accessing drive %1!").arg(files::nativePath(drive).toUpper()))
        ->exec();
    if (!m_previousDrive.isEmpty() && m_previousDrive != drive)
        m_driveList->chooseDrive(m_previousDrive);
    m_folderList->setFocus();
}

void MainWindow::openClickedFolder(int row)
{
    const QString path = m_folderList->entryPath(row);
    if (!path.isEmpty() && path != m_folderList->path())
        setFolder(path);
}

void MainWindow::chooseNetworkFolder()
{
    const QString chosen = m_context.desktop->chooseFolder(this, folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void MainWindow::openFolderInFileBrowser()
{
    RollupForm();
    m_context.desktop->open(QUrl::fromLocalFile(folder()));
}

void MainWindow::openWebCatalog()
{
    WebCatalogDialog::Report({folder(), m_context.desktop,
                              [window = QPointer<MainWindow>(this)] {
                                  if (window)
                                      window->RollupForm();
                              }},
                             this);
}

void MainWindow::addFolderEntry(QMenu *menu, const QString &folder)
{
    QAction *entry = menu->addAction(menuText(folder), this, [this, folder] { setFolder(folder); });
    // A folder that is gone stays on the list, shown as such, until the user removes it.
    entry->setEnabled(QFileInfo(folder).isDir());
}

void MainWindow::fillFolderMenus()
{
    m_favouritesMenu->clear();
    m_recentMenu->clear();
    const QStringList favourites = m_context.folderHistory ? m_context.folderHistory->favourites() : QStringList();
    const QStringList recent = m_context.folderHistory ? m_context.folderHistory->recent() : QStringList();
    for (const QString &favourite : favourites)
        addFolderEntry(m_favouritesMenu, favourite);
    if (!favourites.isEmpty()) {
        m_favouritesMenu->addSeparator();
        QMenu *remove = m_favouritesMenu->addMenu(QStringLiteral("Remove"));
        remove->setObjectName(QStringLiteral("RemoveFavourite"));
        for (const QString &favourite : favourites) {
            remove->addAction(menuText(favourite), this,
                              [this, favourite] { m_context.folderHistory->removeFavourite(favourite); });
        }
    }
    for (const QString &folder : recent)
        addFolderEntry(m_recentMenu, folder);
    m_favouritesMenu->setEnabled(!favourites.isEmpty());
    m_recentMenu->setEnabled(!recent.isEmpty());
}

void MainWindow::ClearBlockSettings()
{
    {
        const QSignalBlocker blocker(m_pageList);
        m_pageList->clearSelection();
        m_pageList->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    m_settingsPanel->clear();
}

void MainWindow::setPreviewColours(int highlightedSlot)
{
    for (int slot = 0; slot < int(m_previews.size()); ++slot) {
        const std::uint32_t colour = slot == highlightedSlot ? kOleLightOrange : kOleButtonFace;
        m_previews[slot]->setBackColor(colour);
        m_previews[slot]->setBitmapBackColor(colour);
    }
}

void MainWindow::ShowNext20()
{
    ClearBlockSettings();
    setPreviewColours(-1);
    const DrawingPage &page = m_pages.page();
    m_previousPageButton->setEnabled(page.previousEnabled);
    m_nextPageButton->setEnabled(page.nextEnabled);
    const QSignalBlocker blocker(m_pageList);
    m_pageList->clear();
    for (int slot = 0; slot < DrawingPageModel::kSlots; ++slot) {
        Thumbnail *preview = m_previews[slot];
        preview->setDwgFileName(QString());
        const QString drawing = m_pages.drawingAt(slot);
        if (!drawing.isEmpty()) {
            preview->setDwgFileName(drawing);
            // Five rows fill the list, whatever the desktop's font and style would make of a row.
            auto *entry = new QListWidgetItem(m_pages.nameAt(slot), m_pageList);
            entry->setSizeHint(
                QSize(m_pageList->viewport()->width(), m_pageList->contentsRect().height() / DrawingPageModel::kSlots));
        }
        preview->Refresh();
    }
    m_pageCount->setText(page.showCount);
    m_openPageButton->setText(page.command6Caption);
}

void MainWindow::showSelection(int slot)
{
    setPreviewColours(slot);
    {
        const QSignalBlocker blocker(m_pageList);
        m_pageList->setCurrentRow(slot, QItemSelectionModel::ClearAndSelect);
    }
    m_context.blockSettings->ReadBlockSettings(m_pages.selectedDrawing());
    m_settingsPanel->setSettings(m_context.blockSettings->value());
    m_pageList->setFocus();
}

void MainWindow::selectPreview(int slot)
{
    if (m_pages.select(slot))
        m_pageList->setFocus();
}

void MainWindow::finishPanelEdit()
{
    if (m_settingsPanel->editing())
        m_pageList->setFocus();
}

void MainWindow::SaveBlockSettings()
{
    const QString drawing = m_pages.selectedDrawing();
    if (!drawing.isEmpty())
        WriteBlockSettings(drawing, m_settingsPanel->settings());
}

void MainWindow::RollupForm()
{
    m_rolledUp = !m_rolledUp;
    const bool searchOpen = m_searchWindow && WindowOpen(QStringLiteral("SearchWindow"));
    if (m_rolledUp) {
        if (searchOpen)
            m_searchWindow->showMinimized();
        m_driveList->hide();
        m_networkButton->hide();
        m_restoreBar->show();
        m_restoreBar->raise();
        repaint();
        setFixedHeight(twipsToPixels(kRolledClientHeightTwips));
        if (m_context.windowSystem) {
            const QString below = NextApplicationWindow(*m_context.windowSystem);
            if (!below.isEmpty())
                m_context.windowSystem->activateWindowByTitle(below);
        }
    } else {
        if (searchOpen)
            m_searchWindow->showNormal();
        m_driveList->show();
        m_networkButton->show();
        m_restoreBar->hide();
        setFixedHeight(twipsToPixels(kClientHeightTwips));
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window only ever has its two heights: anything else brings back the full window.
    const int expected = twipsToPixels(m_rolledUp ? kRolledClientHeightTwips : kClientHeightTwips);
    if (height() != expected && windowState() == Qt::WindowNoState) {
        m_rolledUp = true;
        RollupForm();
    }
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        RollupForm();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pageList && event->type() == QEvent::KeyPress)
        return pageListKeyPressed(static_cast<QKeyEvent *>(event));
    if (watched == m_makerLink) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            showLinkHovered(event->type() == QEvent::Enter);
            break;
        case QEvent::MouseButtonRelease:
            if (m_makerLink->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                openMakerPage();
            return true;
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        RollupForm();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::pageListKeyPressed(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        m_pages.nextPage();
        return true;
    case Qt::Key_PageUp:
        m_pages.previousPage();
        return true;
    case Qt::Key_Down:
        moveSelection(1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // As a double-click inserts, while the settings are locked; unlocked, Enter renames nothing.
        if (isLocked())
            insertDrawing(m_pages.selectedDrawing());
        return true;
    default:
        return false;
    }
}

void MainWindow::moveSelection(int step)
{
    const int slot = m_pages.selectedSlot();
    if (slot < 0) {
        m_pages.select(0);
        return;
    }
    if (m_pages.select(slot + step))
        return;
    // Past the page's end: the next page's first drawing, or the previous page's last.
    if (step > 0 && m_pages.page().nextEnabled) {
        m_pages.nextPage();
        m_pages.select(0);
    } else if (step < 0 && m_pages.page().previousEnabled) {
        m_pages.previousPage();
        m_pages.select(DrawingPageModel::kSlots - 1);
    }
}

void MainWindow::refreshFolder()
{
    m_pages.refresh();
}

void MainWindow::openHelp()
{
    const QDir program(m_context.programFolder);
    const QString chm = program.filePath(QStringLiteral("Tessarin.chm"));
    const QString page = files::fileExists(chm) ? chm : program.filePath(QStringLiteral("tessarin-help.html"));
    m_context.desktop->open(QUrl::fromLocalFile(page));
    RollupForm();
}

void MainWindow::openMakerPage()
{
    RollupForm();
    m_context.desktop->open(QUrl(kMakerPage.toString()));
    showLinkHovered(false);
}

void MainWindow::showLinkHovered(bool hovered)
{
    QFont font = m_makerLink->font();
    font.setUnderline(hovered);
    m_makerLink->setFont(font);
    m_makerLink->setStyleSheet(hovered ? QStringLiteral("color: #0000ff") : QStringLiteral("color: #000000"));
}

SearchWindow *MainWindow::searchWindow() const
{
    return m_searchWindow;
}

void MainWindow::openSearchWindow()
{
    if (!m_searchWindow) {
        SearchWindowContext context;
        context.mainWindow = this;
        context.previewLoader = m_context.previewLoader;
        context.hostActions = m_context.hostActions;
        context.descriptionCache = m_context.descriptionCache;
        context.currentFolder = [this] { return folder(); };
        context.folderListPlace = [this] { return m_folderList->geometry(); };
        m_searchWindow = new SearchWindow(std::move(context));
    }
    m_searchWindow->Search();
}

void MainWindow::dragDrawing(int slot)
{
    const QString drawing = m_pages.drawingAt(slot);
    if (drawing.isEmpty())
        return;
    // A file drag: a list of one URL, which Qt hands to Windows as the shell's file drop. Whoever takes
    // it (AutoCAD inserts a dropped drawing as a block where it lands; a file manager copies it) does
    // so on its own; nothing goes through the host's automation, and the settings stay as they are.
    auto *mimeData = new QMimeData;
    mimeData->setUrls({QUrl::fromLocalFile(drawing)});
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData);
    const QPixmap picture = m_previews[slot]->dragPicture(kDragPicturePixels);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width(), picture.height()) / (2 * picture.devicePixelRatio()));
    }
    drag->exec(Qt::CopyAction);
}

void MainWindow::insertDrawing(const QString &drawing)
{
    if (!drawing.isEmpty())
        m_context.hostActions->insertDrawing(drawing);
}

void MainWindow::insertOrOpenFromList(int slot)
{
    if (isLocked())
        insertDrawing(m_pages.drawingAt(slot));
    else
        MoveOrRenameDrawing(slot);
}

void MainWindow::insertOrOpenFromPreview(int slot)
{
    if (m_pages.drawingAt(slot).isEmpty())
        return; // an empty slot: the host is not contacted
    if (isLocked())
        insertDrawing(m_pages.drawingAt(slot));
    else
        OpenCurrentDrawing(slot);
}

bool MainWindow::isLocked() const
{
    return m_settingsPanel->isLocked();
}

void MainWindow::LockedLook()
{
    m_settingsPanel->setLocked(true);
    setBackColour(m_pageList, kOleButtonFace);
    {
        const QSignalBlocker blocker(m_lockButton);
        m_lockButton->setChecked(false);
    }
    m_lockButton->setIcon(toolpictures::icon(toolpictures::Picture::Locked));
    m_openPageButton->hide();
}

void MainWindow::UnlockedLook()
{
    m_lockButton->setIcon(toolpictures::icon(toolpictures::Picture::Unlocked));
    setBackColour(m_pageList, kOleLightOrange);
    m_settingsPanel->setLocked(false);
    m_openPageButton->show();
    m_openPageButton->raise();
}

void MainWindow::lockButtonToggled(bool pressed)
{
    if (!pressed) {
        lockSequence();
        return;
    }
    PasswordPrompt *prompt = PasswordPrompt::Password(m_passwords, this);
    connect(prompt, &PasswordPrompt::unlocked, this, &MainWindow::unlockSequence);
    connect(prompt, &PasswordPrompt::cancelled, this, [this] { m_lockButton->setChecked(false); });
}

void MainWindow::setDoubleClickTips(const QString &listTip, const QString &previewTip)
{
    m_pageList->setToolTip(listTip);
    for (Thumbnail *preview : m_previews)
        preview->setToolTipText(previewTip);
}

void MainWindow::lockSequence()
{
    setDoubleClickTips(kInsertTip, kInsertTip);
    LockedLook();
}

void MainWindow::unlockSequence()
{
    setDoubleClickTips(QStringLiteral("Double-click to Rename or Move"), QStringLiteral("Double-click to Open"));
    UnlockedLook();
}

void MainWindow::MoveOrRenameDrawing(int slot)
{
    const QString name = m_pages.nameAt(slot);
    const QString drawing = m_pages.drawingAt(slot);
    if (drawing.isEmpty())
        return;
    const QString chosen
        = m_context.desktop->chooseDrawingPath(this, QStringLiteral("Move or Rename - ") + name, drawing);
    if (chosen.isEmpty())
        return;
    const DrawingMove move = DrawingMove::run(drawing, chosen);
    switch (move.outcome) {
    case DrawingMove::Outcome::Unchanged:
        return;
    case DrawingMove::Outcome::DestinationExists:
        messageboxes::invalidFilename(this, files::nativePath(chosen))->exec();
        return;
    case DrawingMove::Outcome::Failed:
        messageboxes::problem(
            this, QStringLiteral("%1 could not be moved: %2").arg(files::nativePath(drawing), move.errorText))
            ->exec();
        return;
    case DrawingMove::Outcome::Moved:
        break;
    }
    m_pages.reread();
}

void MainWindow::OpenCurrentDrawing(int slot)
{
    // A preview's first click has selected its drawing already.
    const QString selected = m_pages.selectedDrawing();
    m_context.hostActions->openDrawings({selected.isEmpty() ? m_pages.drawingAt(slot) : selected});
}

void MainWindow::openPageDrawings()
{
    if (m_pages.firstPosition() < m_pages.drawingCount())
        m_context.hostActions->openDrawings(m_pages.pageDrawings());
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writeWindowPosition(m_context.positionFile, {float(x() * kTwipsPerPixel), float(y() * kTwipsPerPixel)});
    event->accept();
}
