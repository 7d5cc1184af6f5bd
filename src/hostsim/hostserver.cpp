// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostserver.h"

#include "host/hostprotocol.h"
#include "hostsim/simulatedhost.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

HostServer::HostServer(SimulatedHost *host, QString hostIdentifier, int commandDelayMs, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_hostIdentifier(std::move(hostIdentifier))
    , m_commandDelayMs(commandDelayMs)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HostServer::acceptConnections);
    // A drop reaches the host through its window, not its socket; the journal keeps it all the same.
    connect(m_host, &SimulatedHost::dropped, this, [this](const QString &drawing) {
        writeJournal(QJsonDocument(QJsonObject{{QStringLiteral("op"), hostprotocol::op::kDrop},
                                               {QStringLiteral("path"), drawing}})
                         .toJson(QJsonDocument::Compact));
    });
    // What the command line did, as AutoCAD echoes it, and each insertion made: a script reads both.
    connect(m_host, &SimulatedHost::commandLineWritten, this, [this](const QString &line, bool hidden) {
        QJsonObject entry{{QStringLiteral("commandLine"), line}};
        if (hidden)
            entry.insert(QStringLiteral("hidden"), true); // not shown to the drafter: CMDECHO 0
        writeJournal(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    });
    connect(m_host, &SimulatedHost::insertionMade, this, [this](const SimulatedHost::Insertion &insertion) {
        if (insertion.action == u"insert by drop")
            return; // journalled as the drop
        const QJsonObject made{{QStringLiteral("block"), insertion.block},
                               {QStringLiteral("file"), insertion.drawingPath},
                               {QStringLiteral("action"), insertion.action},
                               {QStringLiteral("layer"), insertion.layer},
                               {QStringLiteral("colour"), insertion.colour.toInt()},
                               {QStringLiteral("scale"), insertion.scale.toDouble()}};
        writeJournal(QJsonDocument(QJsonObject{{QStringLiteral("insertion"), made}}).toJson(QJsonDocument::Compact));
    });
}

QString HostServer::socketPath() const
{
    return hostprotocol::socketPath(m_hostIdentifier);
}

Result<> HostServer::start(const QString &journalPath)
{
    if (!journalPath.isEmpty()) {
        m_journal.setFileName(journalPath);
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append))
            return failure(QStringLiteral("cannot write the journal %1").arg(journalPath));
    }
    if (!hostprotocol::ensurePrivateSocketFolder())
        return failure(QStringLiteral("cannot make the private folder %1").arg(hostprotocol::socketFolder()));
    switch (hostprotocol::listenTakingOverStaleSocket(*m_server, socketPath())) {
    case hostprotocol::ListenResult::Listening:
        return {};
    case hostprotocol::ListenResult::AlreadyServed:
        return failure(QStringLiteral("another host already serves %1").arg(socketPath()));
    case hostprotocol::ListenResult::Failed:
        return failure(m_server->errorString());
    }
    return failure(m_server->errorString());
}

void HostServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!hostprotocol::peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        readRequests(socket);
    }
}

void HostServer::writeJournal(const QByteArray &line)
{
    if (!m_journal.isOpen())
        return;
    m_journal.write(line + '\n');
    m_journal.flush();
}

void HostServer::readRequests(QLocalSocket *socket)
{
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine(hostprotocol::kMaxLineBytes + 2);
        if (!line.endsWith('\n')) {
            socket->abort(); // longer than a line may be
            return;
        }
        line.chop(1);
        writeJournal(line);
        answer(socket, line);
    }
    if (socket->bytesAvailable() > hostprotocol::kMaxLineBytes)
        socket->abort();
}

void HostServer::answer(QLocalSocket *socket, const QByteArray &line)
{
    const QJsonObject request = QJsonDocument::fromJson(line).object();
    const QJsonValue id = request.value(QStringLiteral("id"));
    const QString op = request.value(QStringLiteral("op")).toString();
    QJsonObject reply;
    if (op == hostprotocol::op::kHello) {
        reply = {{QStringLiteral("ok"), true},
                 {QStringLiteral("result"),
                  QJsonObject{{QStringLiteral("host"), m_hostIdentifier},
                              {QStringLiteral("protocol"), hostprotocol::kVersion}}}};
    } else {
        reply = m_host->handle(request);
    }
    if (!id.isUndefined())
        reply.insert(QStringLiteral("id"), id);

    if (op == hostprotocol::op::kSendCommand && m_commandDelayMs > 0) {
        QTimer::singleShot(m_commandDelayMs, socket, [this, socket, reply] { send(socket, reply); });
        return;
    }
    send(socket, reply);
}

void HostServer::send(QLocalSocket *socket, const QJsonObject &reply)
{
    socket->write(hostprotocol::encodeLine(reply));
    socket->flush();
}
