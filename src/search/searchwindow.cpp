#include "searchwindow.h"

#include "app/controlplacement.h"
#include "browser/thumbnail.h"
#include "browser/twips.h"
#include "platform/olecolor.h"
#include "search/drawingsearch.h"
#include "settings/blocksettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

namespace {

// The status line, the result list and the event loop are served at most this often (a frame at
// 60 Hz); a faster walk would spend its time repainting text nobody can read. No file and no result is
// skipped: the latest status and every result found meanwhile are shown at the next refresh.
constexpr qint64 kRefreshIntervalMs = 16;

} // namespace

SearchWindow::SearchWindow(SearchWindowContext context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QStringLiteral("Tessarin Search"));
    setFixedSize(twipsToPixels(9345), twipsToPixels(3780));
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);

    placeLabel(this, "Label4", QStringLiteral("Search String"), twipsRect(60, 45, 1005, 195));
    m_text1 = place(new QLineEdit(this), "Text1", twipsRect(60, 240, 5685, 315));
    setFieldColour(m_text1, kOlePaleYellow);
    m_command1
        = place(new QPushButton(QStringLiteral("Search Now"), this), "Command1", twipsRect(5810, 195, 1100, 400));
    m_check1
        = place(new QCheckBox(QStringLiteral("Include subfolders"), this), "Check1", twipsRect(7300, 240, 1605, 315));
    placeLabel(this, "Label2", QStringLiteral("File(s) Found:"), twipsRect(60, 675, 1005, 195));
    m_list1 = place(new QListWidget(this), "List1", twipsRect(60, 885, 5685, 1815));
    setFieldColour(m_list1, kOlePaleYellow);
    m_list1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    placeLabel(this, "Label3", QStringLiteral("Preview:"), twipsRect(5775, 675, 1005, 195));
    m_thumbnail = place(new Thumbnail(m_context.previewLoader, 0, this), "Thumbnail", twipsRect(5775, 885, 3530, 2520));
    m_text2 = place(new QPlainTextEdit(this), "Text2", twipsRect(60, 2730, 5685, 680));
    m_text2->setReadOnly(true);
    setFieldColour(m_text2, kOleButtonFace);
    m_label1 = placeLabel(this, "Label1", {}, twipsRect(60, 3450, 9240, 270));

    connect(m_command1, &QPushButton::clicked, this, &SearchWindow::Command1_Click);
    connect(m_text1, &QLineEdit::returnPressed, m_command1, &QPushButton::click);
    connect(m_list1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showResult(m_list1->row(item)); });
    connect(m_list1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { insertResult(m_list1->row(item)); });

    // Creation: below the main window's folder list, at the main window's left edge.
    QWidget *main = m_context.mainWindow;
    const QRect folderList = m_context.folderListPlace ? m_context.folderListPlace() : QRect();
    m_searchTop = main->geometry().top() + folderList.top() + folderList.height() + twipsToPixels(500);
    move(main->pos().x(), m_searchTop);
    const QString folder = QDir::toNativeSeparators(m_context.currentFolder());
    setWindowTitle(QStringLiteral("Tessarin 1.0 : Search ") + folder);
    m_label1->setText(QStringLiteral("Search ") + folder);
    m_text1->setFocus();
}

SearchWindow::~SearchWindow()
{
    m_blnProcessing = false;
}

void SearchWindow::Search()
{
    show();
    if (isMinimized())
        showNormal();
    // The slide: 800 twips down in 100 steps.
    const int start = y();
    for (int step = 1; step <= 100; ++step) {
        move(x(), start + twipsToPixels(8 * step));
        QThread::msleep(1);
    }
    raise();
    activateWindow();
    m_text1->setFocus();
}

void SearchWindow::followFolder(const QString &folder)
{
    setWindowTitle(QStringLiteral("Tessarin 2.0 : Search ") + QDir::toNativeSeparators(folder));
    m_label1->setText(QStringLiteral("Search ") + QDir::toNativeSeparators(folder));
}

void SearchWindow::setStatus(const QString &text)
{
    m_pendingStatus = text;
}

void SearchWindow::addResult(const QString &drawing)
{
    m_pendingResults << drawing;
}

void SearchWindow::flushPending()
{
    if (!m_pendingResults.isEmpty()) {
        m_list1->addItems(m_pendingResults);
        m_pendingResults.clear();
    }
    if (!m_pendingStatus.isEmpty()) {
        m_label1->setText(m_pendingStatus);
        m_pendingStatus.clear();
    }
}

void SearchWindow::processEventsNow()
{
    if (m_sinceEvents.isValid() && m_sinceEvents.elapsed() < kRefreshIntervalMs)
        return;
    flushPending();
    QCoreApplication::processEvents();
    m_sinceEvents.start();
}

void SearchWindow::Command1_Click()
{
    if (m_blnProcessing) {
        m_blnProcessing = false; // the running search ends at its next file
        return;
    }
    m_command1->setText(QStringLiteral("Stop"));
    m_blnProcessing = true;
    m_list1->clear();
    m_text2->clear();
    m_command1->setFocus();
    m_text1->setEnabled(false);
    setFieldColour(m_text1, kOleButtonFace);
    m_check1->setEnabled(false);
    m_thumbnail->setDwgFileName(QString());

    DrawingSearch::Callbacks callbacks;
    callbacks.searchString = [this] { return m_text1->text(); };
    callbacks.setStatus = [this](const QString &status) { setStatus(status); };
    callbacks.addResult = [this](const QString &drawing) { addResult(drawing); };
    callbacks.processEvents = [this] { processEventsNow(); };
    DrawingSearch walk(callbacks, m_blnProcessing);
    const QPointer<SearchWindow> alive(this);
    m_sinceEvents.invalidate();
    const bool valid = walk.ListFiles(m_context.currentFolder(), m_check1->isChecked());
    if (!alive)
        return;
    flushPending();
    if (valid) {
        m_label1->setText(QString::number(m_list1->count())
                          + QStringLiteral(" matching drawing file(s) or drawing description(s) were found."));
    }
    m_context.mainWindow->raise();
    raise();
    m_blnProcessing = false;
    m_text1->setEnabled(true);
    setFieldColour(m_text1, kOlePaleYellow);
    m_text1->setFocus();
    m_check1->setEnabled(true);
    m_command1->setText(QStringLiteral("Search Now"));
}

void SearchWindow::showResult(int row)
{
    const QListWidgetItem *item = m_list1->item(row);
    if (!item) {
        m_thumbnail->setDwgFileName(QString());
        return;
    }
    const QString drawing = QDir::fromNativeSeparators(item->text());
    m_thumbnail->setDwgFileName(drawing);
    m_text2->setPlainText(ReadDescription(drawing));
}

void SearchWindow::insertResult(int row)
{
    const QListWidgetItem *item = m_list1->item(row);
    if (!item)
        return;
    if (m_context.insert)
        m_context.insert(QDir::fromNativeSeparators(item->text()));
}

void SearchWindow::closeEvent(QCloseEvent *event)
{
    m_blnProcessing = false; // a search under way ends before the window goes
    m_context.mainWindow->raise();
    event->accept();
}
