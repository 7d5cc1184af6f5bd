// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "browser/activation.h"
#include "browser/drawingpagemodel.h"
#include "widgets/clickaim.h"

#include <QElapsedTimer>
#include <QObject>

#include <array>

class PageList;
class PreviewLoader;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class SettingsLock;
class DrawingPreview;

// The page of the main window: the five previews, the page list, the page buttons, the page count
// and the "Open" button, placed on the window and bound to the page model. It shows what the model
// says, hands clicks and keys to it, and drags drawings out; what a double-click does is the lock's
// to decide, so the view asks for it by signal. User-interface thread.
class DrawingPagePresenter : public QObject
{
    Q_OBJECT

public:
    // `lock` decides what an activation does; the view keeps no copy of it.
    DrawingPagePresenter(DrawingPageModel &model, const SettingsLock &lock, PreviewLoader *loader, QWidget *window);

    PageList *pageList() const { return m_pageList; }
    QLabel *pageCountLabel() const { return m_pageCount; }

    // The one path from an activated drawing to what is done with it, as activationAction says; a
    // drawing gone since is the receiver's to tell.
    void activate(const QString &drawing, ActivationGesture gesture);
    // The looks of the lock's state: the tips, the list's colour, the page's "Open" button.
    void showLocked(bool locked);
    void focusList();

Q_SIGNALS:
    void insertRequested(const QString &drawing);
    void moveRequested(const QString &drawing);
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
    void openPage();
    // Starts a file drag of the drawing in `slot`.
    void dragDrawing(int slot);

    DrawingPageModel &m_model;
    const SettingsLock &m_lock;
    QWidget *m_window;
    PreviewLoader *m_loader = nullptr;
    std::array<DrawingPreview *, DrawingPageModel::kSlots> m_previews{};
    PageList *m_pageList = nullptr;
    QToolButton *m_previousPageButton = nullptr;
    QPushButton *m_openPageButton = nullptr; // "Open : 1 - 5 of 12", while unlocked
    QToolButton *m_nextPageButton = nullptr;
    QLabel *m_pageCount = nullptr; // "1 - 5 of 12", under the open button
    ClickAim m_previewAim;         // the page list has an ItemViewClickAim of its own
    QString m_typed;
    QElapsedTimer m_typedSince;
};
