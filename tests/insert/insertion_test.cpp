#include "insert/insertion.h"

#include "host/hostprotocol.h"
#include "host/localsockethost.h"
#include "insert/insertionprotocol.h"
#include "settings/blocksettings.h"

#include "hostsimprocess.h"
#include "testdir.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kIdentifier = u"AutoCAD.Application.24"_s;

QJsonObject setText(const QString &name, const QString &value)
{
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name},
            {u"value"_s, QJsonObject{{u"type"_s, u"string"_s}, {u"v"_s, value}}}};
}

QJsonObject setNumber(const QString &name, int value)
{
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name},
            {u"value"_s, QJsonObject{{u"type"_s, u"int16"_s}, {u"v"_s, value}}}};
}

QJsonObject command(const QString &text)
{
    return {{u"op"_s, u"sendCommand"_s}, {u"text"_s, text}};
}

QJsonObject getVariable(const QString &name)
{
    return {{u"op"_s, u"getVariable"_s}, {u"name"_s, name}};
}

// The whole exchange of an insertion, in order.
QList<QJsonObject> insertionRequests(const QString &drawing, const BlockSettings &settings, bool confirmed)
{
    QList<QJsonObject> requests = {
        setText(u"users5"_s, u"Tessarin:start"_s),
        command(u"._Redraw\r"_s),
        setText(u"users1"_s, settings.Command),
        setText(u"users2"_s, settings.Layer),
        setText(u"users3"_s, settings.Color),
        setText(u"users4"_s, drawing),
        setNumber(u"userr1"_s, settings.Scale),
        setNumber(u"userr2"_s, settings.Explode),
        setNumber(u"userr3"_s, settings.XrefAttach),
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
    void sendsTheSettingsInOrderWithTheirTypes();
    void drawingWithoutSideFileSendsTheDefaults();
    void noDocumentEndsBeforeAnythingElse();
    void missingRoutineLeavesTheStartMarker();
    void hostNotRunningIsNoConnection();
    void restartedHostIsReachedAgain();
    void busyHostIsAskedAgain();
    void infoCommandBetweenMinimizeAndRestore();
    void socketAdmitsItsOwnerAlone();
};

void InsertionTest::sendsTheSettingsInOrderWithTheirTypes()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s);
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    settings.Scale = 1;
    settings.Layer = u"A-DOOR"_s;
    settings.Color = u"1 Red"_s;
    settings.Command = u"(door \"x\")"_s;
    settings.XrefAttach = 1;
    QVERIFY(WriteBlockSettings(drawing, settings));

    LocalSocketConnector connector;
    std::unique_ptr<HostApplication> host = connector.connect(kIdentifier);
    QVERIFY(host);
    CurrentBlockSettings current;
    int rollups = 0;
    QCOMPARE(Insert(drawing, *host, current, [&] { ++rollups; }), InsertOutcome::Confirmed);
    QCOMPARE(rollups, 1);
    QCOMPARE(hostsim.requests(), insertionRequests(drawing, settings, true));

    const HostResult<HostValue> users5 = host->GetVariable(u"users5"_s);
    QVERIFY(users5.ok());
    QCOMPARE(std::get<QString>(*users5.value), QString());
}

void InsertionTest::drawingWithoutSideFileSendsTheDefaults()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    const QString chair = dir.write(u"Chair.dwg"_s);
    BlockSettings doorSettings = BlockSettings::defaultsFor(door);
    doorSettings.Scale = 1;
    doorSettings.Layer = u"A-DOOR"_s;
    WriteBlockSettings(door, doorSettings);

    LocalSocketConnector connector;
    CurrentBlockSettings current;
    QCOMPARE(Insert(door, *connector.connect(kIdentifier), current), InsertOutcome::Confirmed);
    const qsizetype before = hostsim.requests().size();
    QCOMPARE(Insert(chair, *connector.connect(kIdentifier), current), InsertOutcome::Confirmed);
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
    QCOMPARE(host->Caption().value.value_or(QString()), u"Host Simulator"_s);
    CurrentBlockSettings current;
    bool rolledUp = false;
    QCOMPARE(Insert(drawing, *host, current, [&] { rolledUp = true; }), InsertOutcome::EndedEarly);
    QVERIFY(!rolledUp);
    QCOMPARE(hostsim.requests().size(), 2);              // the caption, and the start marker that failed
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
    QCOMPARE(Insert(drawing, *connector.connect(kIdentifier), current), InsertOutcome::NotConfirmed);
    QCOMPARE(hostsim.requests(), insertionRequests(drawing, current.value(), false));
    const HostResult<HostValue> users5 = connector.connect(kIdentifier)->GetVariable(u"users5"_s);
    QCOMPARE(hostValueText(*users5.value), u"Tessarin:start"_s);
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
    QCOMPARE(Insert(drawing, *connector.connect(kIdentifier), current), InsertOutcome::Confirmed);
    hostsim.stop();
    QVERIFY(hostsim.start());
    std::unique_ptr<HostApplication> host = connector.connect(kIdentifier);
    QVERIFY(host);
    QCOMPARE(Insert(drawing, *host, current), InsertOutcome::Confirmed);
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
    QCOMPARE(Insert(drawing, *connector.connect(kIdentifier), current), InsertOutcome::Confirmed);
    const QList<QJsonObject> requests = hostsim.requests();
    QCOMPARE(requests.size(), 3 + insertionRequests(drawing, current.value(), true).size());
    QCOMPARE(requests.mid(3), insertionRequests(drawing, current.value(), true));
}

void InsertionTest::infoCommandBetweenMinimizeAndRestore()
{
    HostSimProcess hostsim;
    QVERIFY(hostsim.start());
    LocalSocketConnector connector;
    QStringList steps;
    QVERIFY(sendInfoCommand(
        *connector.connect(kIdentifier), [&] { steps << u"minimize"_s; }, [&] { steps << u"restore"_s; }));
    QCOMPARE(steps, (QStringList{u"minimize"_s, u"restore"_s}));
    QCOMPARE(hostsim.requests(), QList<QJsonObject>{command(u"tessarininfo\r"_s)});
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

QTEST_GUILESS_MAIN(InsertionTest)
#include "insertion_test.moc"
