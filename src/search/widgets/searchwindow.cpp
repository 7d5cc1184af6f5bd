// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchwindow.h"

#include "formats/olecolor.h"
#include "insert/hostactionrunner.h"
#include "platform/files.h"
#include "search/searchjob.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"
#include "widgets/clickaim.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/drawingpreview.h"
#include "widgets/secondarywindow.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>

SearchWindow::SearchWindow(SearchWindowContext context)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_context(std::move(context))
    , m_search(new SearchJob(this))
{
    setObjectName(QLatin1String(controlname::searchwindow::searchWindow));
    setWindowTitle(QStringLiteral("Tessarin Search"));
    setFixedSize(twipsToPixels(9345), twipsToPixels(3780));
    useLayoutFont(this);

    // "Search String", "File(s) Found:" and "Include subfolders" reach into the free space beside
    // them: desktop fonts are wider than the one the layout was drawn for.
    placeLabel(this, controlname::searchwindow::searchTextLabel, QStringLiteral("Search String"),
               twipsRect(60, 45, 2000, 195));
    m_searchText
        = place(new QLineEdit(this), controlname::searchwindow::searchTextField, twipsRect(60, 240, 5685, 315));
    setFieldColour(m_searchText, kOlePaleYellow);
    m_searchButton = place(new QPushButton(QStringLiteral("Search Now"), this), controlname::searchwindow::searchButton,
                           twipsRect(5810, 195, 1100, 400));
    m_subfoldersBox = place(new QCheckBox(QStringLiteral("Include subfolders"), this),
                            controlname::searchwindow::subfoldersBox, twipsRect(7300, 240, 1985, 315));
    fitCaption(m_subfoldersBox);
    placeLabel(this, controlname::searchwindow::resultsLabel, QStringLiteral("File(s) Found:"),
               twipsRect(60, 675, 2000, 195));
    m_resultList = place(new QListWidget(this), controlname::searchwindow::resultList, twipsRect(60, 885, 5685, 1815));
    setFieldColour(m_resultList, kOlePaleYellow);
    m_resultList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    placeLabel(this, controlname::searchwindow::previewLabel, QStringLiteral("Preview:"),
               twipsRect(5775, 675, 1005, 195));
    m_preview = place(new DrawingPreview(m_context.previewLoader, 0, this), controlname::searchwindow::preview,
                      twipsRect(5775, 885, 3530, 2520));
    m_description
        = place(new QPlainTextEdit(this), controlname::searchwindow::descriptionView, twipsRect(60, 2730, 5685, 680));
    m_description->setReadOnly(true);
    setFieldColour(m_description, kOleButtonFace);
    m_statusLine = placeLabel(this, controlname::searchwindow::statusLine, {}, twipsRect(60, 3450, 9240, 270));

    connect(m_searchButton, &QPushButton::clicked, this, &SearchWindow::startOrStopSearch);
    connect(m_search, &SearchJob::progressed, this, &SearchWindow::showProgress);
    connect(m_search, &SearchJob::finished, this, &SearchWindow::finishSearch);
    connect(m_searchText, &QLineEdit::returnPressed, m_searchButton, &QPushButton::click);
    connect(m_resultList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { showResult(m_resultList->row(item)); });
    // The result the first click found: a new search may have refilled the list in between.
    auto *resultAim = new ItemViewClickAim(m_resultList, [this](int row) { return resultDrawing(row); });
    connect(resultAim, &ItemViewClickAim::doubleClicked, this, &SearchWindow::insertDrawing);

    // Creation: below the main window's folder list, at the main window's left edge.
    QWidget *main = m_context.mainWindow;
    const QRect folderList = m_context.folderListPlace ? m_context.folderListPlace() : QRect();
    m_searchTop = main->geometry().top() + folderList.top() + folderList.height() + twipsToPixels(500);
    move(main->pos().x(), m_searchTop);
    keepAboveOwner(this, main);
    showFolder(m_context.currentFolder());
    m_searchText->setFocus();
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::showOverMainWindow()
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
    m_searchText->setFocus();
    m_searchText->selectAll(); // what is typed next replaces the last search, as in a file manager's box
}

void SearchWindow::showFolder(const QString &folder)
{
    // The program's own version from the start, as after a change of folder.
    setWindowTitle(QStringLiteral("Tessarin 2.0 : Search ") + files::nativePath(folder));
    m_statusLine->setText(QStringLiteral("Search ") + files::nativePath(folder));
}

void SearchWindow::showProgress(const QStringList &found, const QString &status)
{
    if (!found.isEmpty()) {
        // One insertion for the lot: the list lays itself out once, not once a result.
        QStringList shown;
        shown.reserve(found.size());
        for (const QString &drawing : found)
            shown << files::nativePath(drawing);
        m_resultList->addItems(shown);
        m_resultPaths += found;
    }
    if (!status.isEmpty())
        m_statusLine->setText(status);
}

void SearchWindow::startOrStopSearch()
{
    if (m_search->isRunning()) {
        m_search->stop(); // the walk ends at its next file, and says so
        return;
    }
    m_searchButton->setText(QStringLiteral("Stop"));
    m_resultList->clear();
    m_resultPaths.clear();
    m_description->clear();
    m_searchButton->setFocus();
    m_searchText->setEnabled(false);
    setFieldColour(m_searchText, kOleButtonFace);
    m_subfoldersBox->setEnabled(false);
    m_preview->setDrawing(QString());
    m_search->start({m_context.currentFolder(), m_subfoldersBox->isChecked(), m_searchText->text(),
                     m_context.descriptionCacheFile});
}

void SearchWindow::finishSearch(bool valid, const QString &status)
{
    if (valid) {
        m_statusLine->setText(QString::number(m_resultList->count())
                              + QStringLiteral(" matching drawing file(s) or drawing description(s) were found."));
    } else {
        m_statusLine->setText(status);
    }
    m_context.mainWindow->raise();
    raise();
    m_searchText->setEnabled(true);
    setFieldColour(m_searchText, kOlePaleYellow);
    m_searchText->setFocus();
    m_subfoldersBox->setEnabled(true);
    m_searchButton->setText(QStringLiteral("Search Now"));
}

QString SearchWindow::resultDrawing(int row) const
{
    return m_resultPaths.value(row);
}

void SearchWindow::showResult(int row)
{
    const QString drawing = resultDrawing(row);
    m_preview->setDrawing(drawing);
    if (!drawing.isEmpty())
        m_description->setPlainText(SideFile::storedDescription(drawing).value_or(QString()));
}

void SearchWindow::insertDrawing(const QString &drawing)
{
    if (!drawing.isEmpty() && m_context.hostActions)
        m_context.hostActions->insertDrawing(drawing);
}

void SearchWindow::closeEvent(QCloseEvent *event)
{
    m_search->stop(); // a search under way ends before the window goes
    m_context.mainWindow->raise();
    event->accept();
}
