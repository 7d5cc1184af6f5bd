#include "hostcallwaiter.h"

#include <QLocalSocket>

bool BlockingHostCallWaiter::waitForReadyRead(QLocalSocket &socket)
{
    return socket.waitForReadyRead(-1);
}
