// SPDX-License-Identifier: GPL-3.0-or-later
#include "insert/hostactions.h"

#include "host/localsockethost.h"
#include "platform/windowsystem.h"
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "settings/sidefile.h"

#include "hostsimprocess.h"
#include "testdir.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kIdentifier = u"AutoCAD.Application.24"_s;

// Records what the actions asked of the window manager and of the window, in one sequence.
class Recorder : public WindowSystem
{
public:
    QStringList steps;

    void listenTo(HostActions &actions)
    {
        QObject::connect(&actions, &HostActions::hostNotRunning, [this] { steps << u"not running"_s; });
        QObject::connect(&actions, &HostActions::handingOver, [this] { steps << u"roll up"_s; });
        QObject::connect(&actions, &HostActions::minimizeRequested, [this] { steps << u"minimize"_s; });
        QObject::connect(&actions, &HostActions::restoreRequested, [this] { steps << u"restore"_s; });
        QObject::connect(&actions, &HostActions::hostProblem,
                         [this](const QString &text) { steps << u"told: "_s + text.section(u'\n', 0, 0); });
    }

    bool isAvailable() const override { return true; }
    bool activateWindowByTitle(const QString &title) override
    {
        steps << u"activate "_s + title;
        return true;
    }
    std::optional<WindowHandle> nextApplicationWindow() override { return std::nullopt; }
    bool activateWindow(WindowHandle) override { return false; }
};

// The host's requests by operation, with the one argument that tells them apart.
QStringList requestSummary(const HostSimProcess &hostsim)
{
    QStringList summary;
    for (const QJsonObject &request : hostsim.requests()) {
        const QString op = request.value(u"op"_s).toString();
        if (op == u"openDocument"_s)
            summary << op + u' ' + QFileInfo(request.value(u"path"_s).toString()).fileName();
        else if (op == u"sendCommand"_s)
            summary << op + u' ' + request.value(u"text"_s).toString().trimmed();
        else
            summary << op;
    }
    return summary;
}

// Actions over the host of the test's runtime folder, recorded; without a window manager when asked.
struct Fixture
{
    LocalSocketConnector connector;
    CurrentBlockSettings settings;
    Recorder recorder;
    HostActions actions;

    explicit Fixture(bool withWindowManager = true)
        : actions(
            connector, withWindowManager ? &recorder : nullptr,
            [this](const QString &drawing) { return settings.readOrCreate(drawing); }, kIdentifier)
    {
        recorder.listenTo(actions);
    }
};

} // namespace

class HostActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostNotRunningIsReportedAndNothingElseHappens()
    {
        HostSimProcess hostsim; // a runtime folder of its own, with no host started
        Fixture fixture;
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        QVERIFY(!fixture.actions.insertDrawing(drawing));
        QVERIFY(!fixture.actions.openDrawings({drawing}));
        QCOMPARE(fixture.actions.showInformation(), std::nullopt);
        QCOMPARE(fixture.recorder.steps, (QStringList{u"not running"_s, u"not running"_s, u"not running"_s}));
        QVERIFY(!QFileInfo::exists(dir.path(u"Door.DWI"_s))); // nothing was read, so nothing was made
    }

    void insertionBringsTheHostForwardThenHandsOver()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir dir;
        const QString drawing = dir.write(u"Door.dwg"_s);
        Fixture fixture;
        QCOMPARE(fixture.actions.insertDrawing(drawing)->outcome, InsertOutcome::Confirmed);
        Fixture withoutWindowManager(false); // as the command-line tool
        QCOMPARE(withoutWindowManager.actions.insertDrawing(drawing)->outcome, InsertOutcome::Confirmed);
        QCOMPARE(withoutWindowManager.recorder.steps, QStringList{u"roll up"_s});
        QCOMPARE(fixture.recorder.steps, (QStringList{u"activate Host Simulator - [Drawing1.dwg]"_s, u"roll up"_s}));
        QCOMPARE(requestSummary(hostsim).mid(0, 5), // the window manager asked for the caption first
                 (QStringList{u"getCaption"_s, u"getVariable"_s, u"setVariable"_s, u"sendCommand \x1b\x1b._Redraw"_s,
                              u"setVariable"_s}));
        QCOMPARE(fixture.settings.value(),
                 BlockSettings::defaultsFor(drawing)); // the drawing's settings became current
    }

    void openingRollsUpBeforeTheHostComesForward()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir dir;
        const QStringList drawings = {dir.write(u"B.dwg"_s), dir.write(u"A.dwg"_s), dir.write(u"Gone.dwg"_s)};
        QFile::remove(drawings[2]); // gone since it was shown: named, never asked of the host
        Fixture fixture;
        QVERIFY(fixture.actions.openDrawings(drawings));
        QCOMPARE(fixture.recorder.steps.size(), 3);
        QVERIFY(fixture.recorder.steps[0].startsWith(u"told: "_s));
        QCOMPARE(fixture.recorder.steps.mid(1),
                 (QStringList{u"roll up"_s, u"activate Host Simulator - [Drawing1.dwg]"_s}));
        QCOMPARE(requestSummary(hostsim),
                 (QStringList{u"getCaption"_s, u"openDocument B.dwg"_s, u"openDocument A.dwg"_s}));
    }

    // Opening a drawing deleted a moment before: the message of an insertion, no roll-up, nothing sent.
    void openingADrawingThatIsGoneTellsIt()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir dir;
        const QString gone = dir.write(u"Gone.dwg"_s);
        QFile::remove(gone);
        Fixture fixture;
        QVERIFY(!fixture.actions.openDrawings({gone}));
        QCOMPARE(fixture.recorder.steps, QStringList{u"told: "_s + drawingGoneMessage(gone).section(u'\n', 0, 0)});
        QVERIFY(hostsim.requests().isEmpty());
    }

    void informationBetweenMinimizeAndRestoreWithTheHostLeftBehind()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        Fixture fixture;
        QCOMPARE(fixture.actions.showInformation(), InfoOutcome::Answered); // the host's window stays behind
        QCOMPARE(fixture.recorder.steps, (QStringList{u"minimize"_s, u"restore"_s}));
        QCOMPARE(requestSummary(hostsim),
                 (QStringList{u"setVariable"_s, u"sendCommand tessarininfo"_s, u"getVariable"_s, u"setVariable"_s}));
    }

    void informationWithoutTheRoutineTellsHowToLoadIt()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({u"--no-routine"_s}));
        Fixture fixture;
        QStringList problems;
        QObject::connect(&fixture.actions, &HostActions::hostProblem, [&](const QString &text) { problems << text; });
        QCOMPARE(fixture.actions.showInformation(), InfoOutcome::RoutineNotLoaded);
        QCOMPARE(problems.size(), 1);
        QVERIFY(problems.first().contains(u"Tessarin.bundle"_s));
    }
};

QTEST_GUILESS_MAIN(HostActionsTest)
#include "hostactions_test.moc"
