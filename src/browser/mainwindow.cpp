#include "mainwindow.h"

#include "app/controlplacement.h"
#include "app/hostconnect.h"
#include "app/hostmessages.h"
#include "app/makerpage.h"
#include "app/positionfile.h"
#include "app/windowopen.h"
#include "browser/desktopservices.h"
#include "browser/drawingmove.h"
#include "browser/drawingpage.h"
#include "browser/drivelist.h"
#include "browser/folderlist.h"
#include "browser/thumbnail.h"
#include "browser/toolpictures.h"
#include "browser/twips.h"
#include "catalog/webcatalogdialog.h"
#include "host/hostapplication.h"
#include "insert/insertion.h"
#include "platform/files.h"
#include "platform/olecolor.h"
#include "platform/windowsystem.h"
#include "search/searchwindow.h"
#include "settings/blocksettings.h"
#include "settings/passwordprompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

const QString kCaption = QStringLiteral("Tessarin 2.0");
// The colour entries of `LayerC`: AutoCAD's colour numbers, the first nine with their names.
QStringList colourEntries()
{
    QStringList entries = {QStringLiteral("1 Red"),   QStringLiteral("2 Yellow"),    QStringLiteral("3 Green"),
                           QStringLiteral("4 Cyan"),  QStringLiteral("5 Blue"),      QStringLiteral("6 Magenta"),
                           QStringLiteral("7 White"), QStringLiteral("8 Dark Grey"), QStringLiteral("9 Light Grey")};
    for (int number = 10; number <= 255; ++number)
        entries << QString::number(number);
    return entries;
}

void setBackground(QWidget *widget, std::uint32_t oleColor)
{
    QPalette palette = widget->palette();
    const QColor colour = fromOleColor(oleColor, palette);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

QToolButton *pictureButton(QWidget *parent, const char *name, QRect geometry, toolpictures::Picture picture,
                           const QString &tooltip, bool checkable = false)
{
    auto *button = place(new QToolButton(parent), name, geometry);
    button->setIcon(toolpictures::icon(picture));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tooltip);
    button->setCheckable(checkable);
    button->setAutoRaise(!checkable);
    return button;
}

} // namespace

MainWindow::MainWindow(const MainWindowContext &context, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_context(context)
    , m_passwords(PasswordStore::forProgramFolder(context.programFolder))
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(kCaption);
    // The layout is measured for a small dialog font; larger ones would cut the labels.
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    buildControls();
    connectControls();
}

MainWindow::~MainWindow()
{
    delete m_search;
}

void MainWindow::buildControls()
{
    for (int index = 0; index < 5; ++index) {
        auto *thumbnail = new Thumbnail(m_context.previewLoader, index, this);
        thumbnail->setObjectName(QStringLiteral("Thumbnail%1").arg(index));
        thumbnail->setGeometry(twipsRect(60, 120 + 1800 * index, 2835, 1815));
        thumbnail->setToolTipText(QStringLiteral("Double-click to Insert"));
        m_thumbnails[index] = thumbnail;
    }
    // Instance 0 starts highlighted until the first page is shown.
    m_thumbnails[0]->setBackColor(kOleLightOrange);
    m_thumbnails[0]->setBitmapBackColor(kOleLightOrange);

    m_drive1 = place(new DriveList(this), "Drive1", twipsRect(2940, 120, 1900, 315));
    setBackground(m_drive1, kOlePaleYellow);
    m_networkButton
        = place(new QPushButton(QStringLiteral("Network"), this), "NetworkButton", twipsRect(4900, 120, 800, 315));
    m_dir1 = place(new FolderList(this), "Dir1", twipsRect(2940, 480, 2775, 2565));
    m_dir1->setToolTip(QStringLiteral("Right-click for More Options"));
    m_dir1->setContextMenuPolicy(Qt::CustomContextMenu);
    setBackground(m_dir1, kOlePaleYellow);
    m_list1 = place(new QListWidget(this), "List1", twipsRect(2940, 3120, 2775, 1035));
    m_list1->setToolTip(QStringLiteral("Double-click to Insert"));
    setBackground(m_list1, kOlePaleYellow);

    m_command1
        = pictureButton(this, "Command1", twipsRect(2925, 4215, 250, 400), toolpictures::Picture::PreviousPage, {});
    m_showCount = place(new QLabel(this), "ShowCount", twipsRect(3315, 4305, 2010, 255));
    m_showCount->setAlignment(Qt::AlignCenter);
    m_command6 = place(new QPushButton(QStringLiteral("Open All Drawings"), this), "Command6",
                       twipsRect(3175, 4215, 2280, 400));
    setBackground(m_command6, kOleLightOrange);
    m_command6->hide();
    m_command2 = pictureButton(this, "Command2", twipsRect(5460, 4215, 250, 400), toolpictures::Picture::NextPage, {});

    m_frame1 = place(new QGroupBox(QStringLiteral("Block Settings [Locked]"), this), "Frame1",
                     twipsRect(2970, 4650, 2745, 2955));
    const std::array<std::pair<const char *, const char *>, 4> labels = {{
        {"CommandLabel", "Lisp Command :"},
        {"LayerLabel", "Layer Name :"},
        {"LayerColor", "Layer Color :"},
        {"DescriptionL", "Description :"},
    }};
    const int labelTops[] = {280, 625, 970, 1580};
    QFont labelFont = font();
    labelFont.setPixelSize(10); // the labels' width is fixed by the layout
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto *label = place(new QLabel(QLatin1String(labels[i].second), m_frame1), labels[i].first,
                            twipsRect(90, labelTops[i], 1155, 255));
        label->setFont(labelFont);
        label->installEventFilter(this);
    }
    m_commandText = place(new QLineEdit(this), "CommandText", twipsRect(4245, 4920, 1400, 315));
    m_layerText = place(new QLineEdit(this), "LayerText", twipsRect(4245, 5280, 1400, 315));
    m_layerC = place(new QComboBox(this), "LayerC", twipsRect(4245, 5640, 1400, 315));
    m_layerC->setEditable(true);
    m_layerC->addItems(colourEntries());
    m_xrefAttachCB = pictureButton(this, "XrefAttachCB", twipsRect(4245, 6015, 400, 400), toolpictures::Picture::Xref,
                                   QStringLiteral("Xref Drawing"), true);
    m_explodeCB = pictureButton(this, "ExplodeCB", twipsRect(4760, 6015, 400, 400), toolpictures::Picture::Explode,
                                QStringLiteral("Explode on Insert"), true);
    m_scaleCB = pictureButton(this, "ScaleCB", twipsRect(5250, 6015, 400, 400), toolpictures::Picture::Dimscale,
                              QStringLiteral("Use Dimscale"), true);
    m_description = place(new QPlainTextEdit(this), "Description", twipsRect(3045, 6465, 2600, 1065));
    m_descriptionEdit = place(new QLineEdit(this), "DescriptionEdit", twipsRect(3045, 6465, 2600, 315));
    setBackground(m_descriptionEdit, kOleLightOrange);
    m_descriptionEdit->hide();

    m_frame2 = place(new QGroupBox(QStringLiteral("Controls"), this), "Frame2", twipsRect(2970, 7625, 2745, 735));
    m_lockSettings = pictureButton(this, "LockSettings", twipsRect(3094, 7865, 400, 400), toolpictures::Picture::Locked,
                                   QStringLiteral("Lock/Unlock Block Settings"), true);
    m_refreshList = pictureButton(this, "RefreshList", twipsRect(3618, 7865, 400, 400), toolpictures::Picture::Refresh,
                                  QStringLiteral("Refresh"));
    m_command3 = pictureButton(this, "Command3", twipsRect(4142, 7865, 400, 400), toolpictures::Picture::Search,
                               QStringLiteral("Search"));
    m_help = pictureButton(this, "Help", twipsRect(4666, 7865, 400, 400), toolpictures::Picture::Help,
                           QStringLiteral("Help"));
    m_info = pictureButton(this, "Info", twipsRect(5190, 7865, 400, 400), toolpictures::Picture::Info,
                           QStringLiteral("Information"));
    m_picture1 = place(new QLabel(this), "Picture1", twipsRect(3225, 8400, 2235, 525));
    m_picture1->setPixmap(toolpictures::logo());
    m_picture1->setAlignment(Qt::AlignCenter);
    m_label1 = place(new QLabel(QStringLiteral("Tessarin drawing libraries"), this), "Label1",
                     twipsRect(3130, 8920, 2400, 255));
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setToolTip(QStringLiteral("Click to visit the Tessarin web page"));
    m_label1->setMouseTracking(true);
    m_label1->setCursor(Qt::PointingHandCursor);

    m_command4 = place(new QPushButton(this), "Command4", twipsRect(55, 9180, 5655, 125));
    m_command4->setToolTip(QStringLiteral("Minimize Tessarin"));
    m_command5 = place(new QPushButton(this), "Command5", twipsRect(55, 10, 5655, 125));
    m_command5->setToolTip(QStringLiteral("Maximize Tessarin"));
    m_command5->hide();
    for (QPushButton *bar : {m_command4, m_command5}) {
        bar->setCursor(Qt::SizeVerCursor);
        bar->setFocusPolicy(Qt::NoFocus);
    }

    m_contactSheet = new QMenu(QStringLiteral("Tessarin"), this);
    m_contactSheet->setObjectName(QStringLiteral("ContactSheet"));
    QAction *catalog = m_contactSheet->addAction(QStringLiteral("Create Web Catalog..."));
    catalog->setObjectName(QStringLiteral("CreateWebCatalog"));
    connect(catalog, &QAction::triggered, this, [this] {
        WebCatalogDialog::Report({folder(), m_context.desktop,
                                  [window = QPointer<MainWindow>(this)] {
                                      if (window)
                                          window->RollupForm();
                                  }},
                                 this);
    });
    QAction *openFolder = m_contactSheet->addAction(QStringLiteral("Open Folder..."), this, &MainWindow::onOpenFolder);
    openFolder->setObjectName(QStringLiteral("OpenFolder"));

    // The locked look at start: the panel shows, the host gets the drawings.
    for (QWidget *field : std::initializer_list<QWidget *>{m_commandText, m_layerText, m_layerC}) {
        field->setEnabled(false);
        setBackground(field, kOleButtonFace);
    }
    for (QToolButton *box : {m_xrefAttachCB, m_explodeCB, m_scaleCB})
        box->setEnabled(false);
    m_description->setReadOnly(true);

    // A check button takes the focus with its click, so that leaving it saves the panel.
    for (QToolButton *box : {m_xrefAttachCB, m_explodeCB, m_scaleCB})
        box->setFocusPolicy(Qt::StrongFocus);
    for (QWidget *field : panelFields())
        field->installEventFilter(this);
    setTabOrder(m_commandText, m_layerText);
    setTabOrder(m_layerText, m_layerC);
    setTabOrder(m_layerC, m_xrefAttachCB);
    setTabOrder(m_xrefAttachCB, m_explodeCB);
    setTabOrder(m_explodeCB, m_scaleCB);
    setTabOrder(m_scaleCB, m_description);
    setTabOrder(m_description, m_descriptionEdit);
    setTabOrder(m_descriptionEdit, m_lockSettings);

    // Double-clicks on the background pieces roll the window up.
    for (QWidget *piece : std::initializer_list<QWidget *>{m_frame1, m_frame2, m_picture1, m_showCount, m_label1})
        piece->installEventFilter(this);
}

void MainWindow::connectControls()
{
    connect(m_drive1, &DriveList::focusReceived, this, [this] { m_previousDrive = m_drive1->drive(); });
    connect(m_drive1, &DriveList::driveChosen, this, &MainWindow::onDriveChosen);
    connect(m_networkButton, &QPushButton::clicked, this, &MainWindow::onNetworkClicked);
    connect(m_dir1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { onFolderClicked(m_dir1->row(item)); });
    connect(m_dir1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_contactSheet->popup(m_dir1->viewport()->mapToGlobal(at)); });
    // A selection, not the current row: a list that takes the focus gets a current row unasked.
    connect(m_list1, &QListWidget::itemSelectionChanged, this, [this] { onPageSelected(ListIndex()); });
    connect(m_list1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        const int row = m_list1->row(item);
        if (isLocked())
            insertDrawing(m_thumbnails[row]->DwgFileName());
        else
            MoveOrRenameDrawing(row);
    });
    for (Thumbnail *thumbnail : m_thumbnails) {
        connect(thumbnail, &Thumbnail::Click, this, &MainWindow::onThumbnailClicked);
        connect(thumbnail, &Thumbnail::DblClick, this, [this](int index) {
            if (m_listMin + index >= m_file1.count())
                return;
            if (isLocked())
                insertDrawing(m_thumbnails[index]->DwgFileName());
            else
                OpenCurrentDrawing(index);
        });
    }
    // The switches' rule: Explode and Xref exclude each other, however the tick changed.
    connect(m_explodeCB, &QToolButton::toggled, this, [this](bool ticked) {
        if (ticked)
            m_xrefAttachCB->setChecked(false);
    });
    connect(m_xrefAttachCB, &QToolButton::toggled, this, [this](bool ticked) {
        if (ticked)
            m_explodeCB->setChecked(false);
    });
    connect(m_commandText, &QLineEdit::textChanged, this, &MainWindow::applyCommandRule);
    connect(m_lockSettings, &QToolButton::toggled, this, &MainWindow::onLockSettingsToggled);
    connect(m_command6, &QPushButton::clicked, this, &MainWindow::Command6_Click);
    connect(m_command1, &QToolButton::clicked, this, [this] {
        m_listMin -= 5;
        ShowNext20();
    });
    connect(m_command2, &QToolButton::clicked, this, [this] {
        m_listMin += 5;
        ShowNext20();
    });
    connect(m_refreshList, &QToolButton::clicked, this, &MainWindow::onRefresh);
    connect(m_command3, &QToolButton::clicked, this, &MainWindow::openSearchWindow);
    connect(m_help, &QToolButton::clicked, this, &MainWindow::onHelp);
    connect(m_info, &QToolButton::clicked, this, &MainWindow::onInfo);
    connect(m_command4, &QPushButton::clicked, this, &MainWindow::RollupForm);
    connect(m_command5, &QPushButton::clicked, this, &MainWindow::RollupForm);
}

void MainWindow::startUp(const QString &startFolder)
{
    move(0, 0);
    const QString folder = startFolder.isEmpty() ? m_context.programFolder : startFolder;
    if (!setFolder(folder)) {
        showMessage(QStringLiteral("Error: the folder %1 cannot be opened.").arg(QDir::toNativeSeparators(folder)));
        setFolder(QDir::currentPath());
    }
    m_layerC->setCurrentIndex(6);
    if (m_list1->count() >= 1)
        selectEntry(0);
    const WindowPositionTwips position = readWindowPosition(m_context.positionFile);
    move(int(position.x) / kTwipsPerPixel, int(position.y) / kTwipsPerPixel);
}

QString MainWindow::folder() const
{
    return m_dir1->path();
}

bool MainWindow::setFolder(const QString &folder)
{
    leavePanelField();
    if (!m_dir1->showFolder(folder))
        return false;
    const QString path = m_dir1->path();
    m_drive1->showDriveOf(path);
    m_file1.setPath(path);
    m_listMin = 0;
    ShowNext20();
    setWindowTitle(kCaption + QStringLiteral(" - ") + QDir::toNativeSeparators(path));
    if (m_search && WindowOpen(QStringLiteral("SearchWindow")))
        m_search->followFolder(path);
    return true;
}

void MainWindow::onDriveChosen(const QString &drive)
{
    if (setFolder(drive)) {
        m_dir1->setFocus();
        return;
    }
    showMessage(QStringLiteral("Error accessing drive %1!").arg(QDir::toNativeSeparators(drive).toUpper()));
    if (!m_previousDrive.isEmpty() && m_previousDrive != drive)
        m_drive1->chooseDrive(m_previousDrive);
    m_dir1->setFocus();
}

void MainWindow::onFolderClicked(int row)
{
    const QString path = m_dir1->entryPath(row);
    if (!path.isEmpty() && path != m_dir1->path())
        setFolder(path);
}

void MainWindow::onNetworkClicked()
{
    const QString chosen = m_context.desktop->chooseFolder(this, folder());
    if (!chosen.isEmpty())
        setFolder(chosen);
}

void MainWindow::onOpenFolder()
{
    RollupForm();
    m_context.desktop->open(QUrl::fromLocalFile(folder()));
}

void MainWindow::ClearBlockSettings()
{
    {
        const QSignalBlocker blocker(m_list1);
        m_list1->clearSelection();
        m_list1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    for (QToolButton *box : {m_xrefAttachCB, m_scaleCB, m_explodeCB})
        box->setChecked(false);
    m_commandText->clear();
    m_layerText->clear();
    m_layerC->setCurrentText(QString());
    m_description->clear();
    m_descriptionEdit->clear();
}

void MainWindow::setThumbnailColours(int highlighted)
{
    for (int i = 0; i < int(m_thumbnails.size()); ++i) {
        const std::uint32_t colour = i == highlighted ? kOleLightOrange : kOleButtonFace;
        m_thumbnails[i]->setBackColor(colour);
        m_thumbnails[i]->setBitmapBackColor(colour);
    }
}

void MainWindow::ShowNext20()
{
    leavePanelField();
    ClearBlockSettings();
    setThumbnailColours(-1);
    m_file1.setListIndex(-1);
    const DrawingPage page = DrawingPage::compute(int(m_file1.count()), m_listMin);
    m_command1->setEnabled(page.previousEnabled);
    m_command2->setEnabled(page.nextEnabled);
    {
        const QSignalBlocker blocker(m_list1);
        m_list1->clear();
    }
    for (int slot = 0; slot < DrawingPage::kSlots; ++slot) {
        Thumbnail *thumbnail = m_thumbnails[slot];
        thumbnail->setDwgFileName(QString());
        if (page.positions[slot] >= 0) {
            thumbnail->setDwgFileName(m_file1.fullPath(page.positions[slot]));
            const QSignalBlocker blocker(m_list1);
            m_list1->addItem(m_file1.name(page.positions[slot]));
        }
        thumbnail->Refresh();
    }
    m_showCount->setText(page.showCount);
    m_command6->setText(page.command6Caption);
}

void MainWindow::onPageSelected(int row)
{
    if (row < 0)
        return;
    setThumbnailColours(row);
    m_file1.setListIndex(m_listMin + row);
    m_fpath = m_thumbnails[row]->DwgFileName();
    const QString description = m_context.blockSettings->ReadBlockSettings(m_fpath);
    const BlockSettings &settings = m_context.blockSettings->value();
    m_description->setPlainText(description);
    m_descriptionEdit->setText(description);
    m_xrefAttachCB->setChecked(settings.XrefAttach == 1);
    m_scaleCB->setChecked(settings.Scale == 1);
    m_explodeCB->setChecked(settings.Explode == 1);
    m_layerText->setText(settings.Layer);
    m_layerC->setCurrentText(settings.Color);
    m_commandText->setText(settings.Command);
    m_list1->setFocus();
}

int MainWindow::ListIndex() const
{
    const QList<QListWidgetItem *> selected = m_list1->selectedItems();
    return selected.isEmpty() ? -1 : m_list1->row(selected.first());
}

void MainWindow::selectEntry(int row)
{
    if (ListIndex() == row)
        onPageSelected(row); // setting the same index selects it again, as a click would
    else
        m_list1->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::onThumbnailClicked(int index)
{
    if (m_listMin + index >= m_file1.count())
        return;
    leavePanelField();
    selectEntry(index);
    m_list1->setFocus();
}

void MainWindow::onRefresh()
{
    const int remembered = ListIndex();
    m_file1.refresh();
    ShowNext20();
    if (remembered >= 0 && remembered < m_list1->count())
        selectEntry(remembered);
}

void MainWindow::RollupForm()
{
    m_rolledUp = !m_rolledUp;
    const bool searchOpen = m_search && WindowOpen(QStringLiteral("SearchWindow"));
    if (m_rolledUp) {
        if (searchOpen)
            m_search->showMinimized();
        m_drive1->hide();
        m_networkButton->hide();
        m_command5->show();
        m_command5->raise();
        repaint();
        setFixedHeight(twipsToPixels(kRolledClientHeightTwips));
        if (m_context.windowSystem) {
            const QString below = NextApplicationWindow(*m_context.windowSystem);
            if (!below.isEmpty())
                m_context.windowSystem->activateWindowByTitle(below);
        }
    } else {
        if (searchOpen)
            m_search->showNormal();
        m_drive1->show();
        m_networkButton->show();
        m_command5->hide();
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
    if (event->type() == QEvent::FocusOut && panelFields().contains(static_cast<QWidget *>(watched))) {
        if (watched == m_descriptionEdit)
            m_description->setPlainText(m_descriptionEdit->text());
        SaveBlockSettings();
        return false;
    }
    if (watched == m_label1) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            showLinkHovered(event->type() == QEvent::Enter);
            break;
        case QEvent::MouseButtonRelease:
            if (m_label1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                onLinkClicked();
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

void MainWindow::onHelp()
{
    const QDir program(m_context.programFolder);
    const QString chm = program.filePath(QStringLiteral("Tessarin.chm"));
    const QString page = files::fileExists(chm) ? chm : program.filePath(QStringLiteral("tessarin-help.html"));
    m_context.desktop->open(QUrl::fromLocalFile(page));
    RollupForm();
}

void MainWindow::onLinkClicked()
{
    RollupForm();
    m_context.desktop->open(QUrl(kMakerPage.toString()));
    showLinkHovered(false);
}

void MainWindow::showLinkHovered(bool hovered)
{
    QFont font = m_label1->font();
    font.setUnderline(hovered);
    m_label1->setFont(font);
    m_label1->setStyleSheet(hovered ? QStringLiteral("color: #0000ff") : QStringLiteral("color: #000000"));
}

SearchWindow *MainWindow::searchWindow() const
{
    return m_search;
}

void MainWindow::openSearchWindow()
{
    if (!m_search) {
        SearchWindowContext context;
        context.mainWindow = this;
        context.previewLoader = m_context.previewLoader;
        context.currentFolder = [this] { return folder(); };
        context.folderListPlace = [this] { return m_dir1->geometry(); };
        context.insert = [this](const QString &drawing) { insertDrawing(drawing); };
        m_search = new SearchWindow(std::move(context));
    }
    m_search->Search();
}

std::unique_ptr<HostApplication> MainWindow::connectToHost()
{
    return Connect(*m_context.connector, m_context.hostIdentifier, [this] { hostNotRunningBox(this)->exec(); });
}

void MainWindow::insertDrawing(const QString &drawingPath)
{
    if (drawingPath.isEmpty())
        return;
    std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return;
    if (m_context.windowSystem)
        ActivateHostWindow(*host, *m_context.windowSystem);
    Insert(drawingPath, *host, *m_context.blockSettings, [this] { RollupForm(); });
}

void MainWindow::onInfo()
{
    std::unique_ptr<HostApplication> host = connectToHost();
    if (host)
        sendInfoCommand(
            *host, [this] { showMinimized(); }, [this] { showNormal(); });
}

bool MainWindow::isLocked() const
{
    return !m_lockSettings->isChecked(); // the lock button's value is the one record of the state
}

QList<QWidget *> MainWindow::panelFields() const
{
    return {m_commandText,  m_layerText, m_layerC,  m_layerC->lineEdit(),
            m_xrefAttachCB, m_explodeCB, m_scaleCB, m_descriptionEdit};
}

void MainWindow::leavePanelField()
{
    // The panel saves when a field loses the focus; taking the focus first makes that save reach the
    // drawing the panel shows, before anything changes the selection.
    QWidget *focused = QApplication::focusWidget();
    if (focused && panelFields().contains(focused))
        m_list1->setFocus();
}

void MainWindow::SaveBlockSettings()
{
    if (ListIndex() < 0 || m_file1.listIndex() < 0)
        return;
    BlockSettings record;
    record.Description = m_description->toPlainText();
    record.Scale = m_scaleCB->isChecked() ? 1 : 0;
    record.Explode = m_explodeCB->isChecked() ? 1 : 0;
    record.Layer = m_layerText->text();
    record.Color = m_layerC->currentText();
    record.Command = m_commandText->text();
    record.XrefAttach = m_xrefAttachCB->isChecked() ? 1 : 0;
    WriteBlockSettings(m_file1.fullPath(m_file1.listIndex()), record);
}

QLabel *MainWindow::frameLabel(const char *name) const
{
    return m_frame1->findChild<QLabel *>(QLatin1String(name));
}

void MainWindow::LockedLook()
{
    m_frame1->setTitle(QStringLiteral("Block Settings [Locked]"));
    for (QWidget *control : lookControls())
        setBackground(control, kOleButtonFace);
    frameLabel("LayerLabel")->setEnabled(true);
    frameLabel("LayerColor")->setEnabled(true);
    {
        const QSignalBlocker blocker(m_lockSettings);
        m_lockSettings->setChecked(false);
        m_lockSettings->setIcon(toolpictures::icon(toolpictures::Picture::Locked));
    }
    for (QWidget *field : std::initializer_list<QWidget *>{m_commandText, m_layerText, m_layerC}) {
        setBackground(field, kOleButtonFace);
        field->setEnabled(false);
    }
    m_command6->hide();
    for (QToolButton *box : {m_scaleCB, m_xrefAttachCB, m_explodeCB})
        box->setEnabled(false);
}

void MainWindow::UnlockedLook()
{
    m_frame1->setTitle(QStringLiteral("Block Settings [Unlocked]"));
    m_lockSettings->setIcon(toolpictures::icon(toolpictures::Picture::Unlocked));
    for (QWidget *control : lookControls())
        setBackground(control, kOleLightOrange);
    m_commandText->setEnabled(true);
    for (QWidget *field : std::initializer_list<QWidget *>{m_commandText, m_layerText, m_layerC})
        setBackground(field, kOleLightOrange);
    m_command6->show();
    m_command6->raise();
    applyCommandRule();
}

QList<QWidget *> MainWindow::lookControls() const
{
    return {m_frame1,
            frameLabel("CommandLabel"),
            frameLabel("LayerLabel"),
            frameLabel("LayerColor"),
            frameLabel("DescriptionL"),
            m_list1,
            m_xrefAttachCB,
            m_explodeCB,
            m_scaleCB};
}

void MainWindow::applyCommandRule()
{
    if (isLocked())
        return;
    const bool noCommand = m_commandText->text().isEmpty();
    for (QWidget *control :
         std::initializer_list<QWidget *>{m_layerText, frameLabel("LayerLabel"), frameLabel("LayerColor"), m_layerC,
                                          m_xrefAttachCB, m_explodeCB, m_scaleCB})
        control->setEnabled(noCommand);
}

void MainWindow::onLockSettingsToggled(bool pressed)
{
    if (!pressed) {
        lockSequence();
        return;
    }
    PasswordPrompt *prompt = PasswordPrompt::Password(m_passwords, this);
    connect(prompt, &PasswordPrompt::unlocked, this, &MainWindow::unlockSequence);
    connect(prompt, &PasswordPrompt::cancelled, this, [this] { m_lockSettings->setChecked(false); });
}

void MainWindow::lockSequence()
{
    m_list1->setToolTip(QStringLiteral("Double-click to Insert"));
    m_descriptionEdit->hide();
    m_description->show();
    for (Thumbnail *thumbnail : m_thumbnails)
        thumbnail->setToolTipText(QStringLiteral("Double-click to Insert"));
    LockedLook();
}

void MainWindow::unlockSequence()
{
    m_list1->setToolTip(QStringLiteral("Double-click to Rename or Move"));
    m_descriptionEdit->show();
    m_descriptionEdit->raise();
    m_descriptionEdit->setCursorPosition(0);
    m_description->hide();
    for (Thumbnail *thumbnail : m_thumbnails)
        thumbnail->setToolTipText(QStringLiteral("Double-click to Open"));
    UnlockedLook();
}

void MainWindow::MoveOrRenameDrawing(int row)
{
    const int position = m_listMin + row;
    if (position < 0 || position >= m_file1.count())
        return;
    const QString name = m_file1.name(position);
    const QString drawing = m_file1.fullPath(position);
    const QString chosen
        = m_context.desktop->chooseDrawingPath(this, QStringLiteral("Move or Rename - ") + name, drawing);
    if (chosen.isEmpty())
        return;
    const DrawingMove move = DrawingMove::run(drawing, chosen);
    switch (move.outcome) {
    case DrawingMove::Outcome::Unchanged:
        return;
    case DrawingMove::Outcome::DestinationExists: {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Tessarin - Invalid Filename!"),
                        QDir::toNativeSeparators(chosen) + QStringLiteral(" already exists."), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    case DrawingMove::Outcome::Failed: {
        QMessageBox box(
            QMessageBox::Warning, kApplicationTitle.toString(),
            QStringLiteral("%1 could not be moved: %2").arg(QDir::toNativeSeparators(drawing), move.errorText),
            QMessageBox::Ok, this);
        box.exec();
        return;
    }
    case DrawingMove::Outcome::Moved:
        break;
    }
    m_file1.refresh();
    ShowNext20();
}

void MainWindow::OpenCurrentDrawing(int index)
{
    std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return;
    const QString path
        = m_file1.listIndex() >= 0 ? m_file1.fullPath(m_file1.listIndex()) : m_thumbnails[index]->DwgFileName();
    RollupForm();
    if (m_context.windowSystem)
        ActivateHostWindow(*host, *m_context.windowSystem);
    host->Open(path);
}

void MainWindow::Command6_Click()
{
    if (m_listMin >= m_file1.count())
        return;
    std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return;
    // OpenPageDrawings
    RollupForm();
    if (m_context.windowSystem)
        ActivateHostWindow(*host, *m_context.windowSystem);
    for (Thumbnail *thumbnail : m_thumbnails) {
        if (!thumbnail->DwgFileName().isEmpty())
            host->Open(thumbnail->DwgFileName());
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    writeWindowPosition(m_context.positionFile, {float(x() * kTwipsPerPixel), float(y() * kTwipsPerPixel)});
    event->accept();
}

void MainWindow::showMessage(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle.toString(), text, QMessageBox::Ok, this);
    box.exec();
}
