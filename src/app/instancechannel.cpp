// SPDX-License-Identifier: GPL-3.0-or-later
#include "instancechannel.h"

#include "host/hostprotocol.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr QByteArrayView kCloseRequest = "close\n";
constexpr QByteArrayView kClosedReply = "closed\n";
// More than either message: whatever sends more is not the program.
constexpr qsizetype kLongestMessage = 64;

} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::serve);
}

QString InstanceChannel::defaultSocketPath()
{
    // No private folder, no channel: never a relative path, or a folder others may write to.
    const QString folder = hostprotocol::socketFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("Tessarin.instance.sock"));
}

bool InstanceChannel::closePreviousInstance(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kCloseRequest.data(), kCloseRequest.size());
    socket.waitForBytesWritten(timeoutMs);
    QByteArray received;
    for (;;) {
        received += socket.read(kLongestMessage + 1 - received.size());
        switch (messageIn(received, kClosedReply)) {
        case Message::Expected:
            return true;
        case Message::Other:
            return false;
        case Message::Incomplete:
            break;
        }
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
}

InstanceChannel::Message InstanceChannel::messageIn(QByteArrayView received, QByteArrayView expected)
{
    const qsizetype end = received.indexOf('\n');
    if (end < 0)
        return received.size() > kLongestMessage ? Message::Other : Message::Incomplete;
    return received.first(end + 1) == expected ? Message::Expected : Message::Other;
}

bool InstanceChannel::listen()
{
    if (!hostprotocol::ensurePrivateSocketFolder())
        return false;
    return hostprotocol::listenTakingOverStaleSocket(*m_server, m_socketPath) == hostprotocol::ListenResult::Listening;
}

void InstanceChannel::serve()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Only this user's own instances may close this one, as only this user may drive the host:
        // a peer of another user that reached the socket anyhow is turned away unheard.
        if (!hostprotocol::peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const Message request = messageIn(socket->peek(kLongestMessage + 1), kCloseRequest);
            if (request == Message::Incomplete)
                return;
            if (request == Message::Expected) {
                Q_EMIT closeRequested();
                socket->write(kClosedReply.data(), kClosedReply.size());
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
