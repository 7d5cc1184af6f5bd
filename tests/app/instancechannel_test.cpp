// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancechannel.h"

#include "testdir.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace Qt::StringLiterals;

// The earlier instance listens on a thread of its own, as it would in its own process.
class InstanceChannelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlierInstanceClosesBeforeTheNewOneGoesOn()
    {
        TestDir dir;
        const QString path = dir.path(u"instance.sock"_s);
        QThread earlier;
        auto *channel = new InstanceChannel(path);
        QAtomicInt closed = 0;
        QObject::connect(
            channel, &InstanceChannel::closeRequested, channel,
            [&closed] {
                QThread::msleep(200); // closing windows and saving the position takes a while
                closed = 1;
            },
            Qt::DirectConnection);
        channel->moveToThread(&earlier);
        QObject::connect(&earlier, &QThread::finished, channel, &QObject::deleteLater);
        earlier.start();
        bool listening = false;
        QMetaObject::invokeMethod(
            channel, [&] { listening = channel->listen(); }, Qt::BlockingQueuedConnection);
        QVERIFY(listening);

        QVERIFY(InstanceChannel::closePreviousInstance(path, 5000));
        QCOMPARE(closed.loadRelaxed(), 1); // handled before the call returned

        earlier.quit();
        earlier.wait();
    }

    // A process of another user that reaches the socket (here its folder and file are opened to all)
    // is turned away unheard: only this user's own instances may close this one.
    void anotherUsersRequestIsRefused()
    {
        const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        // The system's own: one in root's home is not for another user to run.
        const QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s, u"/bin"_s});
        if (::geteuid() != 0 || setpriv.isEmpty() || python.isEmpty())
            QSKIP("a client of another user takes root, setpriv and python3");
        TestDir dir;
        const QString path = dir.path(u"instance.sock"_s);
        InstanceChannel channel(path);
        QVERIFY(channel.listen());
        const QFileDevice::Permissions everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), everyone));
        QVERIFY(QFile::setPermissions(path, everyone));
        QSignalSpy requested(&channel, &InstanceChannel::closeRequested);
        QProcess client;
        client.start(setpriv,
                     {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, python, u"-c"_s,
                      u"import socket, sys\n"
                      "s = socket.socket(socket.AF_UNIX)\n"
                      "s.connect(sys.argv[1])\n"
                      "s.sendall(b'close\\n')\n"
                      "s.settimeout(5)\n"
                      "print(repr(s.recv(64)))\n"_s,
                      path});
        QVERIFY(client.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 10000);
        const QByteArray answer = client.readAllStandardOutput().trimmed();
        QCOMPARE(requested.count(), 0);
        QVERIFY2(!answer.contains("closed"), answer.constData()); // no reply: the connection was dropped
    }

    void noEarlierInstance()
    {
        TestDir dir;
        QVERIFY(!InstanceChannel::closePreviousInstance(dir.path(u"instance.sock"_s), 1000));
    }

    // Each side reads one short line, never more than such a line could be.
    void messagesAreShortLines_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<int>("message");
        using Message = InstanceChannel::Message;
        QTest::newRow("the reply") << QByteArray("closed\n") << int(Message::Expected);
        QTest::newRow("the reply, more after it") << QByteArray("closed\nand more") << int(Message::Expected);
        QTest::newRow("a part of it") << QByteArray("clos") << int(Message::Incomplete);
        QTest::newRow("another line") << QByteArray("close\n") << int(Message::Other);
        QTest::newRow("a line without end") << QByteArray(65, 'x') << int(Message::Other);
    }
    void messagesAreShortLines()
    {
        QFETCH(QByteArray, received);
        QFETCH(int, message);
        QCOMPARE(int(InstanceChannel::messageIn(received, "closed\n")), message);
    }

    // Something at the socket that answers without end is not waited for, nor kept.
    void aPeerThatNeverEndsItsLineIsLeft()
    {
        TestDir dir;
        const QString path = dir.path(u"instance.sock"_s);
        QThread earlier;
        auto *server = new QLocalServer;
        QVERIFY(server->listen(path));
        QObject::connect(server, &QLocalServer::newConnection, server, [server] {
            QLocalSocket *peer = server->nextPendingConnection();
            for (int i = 0; i < 64 && peer->state() == QLocalSocket::ConnectedState; ++i) {
                peer->write(QByteArray(64 * 1024, 'x'));
                peer->waitForBytesWritten(1000);
            }
        });
        server->moveToThread(&earlier);
        QObject::connect(&earlier, &QThread::finished, server, &QObject::deleteLater);
        earlier.start();
        QVERIFY(!InstanceChannel::closePreviousInstance(path, 5000));
        earlier.quit();
        earlier.wait();
    }

    void socketLeftBehindIsTakenOver()
    {
        TestDir dir;
        const QString path = dir.write(u"instance.sock"_s, "stale");
        InstanceChannel channel(path);
        QVERIFY(channel.listen());
    }
};

QTEST_GUILESS_MAIN(InstanceChannelTest)
#include "instancechannel_test.moc"
