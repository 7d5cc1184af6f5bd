// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pendingcallwaiter.h"

#include "host/localsockethost.h"

#include "hostsimprocess.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class PendingCallWaiterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Input during a call is held back; past the waiter's patience a click brings the reminder. The
    // click comes shortly after the wait has begun, and the host takes far longer to answer, so
    // nothing rests on how fast the machine is.
    void holdsInputBackAndExplainsALongCall_data()
    {
        QTest::addColumn<int>("patienceMs");
        QTest::addColumn<int>("messages");
        QTest::newRow("within the patience") << 600000 << 0;
        QTest::newRow("past the patience") << 0 << 1;
    }
    void holdsInputBackAndExplainsALongCall()
    {
        QFETCH(int, patienceMs);
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({u"--command-delay-ms"_s, u"1500"_s}));
        auto waiter = std::make_shared<PendingCallWaiter>(patienceMs);
        LocalSocketConnector connector({.waiter = waiter});
        std::unique_ptr<HostApplication> host = connector.connect(u"AutoCAD.Application.24"_s);
        QVERIFY(host);

        QPushButton button(u"Insert"_s);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QStringList messageTexts;
        // Whatever reminder opens is read and closed.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &button, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible()) {
                    messageTexts << box->windowTitle() + u'|' + box->text();
                    QCOMPARE(box->buttons().size(), 1);
                    box->accept();
                }
            }
        });
        closer.start(20);
        QTimer::singleShot(50, &button, [&] { QTest::mouseClick(&button, Qt::LeftButton); });

        QVERIFY(host->sendCommand(u"._Redraw\r"_s).ok());
        closer.stop();
        QTEST(waiter->messagesShown(), "messages");
        QCOMPARE(messageTexts,
                 QStringList(waiter->messagesShown(), u"Tessarin|Please complete the current command."_s));
        QCOMPARE(clicked.count(), 0);

        // With the call over, input reaches the windows again.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void shortCallsShowNothing()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        auto waiter = std::make_shared<PendingCallWaiter>();
        LocalSocketConnector connector({.waiter = waiter});
        std::unique_ptr<HostApplication> host = connector.connect(u"AutoCAD.Application.24"_s);
        QVERIFY(host);
        QVERIFY(host->sendCommand(u"._Redraw\r"_s).ok());
        QVERIFY(host->caption().ok());
        QCOMPARE(waiter->messagesShown(), 0);
    }

    void hostThatDiesEndsTheWait()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({u"--command-delay-ms"_s, u"5000"_s}));
        LocalSocketConnector connector({.waiter = std::make_shared<PendingCallWaiter>()});
        std::unique_ptr<HostApplication> host = connector.connect(u"AutoCAD.Application.24"_s);
        QVERIFY(host);
        QTimer::singleShot(200, [&] { hostsim.stop(); });
        const HostCall call = host->sendCommand(u"TessarinIn\r"_s);
        QVERIFY(!call.ok());
        QCOMPARE(call.error().code, HostErrorCode::ConnectionLost);
    }
};

QTEST_MAIN(PendingCallWaiterTest)
#include "pendingcallwaiter_test.moc"
