// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host runs the routine shipped for AutoCAD through its AutoLISP evaluator and its model
// of AutoCAD's command line: block settings in, the command line's transcript and the insertion out.
#include "hostsim/simulatedhost.h"

#include "insert/insertionprotocol.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace insertionprotocol;

namespace {

const QString kRoutine = QStringLiteral(TESSARIN_SOURCE_DIR "/src/host/autocad/tessarin.lsp");

QJsonObject setVariable(QStringView name, const QString &type, const QJsonValue &value)
{
    return {{u"op"_s, u"setVariable"_s},
            {u"name"_s, name.toString()},
            {u"value"_s, QJsonObject{{u"type"_s, type}, {u"v"_s, value}}}};
}

QJsonObject sendCommand(QStringView text)
{
    return {{u"op"_s, u"sendCommand"_s}, {u"text"_s, text.toString()}};
}

// The program's hand-over, as insertion.cpp sends it.
void handOver(SimulatedHost &host, const QString &drawing, const QString &command, const QString &layer,
              const QString &colour, double dimscale, double explode, double xref)
{
    const QList<QJsonObject> requests = {
        setVariable(kConfirmation, u"string"_s, kStartMarker.toString()),
        sendCommand(kRedraw),
        setVariable(kCommand, u"string"_s, command),
        setVariable(kLayer, u"string"_s, layer),
        setVariable(kColor, u"string"_s, colour),
        setVariable(kDrawingPath, u"string"_s, drawing),
        setVariable(kScale, u"real"_s, dimscale),
        setVariable(kExplode, u"real"_s, explode),
        setVariable(kXrefAttach, u"real"_s, xref),
        sendCommand(kInsertCommand),
    };
    for (const QJsonObject &request : requests)
        QVERIFY2(host.handle(request).value(u"ok"_s).toBool(), qPrintable(request.value(u"name"_s).toString()));
}

} // namespace

class SimulatedHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routineDrivesTheCommandLine_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("layer");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<double>("dimscale");
        QTest::addColumn<double>("explode");
        QTest::addColumn<double>("xref");
        QTest::addColumn<QStringList>("transcript"); // lines that must appear, in this order
        QTest::addColumn<QString>("action");         // empty: nothing is inserted
        QTest::addColumn<QString>("madeLayer");
        QTest::addColumn<QString>("madeColour");
        QTest::addColumn<QString>("scale");

        const QString door = u"C:\\Blocks\\Door.dwg"_s;
        QTest::newRow("plain insert")
            << door << QString() << QString() << u"7 White"_s << 0.0 << 0.0 << 0.0
            << QStringList{u"Command: ._-INSERT"_s,
                           u"Enter block name or [?] <last>: Door=C:\\Blocks\\Door.dwg"_s,
                           u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]: 10,10,0"_s,
                           u"Enter X scale factor, specify opposite corner, or [Corner/XYZ] <1>: 1"_s,
                           u"Enter Y scale factor <use X scale factor>:"_s,
                           u"Specify rotation angle <0>: 0"_s}
            << u"insert"_s << u"0"_s << u"7"_s << u"1"_s;
        QTest::newRow("layer, colour and DIMSCALE")
            << door << QString() << u"A-DOOR"_s << u"1 Red"_s << 1.0 << 0.0 << 0.0
            << QStringList{u"Command: ._-LAYER"_s,
                           u"Enter name for new layer (becomes the current layer) <0>: A-DOOR"_s,
                           u"New color [Truecolor/COlorbook] : 1"_s,
                           u"Enter name list of layer(s) for color 1 (red) <A-DOOR>: A-DOOR"_s,
                           u"Enter X scale factor, specify opposite corner, or [Corner/XYZ] <1>: 48"_s}
            << u"insert"_s << u"A-DOOR"_s << u"1"_s << u"48"_s;
        QTest::newRow("colour by number, exploded")
            << door << QString() << u"A-DOOR"_s << u"142"_s << 0.0 << 1.0 << 0.0
            << QStringList{u"New color [Truecolor/COlorbook] : 142"_s, u"Command: ._EXPLODE"_s, u"1 found"_s}
            << u"insert exploded"_s << u"A-DOOR"_s << u"142"_s << u"1"_s;
        QTest::newRow("a colour typed by hand is left alone")
            << door << QString() << u"A-DOOR"_s << u"Burnt Umber"_s << 0.0 << 0.0 << 0.0
            << QStringList{u"Enter name for new layer (becomes the current layer) <0>: A-DOOR"_s} << u"insert"_s
            << u"A-DOOR"_s << u"7"_s << u"1"_s;
        QTest::newRow("xref, exploding left out")
            << door << QString() << QString() << u"7 White"_s << 1.0 << 1.0 << 1.0
            << QStringList{u"Command: ._-XREF"_s,
                           u"Enter an option [?/Bind/Detach/Path/Unload/Reload/Overlay/Attach] <Attach>: _Attach"_s,
                           u"Enter name of file to attach: C:\\Blocks\\Door.dwg"_s,
                           u"Specify insertion point or [Scale/X/Y/Z/Rotate/PScale/PX/PY/PZ/PRotate]: 10,10,0"_s}
            << u"attach as xref"_s << u"0"_s << u"7"_s << u"48"_s;
        QTest::newRow("xref alone, at scale 1")
            << door << QString() << QString() << u"7 White"_s << 0.0 << 0.0 << 1.0
            << QStringList{u"Command: ._-XREF"_s, u"Enter name of file to attach: C:\\Blocks\\Door.dwg"_s}
            << u"attach as xref"_s << u"0"_s << u"7"_s << u"1"_s;
        QTest::newRow("blanks and letters beyond ASCII")
            << u"\\\\server\\blocks\\Porte d'entrée Ø90.dwg"_s << QString() << QString() << u"7 White"_s << 0.0 << 0.0
            << 0.0
            << QStringList{u"Enter block name or [?] <last>: Porte d'entrée Ø90=\\\\server\\blocks\\Porte d'entrée Ø90.dwg"_s}
            << u"insert"_s << u"0"_s << u"7"_s << u"1"_s;
        QTest::newRow("a Lisp command instead")
            << door << u"(princ \"door in place\")"_s << u"A-DOOR"_s << u"1 Red"_s << 1.0 << 1.0 << 0.0
            << QStringList{u"Command: TessarinIn"_s, u"door in place"_s} << QString() << QString() << QString()
            << QString();
    }
    void routineDrivesTheCommandLine()
    {
        QFETCH(QString, drawing);
        QFETCH(QString, command);
        QFETCH(QString, layer);
        QFETCH(QString, colour);
        QFETCH(double, dimscale);
        QFETCH(double, explode);
        QFETCH(double, xref);
        QFETCH(QStringList, transcript);
        QFETCH(QString, action);

        SimulatedHost host({false, kRoutine, 0, false});
        QVERIFY(host.handle(setVariable(u"dimscale", u"real"_s, 48.0)).value(u"ok"_s).toBool());
        handOver(host, drawing, command, layer, colour, dimscale, explode, xref);

        const QStringList log = host.commandLog();
        qsizetype at = 0;
        for (const QString &line : transcript) {
            at = log.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable(u"missing: "_s + line + u"\n"_s + log.join(u'\n')));
        }
        QVERIFY2(!log.join(u'\n').contains(u"error"_s), qPrintable(log.join(u'\n')));
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kDoneMarker.toString());
        QVERIFY(log.contains(u"Command: TessarinIn"_s));
        // The routine leaves the current layer as it found it.
        QCOMPARE(hostValueText(host.variable(u"clayer"_s)), u"0"_s);

        if (action.isEmpty()) {
            QVERIFY(host.insertions().isEmpty());
            return;
        }
        QCOMPARE(host.insertions().size(), 1);
        const SimulatedHost::Insertion &made = host.insertions().first();
        QCOMPARE(made.drawingPath, drawing);
        QCOMPARE(made.action, action);
        QTEST(made.layer, "madeLayer");
        QTEST(made.colour, "madeColour");
        QTEST(made.scale, "scale");
    }

    // The second insertion of a drawing uses the block already defined, as it stands.
    void blockAlreadyDefinedIsInsertedAsItStands()
    {
        SimulatedHost host({false, kRoutine, 0, false});
        handOver(host, u"C:\\Blocks\\Door.dwg"_s, {}, {}, u"7 White"_s, 0, 0, 0);
        handOver(host, u"D:\\Other\\Door.dwg"_s, {}, {}, u"7 White"_s, 0, 0, 0);
        QVERIFY(host.commandLog().contains(u"Enter block name or [?] <last>: Door"_s));
        QCOMPARE(host.insertions().size(), 2);
        QCOMPARE(host.insertions().last().drawingPath, u"C:\\Blocks\\Door.dwg"_s);
    }

    void withoutTheStartMarkerNothingIsInserted()
    {
        SimulatedHost host({false, kRoutine, 0, false});
        host.handle(setVariable(kDrawingPath, u"string"_s, u"C:\\Blocks\\Door.dwg"_s));
        host.handle(sendCommand(kInsertCommand));
        QVERIFY(host.insertions().isEmpty());
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), QString());
    }

    void routineNotLoadedIsAnUnknownCommand()
    {
        SimulatedHost host({false, QString(), 0, false});
        handOver(host, u"C:\\Blocks\\Door.dwg"_s, {}, {}, u"7 White"_s, 0, 0, 0);
        QVERIFY(host.commandLog().contains(u"Unknown command \"TESSARININ\".  Press F1 for help."_s));
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kStartMarker.toString());
    }

    // AutoCAD keeps USERR1-USERR5 as reals and refuses any other type through automation.
    void userrTakesRealsAlone_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("taken");
        QTest::newRow("real") << u"real"_s << QJsonValue(1.0) << true;
        QTest::newRow("16-bit number") << u"int16"_s << QJsonValue(1) << false;
        QTest::newRow("text") << u"string"_s << QJsonValue(u"1"_s) << false;
    }
    void userrTakesRealsAlone()
    {
        QFETCH(QString, type);
        QFETCH(QJsonValue, value);
        SimulatedHost host({false, QString(), 0, false});
        const QJsonObject reply = host.handle(setVariable(kScale, type, value));
        QTEST(reply.value(u"ok"_s).toBool(), "taken");
        if (!reply.value(u"ok"_s).toBool())
            QCOMPARE(reply.value(u"error"_s).toObject().value(u"code"_s).toString(), u"TypeMismatch"_s);
    }

    // A pick the drafter has not made yet: the routine waits, and a pick finishes the insertion.
    void pauseWaitsForTheDrafter()
    {
        SimulatedHost host({false, kRoutine, 0, true});
        handOver(host, u"C:\\Blocks\\Door.dwg"_s, {}, {}, u"7 White"_s, 0, 1, 0);
        QVERIFY(host.waitingForPoint());
        QCOMPARE(host.prompt(), u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]:"_s);
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kRunningMarker.toString());
        QVERIFY(host.insertions().isEmpty());
        host.pickPoint();
        QVERIFY(!host.waitingForPoint());
        QCOMPARE(host.insertions().size(), 1);
        QCOMPARE(host.insertions().first().action, u"insert exploded"_s);
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kDoneMarker.toString());
    }

    // Without the escapes, the next hand-over's commands would answer the waiting prompt.
    void typingIntoAWaitingPromptIsRefused()
    {
        SimulatedHost host({false, kRoutine, 0, true});
        handOver(host, u"C:\\Blocks\\Door.dwg"_s, {}, {}, u"7 White"_s, 0, 0, 0);
        host.handle(sendCommand(u"._Redraw\r"));
        QVERIFY(host.commandLog().contains(u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]: ._Redraw"_s));
        QVERIFY(host.commandLog().contains(u"Point or option keyword required."_s));
        QVERIFY(host.waitingForPoint());
    }
};

QTEST_GUILESS_MAIN(SimulatedHostTest)
#include "simulatedhost_test.moc"
