// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>

class QLocalSocket;

// How the calling thread waits for a host's answer. The plain form blocks the thread, which suits
// the command-line tool; the windows use one that keeps painting, holds user input back and, when a
// call takes very long, tells the user why nothing reacts (widgets/pendingcallwaiter.h).
class HostCallWaiter
{
public:
    virtual ~HostCallWaiter() = default;
    // Returns once bytes have arrived (true), or the connection is gone or the deadline passed (false).
    virtual bool waitForReadyRead(QLocalSocket &socket, QDeadlineTimer deadline) = 0;
};

class BlockingHostCallWaiter : public HostCallWaiter
{
public:
    bool waitForReadyRead(QLocalSocket &socket, QDeadlineTimer deadline) override;
};
