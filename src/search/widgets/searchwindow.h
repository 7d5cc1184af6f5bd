// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class HostActionRunner;
class PreviewLoader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class DrawingPreview;
class SearchJob;

// What the search window works with, handed in by the main window.
struct SearchWindowContext
{
    QWidget *mainWindow = nullptr;
    PreviewLoader *previewLoader = nullptr;
    HostActionRunner *hostActions = nullptr; // the insertion of a result, as the main window's
    QString descriptionCacheFile;            // empty: every side file is read
    std::function<QString()> currentFolder;  // the main window's folder
    std::function<QRect()> folderListPlace;  // the folder list, in the main window's client coordinates
};

// The search window: a search string, "Include subfolders", Search Now / Stop over the main window's
// current folder, the results as they come, a preview and the description of the selected result,
// and insertion by double-click. Always on top; opens below the main window's folder list. The walk
// runs on a thread of its own (SearchJob); the window stays usable meanwhile. User-interface thread.
class SearchWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SearchWindow(SearchWindowContext context);
    ~SearchWindow() override;

    // Shows, restores and slides the window 800 twips down.
    void showOverMainWindow();
    // The main window's folder changed.
    void showFolder(const QString &folder);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void startOrStopSearch();
    void showResult(int row);
    // A drawing double-clicked in the results, by the path its first click found.
    void insertDrawing(const QString &drawing);
    // The drawing a result stands for (the list shows it in the platform's own form).
    QString resultDrawing(int row) const;
    // What the walk found since its last report, and where it is.
    void showProgress(const QStringList &found, const QString &status);
    void finishSearch(bool valid, const QString &status);

    SearchWindowContext m_context;
    SearchJob *m_search;
    int m_searchTop = 0; // pixels
    QLineEdit *m_searchText;
    QPushButton *m_searchButton; // "Search Now", "Stop" while searching
    QCheckBox *m_subfoldersBox;
    QListWidget *m_resultList;
    DrawingPreview *m_preview;
    QPlainTextEdit *m_description;
    QLabel *m_statusLine;
    QStringList m_resultPaths; // what each entry of the result list stands for
};
