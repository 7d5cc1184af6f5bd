// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// What the drafter meets while the host works on a call of ours: the windows keep painting and their
// timers run, while keyboard and mouse input to any window of the program is held back. Once a call
// has been outstanding for longer than the patience (300 000 ms unless a test shortens it), a click or
// a key shows "Please complete the current command." titled "Tessarin" with only OK; the call keeps
// waiting. Follows HostActionRunner::busyChanged. User-interface thread.
class PendingCallGuard : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultPatienceMs = 300000;

    explicit PendingCallGuard(int patienceMs = kDefaultPatienceMs, QObject *parent = nullptr);
    ~PendingCallGuard() override;

    // A call to the host began (true) or ended.
    void setCallOutstanding(bool outstanding);

    // How many times the message was shown (for tests and logs).
    int messagesShown() const { return m_messagesShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_patienceMs;
    qint64 m_callStartedMs = 0;
    bool m_outstanding = false;
    bool m_showingMessage = false;
    int m_messagesShown = 0;
};
