// SPDX-License-Identifier: GPL-3.0-or-later
#include "secondarywindow.h"

#include <QEvent>
#include <QPointer>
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

} // namespace

void openOver(QWidget *window, QWidget *opener)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->move(opener->pos());
    window->winId();
    if (opener->windowHandle())
        window->windowHandle()->setTransientParent(opener->windowHandle());
    opener->setEnabled(false);
    new OpenerRestorer(window, opener);
    window->show();
    window->activateWindow();
}
