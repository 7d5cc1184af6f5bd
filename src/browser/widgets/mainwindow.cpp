// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "base/programidentity.h"
#include "browser/folderhistory.h"
#include "browser/foldernavigator.h"
#include "browser/positionfile.h"
#include "browser/widgets/drawingmoveprompt.h"
#include "browser/widgets/drawingpagepresenter.h"
#include "browser/widgets/drivelist.h"
#include "browser/widgets/foldercontents.h"
#include "browser/widgets/folderfollower.h"
#include "browser/widgets/folderlist.h"
#include "browser/widgets/foldermenu.h"
#include "browser/widgets/mainwindowservices.h"
#include "browser/widgets/pagelist.h"
#include "browser/widgets/settingspanelbinding.h"
#include "browser/widgets/windowactions.h"
#include "browser/widgets/windowrollup.h"
#include "browser/windowplacement.h"
#include "catalog/widgets/webcatalogdialog.h"
#include "formats/olecolor.h"
#include "insert/hostactionrunner.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "platform/windowsystem.h"
#include "search/widgets/searchwindow.h"
#include "settings/blocksettings.h"
#include "settings/settingslock.h"
#include "settings/widgets/passwordprompt.h"
#include "settings/widgets/settingspanel.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/desktopservices.h"
#include "widgets/linklabel.h"
#include "widgets/messageboxes.h"
#include "widgets/twips.h"
#include "widgets/windowopen.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("Tessarin 2.0");

} // namespace

MainWindow::MainWindow(MainWindowServices &services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_services(services)
    , m_lock(new SettingsLock(PasswordStore::forProgramFolder(services.outside().programFolder), this))
    , m_actions(new WindowActions(this))
{
    setObjectName(QLatin1String(controlname::mainwindow::mainWindow));
    setWindowTitle(kCaption);
    useLayoutFont(this);
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    buildControls();
    connectFolders();
    connectPage();
    connectToolbar();
    connectHostActions();
}

MainWindow::~MainWindow()
{
    delete m_searchWindow;
    // Hidden while whole, so that the field losing the focus ends and saves its edit now; the
    // controls outlive this part of the window and the page model, and must reach neither as they go.
    hide();
    delete m_panelBinding;
    for (QObject *control : findChildren<QObject *>())
        control->disconnect(this);
}

void MainWindow::buildControls()
{
    m_driveList = place(new DriveList(this), controlname::mainwindow::driveList, twipsRect(2940, 120, 1900, 315));
    setBackColor(m_driveList, kOlePaleYellow);
    m_networkButton = placeButton(this, controlname::mainwindow::networkButton, QStringLiteral("Network"),
                                  twipsRect(4900, 120, 800, 315));
    m_folderList = place(new FolderList(this), controlname::mainwindow::folderList, twipsRect(2940, 480, 2775, 2565));
    m_folderList->setToolTip(QStringLiteral("Right-click for More Options"));
    m_folderList->setContextMenuPolicy(Qt::CustomContextMenu);
    setBackColor(m_folderList, kOlePaleYellow);
    m_folderMenu = new FolderMenu(
        m_services.folderHistory(), [this] { return folder(); }, this);

    m_pagePresenter = new DrawingPagePresenter(m_pages, *m_lock, &m_services.previewLoader(), this);
    m_pagePresenter->pageList()->addAction(m_actions->insert);
    m_settingsPanel = new SettingsPanel(this);
    m_panelBinding = new SettingsPanelBinding(m_pages, *m_settingsPanel, m_services.blockSettings(), this);
    auto *follower = new FolderFollower(m_pages, *m_panelBinding, m_services.previewLoader(), *this);
    m_folderContents = new FolderContents(*m_folderList, m_pages, *follower, m_services.outside().listings, this);
    const QList<QObject *> toolbarBackground = buildToolbar();

    m_rollUp = new WindowRollUp(*this, *m_actions->rollUp, {kClientHeightTwips, kRolledClientHeightTwips},
                                m_services.outside().windowSystem);
    m_rollUp->hideWhenRolledUp(m_driveList);
    m_rollUp->hideWhenRolledUp(m_networkButton);
    m_rollUp->turnOverOnDoubleClick(m_pagePresenter->pageCountLabel());
    for (QObject *piece : toolbarBackground)
        m_rollUp->turnOverOnDoubleClick(piece);
}

QList<QObject *> MainWindow::buildToolbar()
{
    QList<QObject *> background;
    background << place(new QGroupBox(QStringLiteral("Controls"), this), controlname::mainwindow::toolbarFrame,
                        twipsRect(2970, 7625, 2745, 735));
    QToolButton *lockButton = placeActionButton(this, controlname::mainwindow::lockButton,
                                                twipsRect(3094, 7865, 400, 400), m_actions->unlock);
    placeActionButton(this, controlname::mainwindow::refreshButton, twipsRect(3618, 7865, 400, 400),
                      m_actions->refresh);
    placeActionButton(this, controlname::mainwindow::searchButton, twipsRect(4142, 7865, 400, 400), m_actions->search);
    placeActionButton(this, controlname::mainwindow::helpButton, twipsRect(4666, 7865, 400, 400), m_actions->help);
    placeActionButton(this, controlname::mainwindow::informationButton, twipsRect(5190, 7865, 400, 400),
                      m_actions->information);
    setTabOrder(m_settingsPanel, lockButton);

    auto *logo = place(new QLabel(this), controlname::mainwindow::logo, twipsRect(3225, 8400, 2235, 525));
    logo->setPixmap(toolpictures::logo());
    logo->setAlignment(Qt::AlignCenter);
    background << logo;
    auto *makerLink = place(new LinkLabel(QStringLiteral("Tessarin drawing libraries"), this),
                            controlname::mainwindow::makerLink, twipsRect(3130, 8920, 2400, 255));
    makerLink->setTextFormat(Qt::PlainText);
    fitCaption(makerLink);
    makerLink->setAlignment(Qt::AlignCenter);
    makerLink->setToolTip(QStringLiteral("Click to visit the Tessarin web page"));
    connect(makerLink, &LinkLabel::clicked, this, &MainWindow::openMakerPage);
    return background;
}

void MainWindow::connectFolders()
{
    connect(m_driveList, &DriveList::focusReceived, this,
            [this] { m_navigator.noteDriveBeforeChoice(m_driveList->drive()); });
    connect(&m_navigator, &FolderNavigator::folderChanged, this, &MainWindow::showFolder);
    connect(m_driveList, &DriveList::driveChosen, this, &MainWindow::chooseDrive);
    connect(m_networkButton, &QPushButton::clicked, this, &MainWindow::chooseNetworkFolder);
    connect(m_folderList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { openClickedFolder(m_folderList->row(item)); });
    connect(m_folderList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_folderMenu->popup(m_folderList->viewport()->mapToGlobal(at)); });
    connect(m_folderMenu, &FolderMenu::webCatalogRequested, this, &MainWindow::openWebCatalog);
    connect(m_folderMenu, &FolderMenu::openFolderRequested, this, &MainWindow::openFolderInFileBrowser);
    connect(m_folderMenu, &FolderMenu::folderChosen, this, &MainWindow::setFolder);
}

void MainWindow::connectPage()
{
    connect(m_panelBinding, &SettingsPanelBinding::saveRefused, this,
            [this](const QString &why) { messageboxes::problem(this, why)->exec(); });
    connect(m_panelBinding, &SettingsPanelBinding::storedSettingsUnreadable, this,
            [this](const QString &why) { messageboxes::problem(this, why)->exec(); });
    connect(m_panelBinding, &SettingsPanelBinding::changedElsewhere, this,
            [this](const QString &sideFile, const QStringList &differences) {
                m_panelBinding->settleChange(messageboxes::changedElsewhere(this, sideFile, differences)->exec()
                                             == QMessageBox::Yes);
            });
    connect(m_pagePresenter, &DrawingPagePresenter::insertRequested, &m_services.hostActions(),
            &HostActionRunner::insertDrawing);
    connect(m_actions->insert, &QAction::triggered, this,
            [this] { m_pagePresenter->activate(m_pages.selectedDrawing(), ActivationGesture::Enter); });
    connect(m_pagePresenter, &DrawingPagePresenter::openRequested, &m_services.hostActions(),
            &HostActionRunner::openDrawings);
    connect(m_pagePresenter, &DrawingPagePresenter::moveRequested, this, [this](const QString &drawing) {
        // As for an insertion: a drawing gone since it was clicked is named, and the page read again.
        if (!files::fileExists(drawing)) {
            messageboxes::problem(this, drawingGoneMessage(drawing))->exec();
            m_pages.reread();
        } else if (askAndMoveDrawing(this, *m_services.outside().desktop, drawing, files::fileNameOf(drawing))) {
            m_pages.reread();
        }
    });
}

void MainWindow::connectToolbar()
{
    // Pressed, the button stays down while the prompt asks (the lock itself opens only on a correct
    // password); a cancelled prompt releases it.
    connect(m_actions->unlock, &QAction::toggled, this, [this](bool pressed) {
        if (pressed)
            askToUnlock(*m_lock, this);
        else
            m_lock->lock();
    });
    connect(m_lock, &SettingsLock::lockedChanged, m_settingsPanel, &SettingsPanel::setLocked);
    connect(m_lock, &SettingsLock::lockedChanged, m_pagePresenter, &DrawingPagePresenter::showLocked);
    connect(m_lock, &SettingsLock::lockedChanged, m_actions, &WindowActions::showLocked);
    connect(m_lock, &SettingsLock::unlockCancelled, m_actions, [this] { m_actions->showLocked(true); });
    // F5 and the button read the folder again: its subfolders (one made from outside shows) and its
    // drawings, keeping the page and the selection.
    connect(m_actions->refresh, &QAction::triggered, m_folderContents, &FolderContents::refresh);
    connect(m_actions->search, &QAction::triggered, this, &MainWindow::openSearchWindow);
    connect(m_actions->help, &QAction::triggered, this, &MainWindow::openHelp);
    connect(m_actions->information, &QAction::triggered, &m_services.hostActions(), &HostActionRunner::showInformation);
    // An open drop-down takes Escape itself; in a field being edited, Escape leaves it (which saves it).
    connect(m_actions->escape, &QAction::triggered, this, [this] {
        if (m_settingsPanel->editing())
            m_pagePresenter->focusList();
        else
            m_rollUp->toggle();
    });
    connect(m_settingsPanel, &SettingsPanel::backgroundDoubleClicked, m_rollUp, &WindowRollUp::toggle);
}

void MainWindow::connectHostActions()
{
    HostActionRunner *actions = &m_services.hostActions();
    connect(actions, &HostActionRunner::hostNotRunning, this, [this] { messageboxes::hostNotRunning(this)->exec(); });
    // The search window's insertions come through here too: every failure reaches the drafter.
    connect(actions, &HostActionRunner::hostProblem, this,
            [this](const QString &text) { messageboxes::problem(this, text)->exec(); });
    connect(actions, &HostActionRunner::hostNotice, this,
            [this](const QString &text) { messageboxes::notice(this, text)->exec(); });
    connect(actions, &HostActionRunner::drawingGone, &m_pages, &DrawingPageModel::reread);
    connect(actions, &HostActionRunner::handingOver, m_rollUp, &WindowRollUp::handOver);
    connect(actions, &HostActionRunner::minimizeRequested, this, &QWidget::showMinimized);
    connect(actions, &HostActionRunner::restoreRequested, this, &QWidget::showNormal);
}

void MainWindow::startUp(const QString &startFolder)
{
    move(0, 0);
    const QString folder = startFolder.isEmpty() ? m_services.outside().programFolder : startFolder;
    if (const Result<> went = m_navigator.goTo(folder); !went) {
        messageboxes::notice(this, went.error())->exec();
        m_navigator.goNear(folder, m_services.outside().programFolder);
    }
    m_settingsPanel->selectStartColour();
    if (!m_pages.select(0))
        m_settingsPanel->clear(); // an empty folder: nothing that looks like a drawing's settings
    const WindowPositionTwips position = readWindowPosition(m_services.outside().positionFile);
    move(placeOnScreen(double(position.x) / kTwipsPerPixel, double(position.y) / kTwipsPerPixel,
                       frameGeometry().size()));
}

QString MainWindow::folder() const
{
    return m_navigator.folder();
}

bool MainWindow::setFolder(const QString &folder)
{
    return m_navigator.goTo(folder).ok();
}

void MainWindow::showFolder(const QString &path)
{
    m_panelBinding->setWriteRoot(m_navigator.libraryRoot());
    m_folderContents->show(path);
    m_driveList->showDriveOf(path);
    setWindowTitle(kCaption + QStringLiteral(" - ") + files::nativePath(path));
    if (m_services.folderHistory())
        m_services.folderHistory()->noteShown(path);
    if (m_searchWindow && isWindowOpen(QLatin1String(controlname::searchwindow::searchWindow)))
        m_searchWindow->showFolder(path);
}

void MainWindow::chooseDrive(const QString &drive)
{
    if (m_navigator.goTo(drive)) {
        m_folderList->setFocus();
        return;
    }
    messageboxes::notice(this, QStringLiteral("Error accessing drive %1!").arg(files::nativePath(drive).toUpper()))
        ->exec();
    const QString previous = m_navigator.previousDrive();
    if (!previous.isEmpty() && previous != drive)
        m_driveList->chooseDrive(previous);
    m_folderList->setFocus();
}

void MainWindow::openClickedFolder(int row)
{
    const QString path = m_folderList->entryPath(row);
    if (path.isEmpty() || path == folder())
        return;
    const Result<> went = m_navigator.goDown(path);
    if (!went) {
        messageboxes::notice(this, went.error())->exec();
        m_folderList->showFolder(folder(),
                                 listFolder(folder())); // the list as it now stands, the current folder marked
    }
}

void MainWindow::chooseNetworkFolder()
{
    const QString chosen = m_services.outside().desktop->chooseFolder(this, folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void MainWindow::openFolderInFileBrowser()
{
    m_rollUp->handOver();
    m_services.outside().desktop->open(QUrl::fromLocalFile(folder()));
}

void MainWindow::openWebCatalog()
{
    WebCatalogDialog::open({folder(), m_services.outside().desktop,
                            [window = QPointer<MainWindow>(this)] {
                                if (window)
                                    window->m_rollUp->handOver();
                            }},
                           this);
}

void MainWindow::openHelp()
{
    const QDir program(m_services.outside().programFolder);
    const QString chm = program.filePath(QStringLiteral("Tessarin.chm"));
    const QString page = files::fileExists(chm) ? chm : program.filePath(QStringLiteral("tessarin-help.html"));
    m_services.outside().desktop->open(QUrl::fromLocalFile(page));
    m_rollUp->handOver();
}

void MainWindow::openMakerPage()
{
    m_rollUp->handOver();
    m_services.outside().desktop->open(QUrl(kMakerPage.toString()));
}

bool MainWindow::isLocked() const
{
    return m_lock->isLocked();
}

bool MainWindow::isRolledUp() const
{
    return m_rollUp->isRolledUp();
}

void MainWindow::setRolledUp(bool rolledUp)
{
    m_rollUp->setRolledUp(rolledUp);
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
        context.previewLoader = &m_services.previewLoader();
        context.hostActions = &m_services.hostActions();
        context.descriptionCacheFile = m_services.outside().descriptionCacheFile;
        context.currentFolder = [this] { return folder(); };
        context.folderListPlace = [this] { return m_folderList->geometry(); };
        m_searchWindow = new SearchWindow(std::move(context));
        m_rollUp->setCompanion(m_searchWindow);
    }
    m_searchWindow->showOverMainWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writeWindowPosition(m_services.outside().positionFile, {float(x() * kTwipsPerPixel), float(y() * kTwipsPerPixel)});
    event->accept();
}
