// SPDX-License-Identifier: GPL-3.0-or-later
#include "secondarywindow.h"

#include <algorithm>

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Gives the opener back its input once the window it opened is gone: on the hide that an accepted
// close brings (not on the close request, which the window may refuse, nor on a minimize, which the
// window system reports as a spontaneous hide).
class OpenerRestorer : public QObject
{
public:
    OpenerRestorer(QWidget *window, QWidget *opener)
        : QObject(window)
        , m_opener(opener)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && m_opener) {
            m_opener->setEnabled(true);
            if (m_opener->isWindow() && (m_opener->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
                m_opener->showNormal();
        }
        return false;
    }

private:
    QPointer<QWidget> m_opener;
};

// Keeps a window in front of its owner, which is always on top itself: a click that activates the
// owner may make the window system stack the owner over it, and the window is raised back once the
// activation is through. With `takeInput` it also takes the input, as a modal dialog does over the
// disabled window that opened it; without, the owner stays the active window and usable.
class KeepInFront : public QObject
{
public:
    KeepInFront(QWidget *window, QWidget *owner, bool takeInput)
        : QObject(window)
        , m_window(window)
        , m_takeInput(takeInput)
    {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && m_window && m_window->isVisible() && !m_window->isMinimized()) {
            QTimer::singleShot(0, m_window, [window = m_window, takeInput = m_takeInput] {
                if (!window)
                    return;
                window->raise();
                if (takeInput)
                    window->activateWindow();
            });
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_takeInput;
};

// `window` at `corner`, moved as little as it takes to lie whole on the screen's available area.
QPoint onScreen(QPoint corner, QSize window, const QScreen *screen)
{
    if (!screen)
        return corner;
    const QRect available = screen->availableGeometry();
    return {std::clamp(corner.x(), available.left(), std::max(available.left(), available.right() - window.width())),
            std::clamp(corner.y(), available.top(), std::max(available.top(), available.bottom() - window.height()))};
}

} // namespace

void openOver(QWidget *window, QWidget *opener)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QWidget *owner = opener->window();
    window->adjustSize();
    window->move(onScreen(owner->pos(), window->frameGeometry().size(), owner->screen()));
    window->winId();
    // Owned by the window that opened it: the window system keeps it above its owner.
    if (owner->windowHandle())
        window->windowHandle()->setTransientParent(owner->windowHandle());
    opener->setEnabled(false);
    new OpenerRestorer(window, opener);
    new KeepInFront(window, owner, true);
    window->show();
    window->activateWindow();
}

void keepAboveOwner(QWidget *window, QWidget *owner)
{
    new KeepInFront(window, owner, false);
}
