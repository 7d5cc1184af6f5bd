// SPDX-License-Identifier: GPL-3.0-or-later
#include "insert/insertion.h"

#include "host/hostprotocol.h"
#include "host/localsockethost.h"
#include "insert/insertionprotocol.h"
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "settings/sidefile.h"

#include "hostsimprocess.h"
#include "plantedfile.h"
#include "switchrows.h"
#include "testdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocalServer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The insertion reads the settings through the program's one record, as the window's does.
SettingsReader readerOf(CurrentBlockSettings &current)
{
    return [&current](const QString &drawing) { return current.readOrCreate(drawing); };
}

const QString kIdentifier = u"AutoCAD.Application.24"_s;

QJsonObject setText(const QString &name, const QString &value)
{
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name},
            {u"value"_s, QJsonObject{{u"type"_s, u"string"_s}, {u"v"_s, value}}}};
}

// The switches go over as reals: AutoCAD keeps USERR1-USERR3 as reals and refuses a 16-bit number.
QJsonObject setReal(const QString &name, double value)
{
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name},
            {u"value"_s, QJsonObject{{u"type"_s, u"real"_s}, {u"v"_s, value}}}};
}

QJsonObject command(const QString &text)
{
    return {{u"op"_s, u"sendCommand"_s}, {u"text"_s, text}};
}

QJsonObject getVariable(const QString &name)
{
    return {{u"op"_s, u"getVariable"_s}, {u"name"_s, name}};
}

// The whole exchange of an insertion, in order: whether the last one still waits, then the hand-over.
QList<QJsonObject> insertionRequests(const QString &drawing, const BlockSettings &settings, bool confirmed)
{
    QList<QJsonObject> requests = {
        getVariable(u"users5"_s),
        setText(u"users5"_s, u"Tessarin:start"_s),
        command(u"\x1b\x1b._Redraw\r"_s),
        setText(u"users1"_s, settings.command),
        setText(u"users2"_s, settings.layer),
        setText(u"users3"_s, settings.color),
        setText(u"users4"_s, drawing),
        setReal(u"userr1"_s, settings.scale),
        setReal(u"userr2"_s, settings.explode),
        setReal(u"userr3"_s, settings.xrefAttach),
        command(u"TessarinIn\r"_s),
        getVariable(u"users5"_s),
    };
    if (confirmed)
        requests << setText(u"users5"_s, QString());
    return requests;
}

} // namespace

class InsertionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsTheSettingsInOrderWithTheirTypes_data();
    void sendsTheSettingsInOrderWithTheirTypes();
    void drawingWithoutSideFileSendsTheDefaults();
    void noDocumentEndsBeforeAnythingElse();
    void missingRoutineLeavesTheStartMarker();
    void routineErrorReachesTheDrafter();
    void aCancelAfterAChangeIsTold_data();
    void aCancelAfterAChangeIsTold();
    void anInsertionStillWaitingIsNotAnswered();
    void aRunningNoRoutineAnswersForIsCleared();
    void unreadableSettingsAreNotHandedOver();
    void pathOutsideTheCodePage_data();
    void pathOutsideTheCodePage();
    void hostNotRunningIsNoConnection();
    void restartedHostIsReachedAgain();
    void busyHostIsAskedAgain();
    void infoCommandTellsWhetherTheRoutineAnswered_data();
    void infoCommandTellsWhetherTheRoutineAnswered();
    void socketAdmitsItsOwnerAlone();
    void hostOfAnotherUserIsNotUsed();
    void hostThatNeverAnswersTimesOut();
};

void InsertionTest::sendsTheSettingsInOrderWithTheirTypes_data()
{
    addOneSwitchAtATimeRows();
}

void InsertionTest::sendsTheSettingsInOrderWithTheirTypes()
{
    TestDir dir;
    // The library folder is trusted: the block's command runs, and the routine confirms.
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--trusted-paths"_s, QDir::toNativeSeparators(dir.path())}));
    const QString drawing = dir.write(u"Door.dwg"_s);
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    setSwitchesOfTheRow(settings);
    settings.layer = u"A-DOOR"_s;
    settings.color = u"1 Red"_s;
    settings.command = u"(princ \"door\")"_s;
    QVERIFY(SideFile::read(drawing).write(settings));

    LocalSocketConnector connector;
    std::unique_ptr<HostApplication> host = connector.connect(kIdentifier);
    QVERIFY(host);
    CurrentBlockSettings current;
    int rollups = 0;
    QCOMPARE(handOverDrawing(drawing, *host, readerOf(current), [&] { ++rollups; }).outcome, InsertOutcome::Confirmed);
    QCOMPARE(rollups, 1);
    QCOMPARE(hostsim.requests(), insertionRequests(drawing, settings, true));

    const HostResult<HostValue> users5 = host->getVariable(u"users5"_s);
    QVERIFY(users5.ok());
    QCOMPARE(std::get<QString>(*users5), QString());
}

void InsertionTest::drawingWithoutSideFileSendsTheDefaults()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    const QString chair = dir.write(u"Chair.dwg"_s);
    BlockSettings doorSettings = BlockSettings::defaultsFor(door);
    doorSettings.scale = 1;
    doorSettings.layer = u"A-DOOR"_s;
    QVERIFY(SideFile::read(door).write(doorSettings));

    LocalSocketConnector connector;
    CurrentBlockSettings current;
    QCOMPARE(handOverDrawing(door, *connector.connect(kIdentifier), readerOf(current)).outcome,
             InsertOutcome::Confirmed);
    const qsizetype before = hostsim.requests().size();
    QCOMPARE(handOverDrawing(chair, *connector.connect(kIdentifier), readerOf(current)).outcome,
             InsertOutcome::Confirmed);
    QCOMPARE(hostsim.requests().mid(before), insertionRequests(chair, BlockSettings::defaultsFor(chair), true));
    QVERIFY(QFileInfo::exists(dir.path(u"Chair.DWI"_s)));
}

void InsertionTest::noDocumentEndsBeforeAnythingElse()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--no-document"_s}));
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    std::unique_ptr<HostApplication> host = connector.connect(kIdentifier);
    QVERIFY(host);
    QCOMPARE(host->caption().valueOr(QString()), u"Host Simulator"_s);
    CurrentBlockSettings current;
    bool rolledUp = false;
    QCOMPARE(handOverDrawing(drawing, *host, readerOf(current), [&] { rolledUp = true; }).outcome,
             InsertOutcome::NoDocument);
    QVERIFY(!rolledUp);
    QCOMPARE(hostsim.requests().size(), 3); // the caption, the last marker, and the start marker that failed
    QVERIFY(QFileInfo::exists(dir.path(u"Door.DWI"_s))); // the settings were read all the same
}

void InsertionTest::missingRoutineLeavesTheStartMarker()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--no-routine"_s}));
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    const InsertResult result = handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current));
    QCOMPARE(result.outcome, InsertOutcome::RoutineNotLoaded);
    QVERIFY(insertionProblem(result, drawing).contains(u"Tessarin.bundle"_s));
    QCOMPARE(hostsim.requests(), insertionRequests(drawing, current.value(), false));
    QVERIFY(hostsim.commandLine().contains(u"Unknown command \"TESSARININ\".  Press F1 for help."_s));
    const HostResult<HostValue> users5 = connector.connect(kIdentifier)->getVariable(u"users5"_s);
    QCOMPARE(hostValueText(*users5), u"Tessarin:start"_s);
}

void InsertionTest::aCancelAfterAChangeIsTold_data()
{
    QTest::addColumn<QString>("answer"); // what the routine leaves in users5
    QTest::addColumn<QString>("problem");
    QTest::newRow("a plain cancel: nothing to tell") << u"Tessarin:cancelled"_s << QString();
    QTest::newRow("cancelled after a redefinition: what stays is told")
        << u"Tessarin:cancelled: block Door was redefined from the library drawing; no new insertion was placed"_s
        << u"The insertion of Door.dwg was cancelled in AutoCAD, after it had changed the drawing:\nblock Door was "
           u"redefined from the library drawing; no new insertion was placed"_s;
}

// The drafter's Escape after the routine redefined a block leaves every insertion of it changed: a
// cancel, but one the drafter hears of.
void InsertionTest::aCancelAfterAChangeIsTold()
{
    QFETCH(QString, answer);
    QFETCH(QString, problem);
    TestDir dir;
    const QString routine = u"(defun c:TessarinIn () (setvar \"USERS5\" \"%1\") (princ))"_s.arg(answer);
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--routine"_s, dir.write(u"answers.lsp"_s, routine.toUtf8())}));
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    const InsertResult result = handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current));
    QCOMPARE(result.outcome, InsertOutcome::Cancelled);
    QCOMPARE(insertionProblem(result, drawing), problem);
}

// A local named after a built-in hides it in AutoLISP: the routine as it once shipped failed so.
void InsertionTest::routineErrorReachesTheDrafter()
{
    TestDir dir;
    QFile shipped(QStringLiteral(TESSARIN_SOURCE_DIR "/src/host/autocad/tessarin.lsp"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    QByteArray routine = shipped.readAll();
    routine.replace("lisp-command", "command");
    const QString routinePath = dir.write(u"shadowed.lsp"_s, routine);
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--routine"_s, routinePath}));
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    const InsertResult result = handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current));
    QCOMPARE(result.outcome, InsertOutcome::RoutineFailed);
    QCOMPARE(result.detail, u"bad function: \"\""_s);
    QCOMPARE(insertionProblem(result, drawing), u"AutoCAD could not insert Door.dwg:\nbad function: \"\""_s);
    QVERIFY(hostsim.commandLine().contains(u"TessarinIn: bad function: \"\""_s));
}

// A double-click while the last insertion still waits for its point: AutoCAD's documentation does
// not say the hand-over's escapes end that wait, and where they do not, the new hand-over would answer
// the old prompt. So nothing is sent, and the drafter is told to pick the point or press Escape.
void InsertionTest::anInsertionStillWaitingIsNotAnswered()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--pick-by-user"_s}));
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    const QString chair = dir.write(u"Chair.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    QCOMPARE(handOverDrawing(door, *connector.connect(kIdentifier), readerOf(current)).outcome,
             InsertOutcome::AwaitingPoint);
    const qsizetype before = hostsim.requests().size();
    bool rolledUp = false;
    const InsertResult second
        = handOverDrawing(chair, *connector.connect(kIdentifier), readerOf(current), [&] { rolledUp = true; });
    QCOMPARE(second.outcome, InsertOutcome::StillWaiting);
    QVERIFY(insertionProblem(second, chair).contains(u"still waits for the insertion point"_s));
    QVERIFY(!rolledUp);
    // Only asked: the marker, and whether TessarinIn is among the commands under way.
    QCOMPARE(hostsim.requests().mid(before),
             (QList<QJsonObject>{getVariable(u"users5"_s), getVariable(u"CMDNAMES"_s)}));
    const QStringList lines = hostsim.commandLine();
    QVERIFY2(!lines.join(u'\n').contains(u"Chair"_s), qPrintable(lines.join(u'\n')));
    QCOMPARE(lines.count(u"*Cancel*"_s), 2); // the first hand-over's escapes alone
}

// A "running" left behind by a routine that no longer runs (AutoCAD restarted its AutoLISP, the
// routine stopped without answering): no TessarinIn is among the commands under way, so nothing would
// answer the hand-over's old prompt. The marker is cleared, the drawing goes over, and the drafter is
// told; insertions no longer stop for good.
void InsertionTest::aRunningNoRoutineAnswersForIsCleared()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    QVERIFY(connector.connect(kIdentifier)->setVariable(u"users5"_s, insertionprotocol::kRunningMarker.toString()));
    CurrentBlockSettings current;
    const InsertResult result = handOverDrawing(door, *connector.connect(kIdentifier), readerOf(current));
    QCOMPARE(result.outcome, InsertOutcome::Confirmed);
    QVERIFY(result.staleRunCleared);
    QVERIFY(insertionNotice(result).contains(u"handed over afresh"_s));
    QCOMPARE(insertionProblem(result, door), QString());
    QVERIFY(hostsim.commandLine().join(u'\n').contains(u"Door"_s));
}

// A FIFO where the side file is: its settings cannot be read, so no defaults go over in their place,
// nothing reaches the host, and the drafter is told why.
void InsertionTest::unreadableSettingsAreNotHandedOver()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    QVERIFY(plant(Planted::Fifo, dir.path(u"Door.DWI"_s)));
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    bool rolledUp = false;
    const InsertResult result
        = handOverDrawing(door, *connector.connect(kIdentifier), readerOf(current), [&] { rolledUp = true; });
    QCOMPARE(result.outcome, InsertOutcome::SettingsUnreadable);
    QVERIFY(!rolledUp);
    QVERIFY(hostsim.requests().isEmpty());
    const QString told = insertionProblem(result, door);
    QVERIFY2(told.contains(dir.path(u"Door.DWI"_s)) && told.contains(u"not a regular file"_s), qPrintable(told));
}

// A path with characters outside the ANSI code page reaches AutoLISP without Unicode (LISPSYS 0, or
// AutoCAD before 2021) mangled: without a short form to hand over instead, nothing is sent and the
// drafter is told why. With Unicode it goes over as it stands.
void InsertionTest::pathOutsideTheCodePage_data()
{
    QTest::addColumn<QString>("lispsys");
    QTest::addColumn<InsertOutcome>("outcome");
    QTest::newRow("LISPSYS 0") << u"0"_s << InsertOutcome::PathNotReadable;
    QTest::newRow("LISPSYS 1") << u"1"_s << InsertOutcome::Confirmed;
}

void InsertionTest::pathOutsideTheCodePage()
{
    QFETCH(QString, lispsys);
    QFETCH(InsertOutcome, outcome);
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--lispsys"_s, lispsys}));
    TestDir dir;
    const QString drawing = dir.write(u"Двери/Door.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    const InsertResult result = handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current));
    QCOMPARE(result.outcome, outcome);
    const QList<QJsonObject> requests = hostsim.requests();
    if (outcome == InsertOutcome::PathNotReadable) {
        QCOMPARE(requests, (QList<QJsonObject>{getVariable(u"users5"_s), getVariable(u"LISPSYS"_s)}));
        QVERIFY2(insertionProblem(result, drawing).contains(drawing), qPrintable(insertionProblem(result, drawing)));
    } else {
        QVERIFY(requests.contains(setText(u"users4"_s, drawing)));
    }
}

void InsertionTest::hostNotRunningIsNoConnection()
{
    HostSimProcess hostsim; // a runtime folder, but no host started
    LocalSocketConnector connector;
    QVERIFY(!connector.connect(kIdentifier));
    // A stale socket file left by a host that died is no host either.
    QVERIFY(hostsim.start());
    hostsim.stop();
    QVERIFY(!connector.connect(kIdentifier));
    QVERIFY(hostsim.start()); // and a new host takes the stale socket over
    QVERIFY(connector.connect(kIdentifier));
}

void InsertionTest::restartedHostIsReachedAgain()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketConnector connector;
    CurrentBlockSettings current;
    QCOMPARE(handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current)).outcome,
             InsertOutcome::Confirmed);
    hostsim.stop();
    QVERIFY(hostsim.start());
    std::unique_ptr<HostApplication> host = connector.connect(kIdentifier);
    QVERIFY(host);
    QCOMPARE(handOverDrawing(drawing, *host, readerOf(current)).outcome, InsertOutcome::Confirmed);
}

void InsertionTest::busyHostIsAskedAgain()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start({u"--busy"_s, u"3"_s}));
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s);
    LocalSocketOptions options;
    options.busyRetryPauseMs = 10;
    options.busyPatienceMs = 5000;
    LocalSocketConnector connector(options);
    CurrentBlockSettings current;
    QCOMPARE(handOverDrawing(drawing, *connector.connect(kIdentifier), readerOf(current)).outcome,
             InsertOutcome::Confirmed);
    const QList<QJsonObject> requests = hostsim.requests();
    QCOMPARE(requests.size(), 3 + insertionRequests(drawing, current.value(), true).size());
    QCOMPARE(requests.mid(3), insertionRequests(drawing, current.value(), true));
}

void InsertionTest::infoCommandTellsWhetherTheRoutineAnswered_data()
{
    QTest::addColumn<QStringList>("hostArguments");
    QTest::addColumn<InfoOutcome>("outcome");
    QTest::addColumn<QString>("users5After");
    QTest::addColumn<QString>("commandLineHas");
    QTest::newRow("routine loaded") << QStringList() << InfoOutcome::Answered << QString()
                                    << u"Tessarin's insertion routine is loaded"_s;
    QTest::newRow("routine not loaded") << QStringList{u"--no-routine"_s} << InfoOutcome::RoutineNotLoaded
                                        << u"Tessarin:start"_s << u"Unknown command \"TESSARININFO\""_s;
}

void InsertionTest::infoCommandTellsWhetherTheRoutineAnswered()
{
    QFETCH(QStringList, hostArguments);
    HostSimProcess hostsim;
    QVERIFY(hostsim.start(hostArguments));
    LocalSocketConnector connector;
    QStringList steps;
    QTEST(sendInfoCommand(
              *connector.connect(kIdentifier), [&] { steps << u"minimize"_s; }, [&] { steps << u"restore"_s; }),
          "outcome");
    QCOMPARE(steps, (QStringList{u"minimize"_s, u"restore"_s}));
    QList<QJsonObject> expected
        = {setText(u"users5"_s, u"Tessarin:start"_s), command(u"tessarininfo\r"_s), getVariable(u"users5"_s)};
    QFETCH(QString, users5After);
    if (users5After.isEmpty())
        expected << setText(u"users5"_s, QString());
    QCOMPARE(hostsim.requests(), expected);
    QTEST(hostValueText(*connector.connect(kIdentifier)->getVariable(u"users5"_s)), "users5After");
    QFETCH(QString, commandLineHas);
    QVERIFY2(hostsim.commandLine().join(u'\n').contains(commandLineHas), qPrintable(hostsim.commandLine().join(u'\n')));
}

void InsertionTest::socketAdmitsItsOwnerAlone()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto others = QFileDevice::Permissions(0x0077);
    QCOMPARE(QFile::permissions(hostprotocol::socketFolder()) & (ownerOnly | others), ownerOnly);
    QCOMPARE(QFile::permissions(hostprotocol::socketPath(kIdentifier)) & others, QFileDevice::Permissions());
}

// A host that answers like ours but runs as another user (here one that drops to "nobody" once its
// socket is bound) is refused before anything is handed over.
void InsertionTest::hostOfAnotherUserIsNotUsed()
{
    if (::geteuid() != 0)
        QSKIP("a host of another user takes root to start");
    HostSimProcess runtime; // the test's own private runtime folder, with no host of ours started
    QVERIFY(hostprotocol::ensurePrivateSocketFolder());
    QProcess impostor;
    impostor.start(u"python3"_s,
                   {u"-c"_s, uR"(
import json, os, socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o666)
os.setuid(65534)
server.listen()
print("ready", flush=True)
connection, _ = server.accept()
stream = connection.makefile("rwb")
for line in stream:
    request = json.loads(line)
    sys.stderr.write("impostor got " + request["op"] + "\n")
    sys.stderr.flush()
    reply = {"ok": True, "result": {"host": sys.argv[2], "protocol": 1} if request["op"] == "hello" else None}
    if "id" in request:
        reply["id"] = request["id"]
    stream.write(json.dumps(reply).encode() + b"\n")
    stream.flush()
)"_s,
                    hostprotocol::socketPath(kIdentifier), kIdentifier});
    const auto stop = qScopeGuard([&] {
        impostor.kill();
        impostor.waitForFinished(5000);
    });
    while (!impostor.canReadLine())
        QVERIFY(impostor.waitForReadyRead(10000));
    QCOMPARE(impostor.readLine(), QByteArray("ready\n"));
    LocalSocketConnector connector;
    QVERIFY(!connector.connect(kIdentifier));
    impostor.kill();
    impostor.waitForFinished(5000);
    QVERIFY2(!impostor.readAllStandardError().contains("impostor got"), "a request reached the other user's host");
}

// A listener that takes the connection and never answers: the call gives up at its deadline.
void InsertionTest::hostThatNeverAnswersTimesOut()
{
    HostSimProcess runtime; // the test's own private runtime folder, with no host of ours started
    QVERIFY(hostprotocol::ensurePrivateSocketFolder());
    QLocalServer silent;
    QVERIFY(silent.listen(hostprotocol::socketPath(kIdentifier)));
    LocalSocketOptions options;
    options.callTimeoutMs = 300;
    QElapsedTimer waited;
    waited.start();
    QVERIFY(!LocalSocketConnector(options).connect(kIdentifier));
    QVERIFY2(waited.elapsed() < 10000, "the call waited far past its deadline");
}

QTEST_GUILESS_MAIN(InsertionTest)
#include "insertion_test.moc"
