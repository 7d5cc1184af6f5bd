// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancechannel.h"

#include "testdir.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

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
