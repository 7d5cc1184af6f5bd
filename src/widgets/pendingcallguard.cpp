// SPDX-License-Identifier: GPL-3.0-or-later
#include "pendingcallguard.h"

#include "widgets/messageboxes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>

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

PendingCallGuard::PendingCallGuard(int patienceMs, QObject *parent)
    : QObject(parent)
    , m_patienceMs(patienceMs)
{ }

PendingCallGuard::~PendingCallGuard()
{
    setCallOutstanding(false);
}

void PendingCallGuard::setCallOutstanding(bool outstanding)
{
    if (outstanding == m_outstanding)
        return;
    m_outstanding = outstanding;
    if (outstanding) {
        m_callStartedMs = QDeadlineTimer::current().deadline();
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool PendingCallGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_outstanding || m_showingMessage || !isUserInput(event->type()))
        return QObject::eventFilter(watched, event);
    const bool asks = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
    if (asks && QDeadlineTimer::current().deadline() - m_callStartedMs > m_patienceMs) {
        m_showingMessage = true;
        ++m_messagesShown;
        // Owned by the window clicked, the message stays above it (the main window is always on top).
        const auto *target = qobject_cast<QWidget *>(watched);
        messageboxes::pleaseCompleteCommand(target ? target->window() : nullptr)->exec();
        m_showingMessage = false;
    }
    return true; // held back: the program does not act on input while the host works
}
