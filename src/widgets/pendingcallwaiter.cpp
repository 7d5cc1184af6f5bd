// SPDX-License-Identifier: GPL-3.0-or-later
#include "pendingcallwaiter.h"

#include "widgets/messageboxes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalSocket>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>

namespace {

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

PendingCallWaiter::PendingCallWaiter(int patienceMs, QObject *parent)
    : QObject(parent)
    , m_patienceMs(patienceMs)
{ }

bool PendingCallWaiter::waitForReadyRead(QLocalSocket &socket, QDeadlineTimer deadline)
{
    if (socket.bytesAvailable() > 0)
        return true;
    if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired())
        return false;

    QEventLoop loop;
    connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer timeout;
    if (!deadline.isForever()) {
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(std::max<qint64>(0, deadline.remainingTime()));
    }
    const bool outer = !m_waiting;
    if (outer) {
        m_waiting = true;
        m_waitStartedMs = QDeadlineTimer::current().deadline();
        qApp->installEventFilter(this);
    }
    loop.exec();
    if (outer) {
        qApp->removeEventFilter(this);
        m_waiting = false;
    }
    return socket.bytesAvailable() > 0;
}

bool PendingCallWaiter::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_waiting || m_showingMessage || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    const bool asks = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
    if (asks && QDeadlineTimer::current().deadline() - m_waitStartedMs > m_patienceMs) {
        m_showingMessage = true;
        ++m_messagesShown;
        // Owned by the window clicked, the message stays above it (the main window is always on top).
        const auto *target = qobject_cast<QWidget *>(watched);
        messageboxes::pleaseCompleteCommand(target ? target->window() : nullptr)->exec();
        m_showingMessage = false;
    }
    return true; // held back: the program does not act on input while the host works
}
