// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/hostcallwaiter.h"

#include <QObject>

// Waits for a host's answer the way the windows need: the event loop keeps running (windows repaint,
// timers fire) while user input to any window of the program is held back. Once a call has been
// outstanding for longer than the patience (300 000 ms unless a test shortens it), a click or a key
// shows "Please complete the current command." titled "Tessarin" with only OK; the call keeps
// waiting. User-interface thread.
class PendingCallWaiter : public QObject, public HostCallWaiter
{
    Q_OBJECT

public:
    static constexpr int kDefaultPatienceMs = 300000;

    explicit PendingCallWaiter(int patienceMs = kDefaultPatienceMs, QObject *parent = nullptr);

    bool waitForReadyRead(QLocalSocket &socket, QDeadlineTimer deadline) override;

    // How many times the message was shown (for tests and logs).
    int messagesShown() const { return m_messagesShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_patienceMs;
    qint64 m_waitStartedMs = 0;
    bool m_waiting = false;
    bool m_showingMessage = false;
    int m_messagesShown = 0;
};
