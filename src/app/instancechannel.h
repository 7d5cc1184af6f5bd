// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QObject>
#include <QString>

class QLocalServer;

// How a new instance of the program asks an earlier one, of the same user, to close its windows
// before it starts: a local socket in the user's private runtime folder. The earlier instance
// listens; on a request it emits closeRequested (its handler closes the windows, saving the window
// position, before returning) and only then answers, so the new instance goes on once the earlier
// one has handled the request. Listening belongs to the user-interface thread.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    explicit InstanceChannel(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);

    static QString defaultSocketPath();

    // Asks the instance listening at `socketPath` to close its windows and waits until it has.
    // False when no instance listens (then there is nothing to close).
    static bool closePreviousInstance(const QString &socketPath = defaultSocketPath(), int timeoutMs = 30000);

    // Becomes the instance that later ones ask; a socket left by an instance that died is taken over.
    bool listen();

    // What has arrived of a message (the request or the reply, one short line each): not yet a whole
    // line, the line expected, or anything else (another line, or more than such a line could be).
    enum class Message { Incomplete, Expected, Other };
    static Message messageIn(QByteArrayView received, QByteArrayView expected);

Q_SIGNALS:
    void closeRequested();

private:
    void serve();

    QString m_socketPath;
    QLocalServer *m_server;
};
