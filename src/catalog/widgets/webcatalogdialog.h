// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "catalog/catalogrun.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class CatalogJob;
class CheckBoxList;
class DesktopServices;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// What the web catalog dialog needs of the main window.
struct WebCatalogContext
{
    QString folder; // the folder the main window shows
    DesktopServices *desktop = nullptr;
    std::function<void()> rollup; // the main window's roll-up toggle
};

// "Create Web Catalog": the drawings of the main window's folder with check marks,
// the catalog title and the i-drop option. Create Web Catalog starts the catalog writer on a thread of
// its own (CatalogJob) and shows its progress as it comes; once it is done the dialog opens the page,
// rolls the main window and closes. While a run goes on the check marks and Check All / Uncheck All
// still act (the run reads each mark as it comes to it); a second run, the i-drop box and closing
// wait for its end. User-interface thread.
class WebCatalogDialog : public QWidget
{
    Q_OBJECT

public:
    // Opens a fresh dialog over `opener`; it deletes itself when it closes.
    static WebCatalogDialog *open(const WebCatalogContext &context, QWidget *opener);

    WebCatalogDialog(const WebCatalogContext &context, QWidget *parent = nullptr);
    ~WebCatalogDialog() override;

    // One entry a match of `pattern` in `folder`, as folder + name; a listing error is
    // shown with the system's words and the entries found so far stay.
    void listMatches(const QString &pattern, QListWidget *list, const QString &folder);
    // Lets the widest entry scroll into view.
    void fitListExtent();
    // Every entry's check mark, first to last.
    static void setAllChecked(QListWidget *list, bool checked);
    // The list's horizontal extent for an entry `widestTwips` wide: a little more than the entry, as the
    // layout rounds by 14.5 twips a pixel.
    static int horizontalExtentPixels(int widestTwips);

    // Starts the catalog run.
    void writeCatalogPage();
    bool isRunning() const;

Q_SIGNALS:
    // The run's files are written and the dialog is about to close.
    void catalogWritten(const catalog::CatalogResult &result);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateCounts();
    void idropBoxClicked(bool checked);
    void reportUnwrittenFiles();
    // The run's progress, as it comes.
    void showEntry(int index);
    void showPicture(const QImage &picture);
    // The run is done: the page opened, the main window rolled, what went wrong told, the dialog closed.
    void finishCatalog(const catalog::CatalogResult &result);

    WebCatalogContext m_context;
    CatalogJob *m_job;
    catalog::CatalogResult m_result;
    bool m_pageShown = false; // a browser took the page written

    CheckBoxList *m_drawingList;
    QPushButton *m_createButton;     // "Create Web Catalog"
    QPushButton *m_checkAllButton;   // "Check All"
    QPushButton *m_uncheckAllButton; // "Uncheck All"
    QLineEdit *m_titleBox;           // the title
    QLabel *m_countLabel;            // the counts
    QLabel *m_nameLabel;             // the name of the drawing being written
    QLabel *m_descriptionLabel;      // its description
    QCheckBox *m_idropBox;           // "Enable iDrop Technology"
    QLabel *m_previewPicture;
};
