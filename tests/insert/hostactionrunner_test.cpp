// SPDX-License-Identifier: GPL-3.0-or-later
#include "insert/hostactionrunner.h"

#include "host/localsockethost.h"
#include "platform/windowsystem.h"
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"

#include "hostsimprocess.h"
#include "testdir.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QString kIdentifier = u"AutoCAD.Application.24"_s;

// Records each step the window takes, with whether it ran on the window's thread and whether the runner
// was busy then.
class Recorder : public WindowSystem
{
public:
    QStringList steps;
    const HostActionRunner *runner = nullptr;

    void record(const QString &step)
    {
        QString line = step;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            line += u" (off the window's thread)"_s;
        if (runner && runner->isBusy())
            line += u" (busy)"_s;
        steps << line;
    }

    void listenTo(HostActionRunner &actions)
    {
        runner = &actions;
        QObject::connect(&actions, &HostActionRunner::hostNotRunning, [this] { record(u"not running"_s); });
        QObject::connect(&actions, &HostActionRunner::handingOver, [this] { record(u"roll up"_s); });
        QObject::connect(&actions, &HostActionRunner::minimizeRequested, [this] { record(u"minimize"_s); });
        QObject::connect(&actions, &HostActionRunner::restoreRequested, [this] { record(u"restore"_s); });
        QObject::connect(&actions, &HostActionRunner::drawingGone, [this] { record(u"gone"_s); });
        QObject::connect(&actions, &HostActionRunner::hostProblem,
                         [this](const QString &text) { record(u"told: "_s + text.section(u'\n', 0, 0)); });
    }

    bool isAvailable() const override { return true; }
    bool activateWindowByTitle(const QString &title) override
    {
        record(u"activate "_s + title);
        return true;
    }
    std::optional<WindowHandle> nextApplicationWindow() override { return std::nullopt; }
    bool activateWindow(WindowHandle) override { return false; }
};

struct Fixture
{
    LocalSocketConnector connector;
    CurrentBlockSettings settings;
    Recorder recorder;
    std::unique_ptr<HostActionRunner> runner;

    Fixture()
        : runner(std::make_unique<HostActionRunner>(connector, &recorder, settings, kIdentifier))
    {
        recorder.listenTo(*runner);
    }

    bool done() const
    {
        return QTest::qWaitFor([this] { return !runner->isBusy(); }, 30000);
    }
};

} // namespace

class HostActionRunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each window step runs on the window's thread at its place in the sequence; what the drafter is
    // told comes once the runner is free again, so its message box takes input.
    void windowStepsInOrderAndTheOutcomeAfterwards_data()
    {
        QTest::addColumn<QStringList>("hostArguments");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("inserted") << QStringList{}
                                  << QStringList{u"activate Host Simulator - [Drawing1.dwg] (busy)"_s,
                                                 u"roll up (busy)"_s};
        QTest::newRow("routine not loaded")
            << QStringList{u"--no-routine"_s}
            << QStringList{u"activate Host Simulator - [Drawing1.dwg] (busy)"_s, u"roll up (busy)"_s,
                           u"told: AutoCAD does not know Tessarin's commands: its insertion routine is not loaded in "
                           "this drawing."_s};
    }
    void windowStepsInOrderAndTheOutcomeAfterwards()
    {
        QFETCH(QStringList, hostArguments);
        HostSimProcess hostsim;
        QVERIFY(hostsim.start(hostArguments));
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        Fixture fixture;
        fixture.runner->insertDrawing(drawing);
        QVERIFY(fixture.runner->isBusy()); // the request returned at once; the host thread works
        QVERIFY(fixture.done());
        QTEST(fixture.recorder.steps, "steps");
        QCOMPARE(fixture.settings.value(), BlockSettings::defaultsFor(drawing)); // read into the one record
        QVERIFY(QFileInfo::exists(dir.path(u"Door.DWI"_s)));
    }

    void informationMinimizesAndRestoresOnTheWindowsThread()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        Fixture fixture;
        fixture.runner->showInformation();
        QVERIFY(fixture.done());
        QCOMPARE(fixture.recorder.steps, (QStringList{u"minimize (busy)"_s, u"restore (busy)"_s}));
    }

    // A second request while the first waits for the host is told, and is neither queued nor run.
    void aRequestWhileOneRunsIsTold()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({u"--command-delay-ms"_s, u"800"_s}));
        TestDir dir;
        const QString door = dir.write(u"Door.dwg"_s);
        const QString chair = dir.write(u"Chair.dwg"_s);
        Fixture fixture;
        fixture.runner->insertDrawing(door);
        fixture.runner->insertDrawing(chair);
        fixture.runner->openDrawings({chair});
        fixture.runner->showInformation();
        QVERIFY(fixture.done());
        const QString told = u"told: "_s + HostActionRunner::stillBusyMessage() + u" (busy)"_s;
        QCOMPARE(fixture.recorder.steps.count(told), 3);
        QCOMPARE(hostsim.handedOver(), QStringList{QDir::toNativeSeparators(door)});
        QVERIFY(!QFileInfo::exists(dir.path(u"Chair.DWI"_s)));
        for (const QJsonObject &request : hostsim.requests())
            QVERIFY(request.value(u"op"_s).toString() != u"openDocument"_s);
    }

    // A drawing gone since it was shown is told at once; the runner never becomes busy for it.
    void aGoneDrawingNeverReachesTheHostThread()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir dir;
        const QString gone = dir.write(u"Gone.dwg"_s);
        QFile::remove(gone);
        Fixture fixture;
        QSignalSpy busy(fixture.runner.get(), &HostActionRunner::busyChanged);
        fixture.runner->insertDrawing(gone);
        fixture.runner->openDrawings({gone});
        QCOMPARE(fixture.recorder.steps,
                 (QStringList{u"told: "_s + drawingGoneMessage(gone).section(u'\n', 0, 0), u"gone"_s,
                              u"told: "_s + drawingGoneMessage(gone).section(u'\n', 0, 0), u"gone"_s}));
        QCOMPARE(busy.count(), 0);
        QVERIFY(hostsim.requests().isEmpty());
    }

    void hostNotRunningIsToldAfterTheAction()
    {
        HostSimProcess hostsim; // a runtime folder of its own, with no host started
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        Fixture fixture;
        fixture.runner->insertDrawing(drawing);
        QVERIFY(fixture.done());
        QCOMPARE(fixture.recorder.steps, QStringList{u"not running"_s});
        QVERIFY(!QFileInfo::exists(dir.path(u"Door.DWI"_s))); // nothing was read, so nothing was made
    }

    // The runner can go while an action waits for the host: the action ends with its call, and none
    // of its window steps runs any more.
    void endingWhileAnActionWaits()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({u"--command-delay-ms"_s, u"500"_s}));
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        Fixture fixture;
        fixture.runner->insertDrawing(drawing);
        QVERIFY(QTest::qWaitFor([&] { return !fixture.recorder.steps.isEmpty(); }, 30000)); // it has begun
        fixture.runner.reset();
        const QStringList steps = fixture.recorder.steps;
        QTest::qWait(100); // anything still posted would run now
        QCOMPARE(fixture.recorder.steps, steps);
        QVERIFY(!steps.contains(u"not running"_s));
    }
};

QTEST_GUILESS_MAIN(HostActionRunnerTest)
#include "hostactionrunner_test.moc"
