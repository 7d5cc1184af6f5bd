// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/drawingpagemodel.h"

#include <QElapsedTimer>
#include <QObject>

#include <array>

class PageList;
class PreviewLoader;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class DrawingPreview;

// The page of the main window: the five previews, the page list, the page buttons, the page count
// and the "Open" button, placed on the window and bound to the page model. It shows what the model
// says, hands clicks and keys to it, and drags drawings out; what a double-click does is the lock's
// to decide, so the view asks for it by signal. User-interface thread.
class DrawingPageView : public QObject
{
    Q_OBJECT

public:
    DrawingPageView(DrawingPageModel &model, PreviewLoader *loader, QWidget *window);

    PageList *pageList() const { return m_pageList; }
    QLabel *pageCountLabel() const { return m_pageCount; }

    // Locked, a double-click inserts; unlocked, it renames (the list) or opens (a preview), and the
    // page's "Open" button shows.
    void setLocked(bool locked);
    void focusList();

Q_SIGNALS:
    void insertRequested(const QString &drawing);
    void moveRequested(int slot);
    void openRequested(const QStringList &drawings);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls(PreviewLoader *loader);
    void connectControls();
    void showPage();
    void showSelection(int slot);
    void clearListSelection();
    void setPreviewColours(int highlightedSlot);
    bool listKeyPressed(const QKeyEvent *event);
    // Printable keys select the folder's first drawing whose name begins with what was typed.
    bool typeAhead(const QKeyEvent *event);
    void listDoubleClicked(int row);
    void previewDoubleClicked(int slot);
    void openPage();
    // Starts a file drag of the drawing in `slot`.
    void dragDrawing(int slot);

    DrawingPageModel &m_model;
    QWidget *m_window;
    bool m_locked = true;
    std::array<DrawingPreview *, DrawingPageModel::kSlots> m_previews{};
    PageList *m_pageList = nullptr;
    QToolButton *m_previousPageButton = nullptr;
    QPushButton *m_openPageButton = nullptr; // "Open : 1 - 5 of 12", while unlocked
    QToolButton *m_nextPageButton = nullptr;
    QLabel *m_pageCount = nullptr; // "1 - 5 of 12", under the open button
    QString m_typed;
    QElapsedTimer m_typedSince;
};
