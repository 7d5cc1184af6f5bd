// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancechannel.h"

#include "testdir.h"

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
