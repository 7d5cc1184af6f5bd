// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QFile>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class SimulatedHost;

// Serves the local-socket host protocol for one host identifier: accepts connections from this
// user alone (the socket folder is 0700, and each peer's user id is checked), reads one request per
// line, writes every request to the journal exactly as received, and answers from the simulated host.
// User-interface thread.
class HostServer : public QObject
{
    Q_OBJECT

public:
    HostServer(SimulatedHost *host, QString hostIdentifier, int commandDelayMs, QObject *parent = nullptr);

    // Opens the journal (when a path is given) and starts listening; fails, saying why, when the
    // socket cannot be served (another host serves it already, or the folder cannot be made private).
    Result<> start(const QString &journalPath);
    QString socketPath() const;

private:
    void acceptConnections();
    void readRequests(QLocalSocket *socket);
    void writeJournal(const QByteArray &line);
    void answer(QLocalSocket *socket, const QByteArray &line);
    void send(QLocalSocket *socket, const QJsonObject &reply);

    SimulatedHost *m_host;
    QString m_hostIdentifier;
    int m_commandDelayMs;
    QLocalServer *m_server;
    QFile m_journal;
};
