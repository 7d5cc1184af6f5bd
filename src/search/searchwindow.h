#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

#include <functional>

class PreviewLoader;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Thumbnail;

// What the search window works with, handed in by the main window.
struct SearchWindowContext
{
    QWidget *mainWindow = nullptr;
    PreviewLoader *previewLoader = nullptr;
    std::function<QString()> currentFolder;             // the main window's `Dir1.Path`
    std::function<QRect()> folderListPlace;             // `Dir1` in the main window's client coordinates
    std::function<void(const QString &drawing)> insert; // connect, bring the host forward, `Insert`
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

    // `Search`: shows, restores and slides the window 800 twips down.
    void Search();
    // The main window's folder changed.
    void followFolder(const QString &folder);
    bool isSearching() const { return m_blnProcessing; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Command1_Click();
    void showResult(int row);
    void insertResult(int row);
    void setStatus(const QString &text);
    void addResult(const QString &drawing);
    void flushPending();
    void processEventsNow();

    SearchWindowContext m_context;
    int m_searchTop = 0;          // `SearchTop`, pixels
    bool m_blnProcessing = false; // `blnProcessing`
    QLineEdit *m_text1;
    QPushButton *m_command1;
    QCheckBox *m_check1;
    QListWidget *m_list1;
    Thumbnail *m_thumbnail;
    QPlainTextEdit *m_text2;
    QLabel *m_label1;
    QElapsedTimer m_sinceEvents;
    QString m_pendingStatus;      // the latest status, shown at the next refresh
    QStringList m_pendingResults; // found since the last refresh, added then in one go
};
