// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pendingcallguard.h"

#include "host/localsockethost.h"
#include "insert/hostactionrunner.h"
#include "settings/currentblocksettings.h"

#include "hostsimprocess.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The windows' path to a host, with the guard following it as the program's does.
struct GuardedHost
{
    LocalSocketConnector connector;
    CurrentBlockSettings settings;
    HostActionRunner runner;
    PendingCallGuard guard;

    explicit GuardedHost(int patienceMs)
        : runner(connector, nullptr, settings, u"AutoCAD.Application.24"_s)
        , guard(patienceMs)
    {
        QObject::connect(&runner, &HostActionRunner::busyChanged, &guard, &PendingCallGuard::setCallOutstanding);
    }
};

} // namespace

class PendingCallGuardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Input during a call is held back; past the guard's patience a click brings the reminder. The
    // click comes shortly after the call has begun, and the host takes far longer to answer, so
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
        GuardedHost host(patienceMs);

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
        // The window's thread goes on with its own work meanwhile: this timer fires during the call.
        bool timerFiredDuringCall = false;
        QTimer::singleShot(50, &button, [&] {
            timerFiredDuringCall = host.runner.isBusy();
            QTest::mouseClick(&button, Qt::LeftButton);
        });
        QSignalSpy busy(&host.runner, &HostActionRunner::busyChanged);
        host.runner.showInformation();
        QVERIFY(host.runner.isBusy());
        QVERIFY(QTest::qWaitFor([&] { return !host.runner.isBusy(); }, 20000));
        closer.stop();
        QVERIFY(timerFiredDuringCall);
        QTEST(host.guard.messagesShown(), "messages");
        QCOMPARE(messageTexts,
                 QStringList(host.guard.messagesShown(), u"Tessarin|Please complete the current command."_s));
        QCOMPARE(clicked.count(), 0);

        // With the call over, input reaches the windows again.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void shortCallsShowNothing()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        GuardedHost host(PendingCallGuard::kDefaultPatienceMs);
        host.runner.showInformation();
        QVERIFY(QTest::qWaitFor([&] { return !host.runner.isBusy(); }, 20000));
        QCOMPARE(host.guard.messagesShown(), 0);
    }
};

QTEST_MAIN(PendingCallGuardTest)
#include "pendingcallguard_test.moc"
