// The stand-in host's routine decides as the routine shipped for AutoCAD does.
#include "hostsim/simulatedhost.h"

#include "insert/insertionprotocol.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace insertionprotocol;

namespace {

QJsonObject setVariable(QStringView name, const QJsonValue &value)
{
    const QString type = value.isString() ? u"string"_s : u"int16"_s;
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name.toString()},
            {u"value"_s, QJsonObject{{u"type"_s, type}, {u"v"_s, value}}}};
}

QJsonObject sendCommand(QStringView text)
{
    return {{u"op"_s, u"sendCommand"_s}, {u"text"_s, text.toString()}};
}

} // namespace

class SimulatedHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routineDecidesAsTheShippedOne_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("dimscale");
        QTest::addColumn<int>("explode");
        QTest::addColumn<int>("xref");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("madeColour");
        QTest::addColumn<QString>("scale");
        QTest::newRow("plain") << QString() << QString() << u"7 White"_s << 0 << 0 << 0 << u"insert"_s << QString()
                               << u"1"_s;
        QTest::newRow("layer and colour")
            << QString() << u"A-DOOR"_s << u"1 Red"_s << 1 << 0 << 0 << u"insert"_s << u"1"_s << u"DIMSCALE"_s;
        QTest::newRow("colour by number")
            << QString() << u"A-DOOR"_s << u"142"_s << 0 << 1 << 0 << u"insert exploded"_s << u"142"_s << u"1"_s;
        QTest::newRow("colour typed by hand") << QString() << u"A-DOOR"_s << u"Burnt Umber"_s << 0 << 0 << 1
                                              << u"attach as xref"_s << QString() << u"1"_s;
        QTest::newRow("xref wins over explode")
            << QString() << QString() << u"7 White"_s << 0 << 1 << 1 << u"attach as xref"_s << QString() << u"1"_s;
        QTest::newRow("a command instead") << u"(door \"x\")"_s << u"A-DOOR"_s << u"1 Red"_s << 1 << 1 << 0
                                           << u"run command"_s << QString() << QString();
    }
    void routineDecidesAsTheShippedOne()
    {
        QFETCH(QString, command);
        QFETCH(QString, layer);
        QFETCH(QString, colour);
        QFETCH(int, dimscale);
        QFETCH(int, explode);
        QFETCH(int, xref);
        SimulatedHost host({});
        const QList<QJsonObject> handOver = {
            setVariable(kConfirmation, kStartMarker.toString()),
            setVariable(kCommand, command),
            setVariable(kLayer, layer),
            setVariable(kColor, colour),
            setVariable(kDrawingPath, u"C:\\Blocks\\Porte d'entrée.dwg"_s),
            setVariable(kScale, dimscale),
            setVariable(kExplode, explode),
            setVariable(kXrefAttach, xref),
            sendCommand(kInsertCommand),
        };
        for (const QJsonObject &request : handOver)
            QVERIFY(host.handle(request).value(u"ok"_s).toBool());
        QCOMPARE(host.insertions().size(), 1);
        const SimulatedHost::Insertion &done = host.insertions().first();
        QCOMPARE(done.drawingPath, u"C:\\Blocks\\Porte d'entrée.dwg"_s);
        QTEST(done.action, "action");
        QTEST(done.colour, "madeColour");
        QTEST(done.scale, "scale");
        QCOMPARE(hostValueText(host.variables().value(kConfirmation.toString())), kDoneMarker.toString());
    }

    void withoutTheStartMarkerNothingIsInserted()
    {
        SimulatedHost host({});
        host.handle(setVariable(kDrawingPath, u"C:\\Blocks\\Door.dwg"_s));
        host.handle(sendCommand(kInsertCommand));
        QVERIFY(host.insertions().isEmpty());
        QCOMPARE(hostValueText(host.variables().value(kConfirmation.toString())), QString());
    }
};

QTEST_GUILESS_MAIN(SimulatedHostTest)
#include "simulatedhost_test.moc"
