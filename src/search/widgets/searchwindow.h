// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class DescriptionCache;
class DrawingSearch;
class HostActions;
class PreviewLoader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class DrawingPreview;

// What the search window works with, handed in by the main window.
struct SearchWindowContext
{
    QWidget *mainWindow = nullptr;
    PreviewLoader *previewLoader = nullptr;
    HostActions *hostActions = nullptr;           // the insertion of a result, as the main window's
    DescriptionCache *descriptionCache = nullptr; // may be null: every side file is read
    std::function<QString()> currentFolder;       // the main window's folder
    std::function<QRect()> folderListPlace;       // the folder list, in the main window's client coordinates
};

// The search window: a search string, "Include subfolders", Search Now / Stop over the main window's
// current folder, the results as they come, a preview and the description of the selected result,
// and insertion by double-click. Always on top; opens below the main window's folder list.
// User-interface thread.
class SearchWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SearchWindow(SearchWindowContext context);
    ~SearchWindow() override;

    // Shows, restores and slides the window 800 twips down.
    void showOverMainWindow();
    // The main window's folder changed.
    void followFolder(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startOrStopSearch();
    void showResult(int row);
    // A drawing double-clicked in the results, by the path its first click found.
    void insertDrawing(const QString &drawing);
    // The drawing a result stands for (the list shows it in the platform's own form).
    QString resultDrawing(int row) const;
    void setStatus(const QString &text);
    void addResult(const QString &drawing);
    void flushPending();
    // Shows the walk's progress and lets the event loop run, at most once a frame.
    void processEventsNow(const DrawingSearch &walk);

    SearchWindowContext m_context;
    int m_searchTop = 0; // pixels
    bool m_searching = false;
    QLineEdit *m_searchText;
    QPushButton *m_searchButton; // "Search Now", "Stop" while searching
    QCheckBox *m_subfoldersBox;
    QListWidget *m_resultList;
    DrawingPreview *m_preview;
    QPlainTextEdit *m_description;
    QLabel *m_statusLine;
    QElapsedTimer m_sinceEvents;
    QString m_pendingStatus;      // the latest status, shown at the next refresh
    QStringList m_pendingResults; // found since the last refresh, added then in one go
    QStringList m_resultPaths;    // what each entry of the result list stands for
};
