// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostcallwaiter.h"

#include <QLocalSocket>

bool BlockingHostCallWaiter::waitForReadyRead(QLocalSocket &socket, QDeadlineTimer deadline)
{
    return socket.waitForReadyRead(deadline.isForever() ? -1 : int(deadline.remainingTime()));
}
