// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host runs the routine shipped for AutoCAD through its AutoLISP evaluator and its model
// of AutoCAD's command line (held to AutoCAD's documentation in autocadmodel_test): block settings in,
// the command line's transcript, USERS5 and the insertion out.
#include "cadactions.h"

#include "hostsim/simulatedhost.h"
#include "insert/insertionprotocol.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace insertionprotocol;
using namespace cadactions;

namespace {

const QString kRoutine = QStringLiteral(TESSARIN_SOURCE_DIR "/src/host/autocad/tessarin.lsp");
const QString kDoor = uR"(C:\Lib\Door.dwg)"_s;
const QString kInsertDoorByHand = uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s;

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

// One drawing handed over, and the AutoCAD it meets.
struct RoutineCase
{
    QString drawing = kDoor;
    QString command{};
    QString layer{};
    QString colour = u"7 White"_s;
    double dimscale = 0, explode = 0, xref = 0;

    QStringList files{kDoor}; // the drawings AutoCAD can open (cadactions::enterFile)
    QStringList setup{};      // done in the drawing before (cadactions::act)
    QStringList answers{};    // the drafter's, after the hand-over
    QStringList after{};      // asked of the drawing at the end; their answers go to the transcript
    QStringList transcript{}; // lines that appear, in this order
    QStringList absent{};     // lines that never appear
    QString users5 = kDoneMarker.toString();
    QString action{}; // the insertion made; empty: none
    QString layerMade = u"0"_s;
    QString colourMade = u"7"_s;
    QString scale = u"1"_s;
    bool byUser = false;
    bool german = false;
    int lispsys = 1;
    int secureload = 1;
    QString trustedPaths{};
    bool blockCommandsOff = false;
    bool metric = false; // the drawing from AutoCAD's metric template
};

// The program's hand-over, as insertion.cpp sends it.
void handOver(SimulatedHost &host, const RoutineCase &handed)
{
    const QList<QJsonObject> requests = {
        setVariable(kConfirmation, u"string"_s, kStartMarker.toString()),
        sendCommand(kRedraw),
        setVariable(kCommand, u"string"_s, handed.command),
        setVariable(kLayer, u"string"_s, handed.layer),
        setVariable(kColor, u"string"_s, handed.colour),
        setVariable(kDrawingPath, u"string"_s, handed.drawing),
        setVariable(kScale, u"real"_s, handed.dimscale),
        setVariable(kExplode, u"real"_s, handed.explode),
        setVariable(kXrefAttach, u"real"_s, handed.xref),
        sendCommand(kInsertCommand),
    };
    for (const QJsonObject &request : requests)
        QVERIFY2(host.handle(request).value(u"ok"_s).toBool(), qPrintable(request.value(u"name"_s).toString()));
}

} // namespace

Q_DECLARE_METATYPE(RoutineCase)

class SimulatedHostTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routineInsertsAsAutoCadWould_data();
    void routineInsertsAsAutoCadWould();
    // A block's command is code from the library folder: AutoCAD's own rules for loading code hold.
    void blockCommandRunsFromTrustedFoldersAlone_data();
    void blockCommandRunsFromTrustedFoldersAlone();
    void withoutTheStartMarkerNothingIsInserted();
    void routineNotLoadedIsAnUnknownCommand();
    void userrTakesRealsAlone_data();
    void userrTakesRealsAlone();
    void pauseWaitsForTheDrafter();
    void theDrafterOtherDrawingsKeepTheirSettingsWhileTheRoutineWaits();
    void typingIntoAWaitingPromptIsRefused();
    void infoReportsLispsys();
};

void SimulatedHostTest::routineInsertsAsAutoCadWould_data()
{
    QTest::addColumn<RoutineCase>("handed");
    const QString pointPrompt = u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]:"_s;
    const QString dimscale48 = uR"((setvar "DIMSCALE" 48.0))"_s;

    QTest::newRow("plain insert: scale and rotation before the point") << RoutineCase{
        .transcript = {u"Command: ._-INSERT"_s, uR"(Enter block name or [?] <last>: Door=C:\Lib\Door.dwg)"_s,
                       pointPrompt + u" _Scale"_s, u"Specify scale factor for XYZ axes <1>: 1"_s,
                       pointPrompt + u" _Rotate"_s, u"Specify rotation angle <0>: 0"_s, pointPrompt + u" 10,10,0"_s},
        .action = u"insert"_s};
    QTest::newRow("layer, colour and DIMSCALE")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"1 Red"_s,
                       .dimscale = 1,
                       .setup = {dimscale48},
                       .transcript = {u"Enter name for new layer (becomes the current layer) <0>: A-DOOR"_s,
                                      u"New color [Truecolor/COlorbook] : 1"_s,
                                      u"Enter name list of layer(s) for color 1 (red) <A-DOOR>:"_s,
                                      u"Specify scale factor for XYZ axes <1>: 48"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"1"_s,
                       .scale = u"48"_s};
    QTest::newRow("colour by number, exploded: EXPLODE gets the new block alone") << RoutineCase{
        .layer = u"A-DOOR"_s,
        .colour = u"142"_s,
        .explode = 1,
        .transcript = {u"New color [Truecolor/COlorbook] : 142"_s, u"Command: ._EXPLODE"_s, u"1 found"_s},
        .action = u"insert exploded"_s,
        .layerMade = u"A-DOOR"_s,
        .colourMade = u"142"_s};
    QTest::newRow("a colour from the panel's list, with its name")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"8 Dark Grey"_s,
                       .transcript = {u"New color [Truecolor/COlorbook] : 8"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"8"_s};
    QTest::newRow("a colour AutoCAD does not take is told, the layer keeps its own")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"7 Purple"_s,
                       .transcript = {u"TessarinIn: \"7 Purple\" is no colour AutoCAD takes: layer A-DOOR keeps its "
                                      u"colour."_s},
                       .absent = {u"New color [Truecolor/COlorbook] : 7"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s};
    QTest::newRow("a colour by its name, as -LAYER takes it")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"Blue"_s,
                       .transcript = {u"New color [Truecolor/COlorbook] : 5"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"5"_s};
    QTest::newRow("a true colour, through -LAYER's Truecolor") << RoutineCase{
        .layer = u"A-DOOR"_s,
        .colour = u"255,128,0"_s,
        .transcript = {u"New color [Truecolor/COlorbook] : _Truecolor"_s, u"Red, Green, Blue: 255,128,0"_s,
                       u"Enter name list of layer(s) for color 255,128,0 <A-DOOR>:"_s},
        .action = u"insert"_s,
        .layerMade = u"A-DOOR"_s,
        .colourMade = u"255,128,0"_s};
    QTest::newRow("an existing layer in a true colour keeps it, and says so") << RoutineCase{
        .layer = u"A-DOOR"_s,
        .colour = u"1 Red"_s,
        .setup = {uR"((command "._-LAYER" "_Make" "A-DOOR" "_Color" "_Truecolor" "0,128,255" "" "_Make" "0" ""))"_s},
        .transcript = {u"TessarinIn: layer A-DOOR is already in the drawing and keeps its colour "
                       u"0,128,255; the block's colour 1 Red is for a layer it makes."_s},
        .action = u"insert"_s,
        .layerMade = u"A-DOOR"_s,
        .colourMade = u"0,128,255"_s};
    QTest::newRow("xref, exploding left out") << RoutineCase{
        .dimscale = 1,
        .explode = 1,
        .xref = 1,
        .setup = {dimscale48},
        .transcript
        = {u"Command: ._-XREF"_s,
           u"Enter an option [?/Bind/Detach/Path/Unload/Reload/Overlay/Attach] <Attach>: _Attach"_s,
           uR"(Enter name of file to attach: C:\Lib\Door.dwg)"_s, u"Specify scale factor for XYZ axes <1>: 48"_s,
           u"Specify insertion point or [Scale/X/Y/Z/Rotate/PScale/PX/PY/PZ/PRotate]: 10,10,0"_s},
        .absent = {u"Command: ._EXPLODE"_s},
        .action = u"attach as xref"_s,
        .scale = u"48"_s};
    QTest::newRow("blanks and letters beyond ASCII") << RoutineCase{
        .drawing = uR"(\\server\blocks\Porte d'entrée Ø90.dwg)"_s,
        .files = {uR"(\\server\blocks\Porte d'entrée Ø90.dwg)"_s},
        .transcript
        = {uR"(Enter block name or [?] <last>: Porte d'entrée Ø90=\\server\blocks\Porte d'entrée Ø90.dwg)"_s},
        .action = u"insert"_s};
    QTest::newRow("a drawing that is not there: told, nothing inserted, the drafter's block left whole")
        << RoutineCase{.explode = 1,
                       .files = {uR"(C:\Lib\Chair.dwg)"_s},
                       .setup = {uR"((command "._-INSERT" "C:\\Lib\\Chair.dwg" "0,0" "" "" ""))"_s},
                       .after = {u"(cdr (assoc 2 (entget (entlast))))"_s},
                       .transcript = {uR"(TessarinIn: drawing not found: C:\Lib\Door.dwg)"_s, u"\"Chair\""_s},
                       .absent = {u"Command: ._EXPLODE"_s},
                       .users5 = kFailedMarker + uR"(: drawing not found: C:\Lib\Door.dwg)"_s};
    QTest::newRow("a name with a comma: a block name AutoCAD takes")
        << RoutineCase{.drawing = uR"(C:\Lib\Door, 90.dwg)"_s,
                       .files = {uR"(C:\Lib\Door, 90.dwg)"_s},
                       .transcript = {uR"(Enter block name or [?] <last>: Door_ 90=C:\Lib\Door, 90.dwg)"_s},
                       .action = u"insert"_s};
    QTest::newRow("a name with an equals sign: name=path never ambiguous")
        << RoutineCase{.drawing = uR"(C:\Lib\D=90.dwg)"_s,
                       .files = {uR"(C:\Lib\D=90.dwg)"_s},
                       .transcript = {uR"(Enter block name or [?] <last>: D_90=C:\Lib\D=90.dwg)"_s},
                       .action = u"insert"_s};
    QTest::newRow("layer ~TEMP with a colour: no other layer changes") << RoutineCase{
        .layer = u"~TEMP"_s,
        .colour = u"1 Red"_s,
        .setup = {uR"((command "._-LAYER" "_Make" "TEMP" "_Make" "A" "_Make" "0" ""))"_s},
        .after = {uR"((mapcar '(lambda (n) (cdr (assoc 62 (tblsearch "LAYER" n)))) '("0" "TEMP" "A" "~TEMP")))"_s},
        .transcript = {u"(7 7 7 1)"_s},
        .action = u"insert"_s,
        .layerMade = u"~TEMP"_s,
        .colourMade = u"1"_s};
    QTest::newRow("a drawing without units into a metric drawing: inches, as INSUNITSDEFSOURCE says")
        << RoutineCase{.transcript = {u"Units: Inches   Conversion:   25.4000"_s},
                       .action = u"insert"_s,
                       .scale = u"25.4"_s,
                       .metric = true};
    QTest::newRow("a drawing in millimetres into a metric drawing: as it is")
        << RoutineCase{.files = {kDoor + u" |millimetres"_s},
                       .transcript = {u"Units: Millimeters   Conversion:   1.0000"_s},
                       .action = u"insert"_s,
                       .metric = true};
    QTest::newRow("a block with attributes, ATTREQ 1: the drafter answers them, ATTREQ never changed")
        << RoutineCase{.files = {kDoor + u" |attributes"_s},
                       .setup = {uR"((setvar "ATTREQ" 1))"_s},
                       .answers = {u"<pick>"_s, u"<type>42"_s},
                       .after = {uR"((getvar "ATTREQ"))"_s},
                       .transcript = {u"Enter attribute values"_s, u"Door number <1>: 42"_s, u"1"_s},
                       .absent = {uR"((setvar "ATTREQ" 0))"_s},
                       .action = u"insert"_s,
                       .byUser = true};
    QTest::newRow("a block with attributes, the drafter's Escape at its values: a cancel")
        << RoutineCase{.files = {kDoor + u" |attributes"_s},
                       .answers = {u"<pick>"_s, u"<escape>"_s},
                       .users5 = kCancelledMarker.toString(),
                       .byUser = true};
    QTest::newRow("a block with attributes, ATTREQ 0: their defaults, nothing asked")
        << RoutineCase{.files = {kDoor + u" |attributes"_s},
                       .setup = {uR"((setvar "ATTREQ" 0))"_s},
                       .after = {uR"((getvar "ATTREQ"))"_s},
                       .transcript = {u"0"_s},
                       .absent = {u"Enter attribute values"_s},
                       .action = u"insert"_s};
    QTest::newRow("a block already defined, redefined when the drafter says Yes")
        << RoutineCase{.setup = {kInsertDoorByHand},
                       .answers = {u"<type>Yes"_s, u"<pick>"_s},
                       .transcript = {u"Block Door is already defined. Redefine it from the library drawing? [Yes/No] "
                                      u"<No>: Yes"_s,
                                      u"Block \"Door\" already exists. Redefine it? [Yes/No] <No>: _Yes"_s,
                                      u"Block \"Door\" redefined"_s},
                       .action = u"insert"_s,
                       .byUser = true};
    QTest::newRow("a block redefined, then Escape at the point: told what stays, not a plain cancel")
        << RoutineCase{.setup = {kInsertDoorByHand},
                       .answers = {u"<type>Yes"_s, u"<escape>"_s},
                       .transcript = {u"Block \"Door\" redefined"_s,
                                      u"TessarinIn: block Door was redefined from the library drawing; no new "
                                      u"insertion was placed."_s},
                       .users5 = kCancelledMarker
                           + u": block Door was redefined from the library drawing; no new insertion was placed"_s,
                       .byUser = true};
    QTest::newRow("a reference edited in place: refused, nothing made in it")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .setup = {u"<refedit>Grid"_s},
                       .absent = {u"Command: ._-LAYER"_s, u"Command: ._-INSERT"_s},
                       .users5 = kFailedMarker
                           + u": the reference Grid is being edited in place: save or discard its changes "
                             u"(REFCLOSE) first"_s};
    QTest::newRow("a block already defined, inserted as it stands when the drafter says No")
        << RoutineCase{.setup = {kInsertDoorByHand},
                       .answers = {u"<type>No"_s, u"<pick>"_s},
                       .transcript = {u"Enter block name or [?] <last>: Door"_s},
                       .absent = {u"Block \"Door\" redefined"_s},
                       .action = u"insert"_s,
                       .byUser = true};
    QTest::newRow("an external reference of that name: never inserted over, never exploded")
        << RoutineCase{.explode = 1,
                       .setup = {uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s},
                       .absent = {u"Command: ._EXPLODE"_s, u"Command: ._-INSERT"_s},
                       .users5 = kFailedMarker
                           + u": the drawing already holds an external reference named Door: a block of that name "
                             u"cannot be inserted"_s};
    QTest::newRow("Xref over an ordinary block of the same name: refused")
        << RoutineCase{.xref = 1,
                       .setup = {kInsertDoorByHand},
                       .absent = {u"Command: ._-XREF"_s},
                       .users5 = kFailedMarker
                           + u": the drawing already holds a block named Door: it cannot be attached as an external "
                             u"reference under that name"_s};
    QTest::newRow("the same xref again, stored with a relative path: its file is recognised")
        << RoutineCase{.xref = 1,
                       .setup = {uR"(<saved>C:\Projects\Site\Plan.dwg)"_s,
                                 uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s},
                       .transcript = {u"Xref \"Door\" has already been defined. Using existing definition."_s},
                       .action = u"attach as xref"_s};
    QTest::newRow("an xref of that name from another file, stored relative: refused, naming it")
        << RoutineCase{.xref = 1,
                       .files = {kDoor, uR"(C:\Old\Door.dwg)"_s},
                       .setup = {uR"(<saved>C:\Projects\Site\Plan.dwg)"_s,
                                 uR"((command "._-XREF" "_Attach" "C:\\Old\\Door.dwg" "0,0" "" "" ""))"_s},
                       .users5 = kFailedMarker
                           + uR"(: an external reference named Door is already attached from ..\..\Old\Door.dwg)"_s};
    QTest::newRow("XREFLAYER set: the attach lands on the block's layer, XREFLAYER kept")
        << RoutineCase{.layer = u"A-XREF"_s,
                       .xref = 1,
                       .setup = {uR"((setvar "XREFLAYER" "XREFS"))"_s},
                       .after = {uR"((getvar "XREFLAYER"))"_s},
                       .transcript = {u"\"XREFS\""_s},
                       .action = u"attach as xref"_s,
                       .layerMade = u"A-XREF"_s};
    QTest::newRow("a frozen, locked and off target layer is thawed, unlocked and on, and said so") << RoutineCase{
        .layer = u"A-DOOR"_s,
        .setup
        = {uR"((command "._-LAYER" "_Make" "A-DOOR" "_Make" "0" "_Freeze" "A-DOOR" "_LOck" "A-DOOR" "_OFF" "A-DOOR" ""))"_s},
        .after = {uR"((cdr (assoc 70 (tblsearch "LAYER" "A-DOOR"))))"_s},
        .transcript = {u"TessarinIn: layer A-DOOR was frozen, locked or off: it is thawed, unlocked and on."_s, u"0"_s},
        .action = u"insert"_s,
        .layerMade = u"A-DOOR"_s};
    QTest::newRow("an existing layer of another colour keeps it, and one line says so")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"1 Red"_s,
                       .setup = {uR"((command "._-LAYER" "_Make" "A-DOOR" "_Color" "5" "" "_Make" "0" ""))"_s},
                       .transcript = {u"TessarinIn: layer A-DOOR is already in the drawing and keeps its colour 5; "
                                      u"the block's colour 1 Red is for a layer it makes."_s},
                       .absent = {u"New color [Truecolor/COlorbook] : 1"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"5"_s};
    QTest::newRow("the side file's default colour leaves an existing layer as it is")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .setup = {uR"((command "._-LAYER" "_Make" "A-DOOR" "_Color" "3" "" "_Make" "0" ""))"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"3"_s};
    QTest::newRow("a frozen and locked layer named like a pattern: only it is opened") << RoutineCase{
        .layer = u"~TEMP"_s,
        .setup
        = {uR"((command "._-LAYER" "_Make" "TEMP" "_Make" "~TEMP" "_Make" "0" "_Freeze" "*TEMP" "_LOck" "*TEMP" ""))"_s},
        .after = {uR"((mapcar '(lambda (n) (cdr (assoc 70 (tblsearch "LAYER" n)))) '("TEMP" "~TEMP")))"_s},
        .transcript
        = {u"TessarinIn: layer ~TEMP was frozen, locked or off: it is thawed, unlocked and on."_s, u"(5 0)"_s},
        .action = u"insert"_s,
        .layerMade = u"~TEMP"_s};
    QTest::newRow("one U takes back the whole insertion: layer made, block, explosion; the drafter's line stays")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .colour = u"1 Red"_s,
                       .explode = 1,
                       .setup = {u"<line>"_s},
                       .after = {u"U"_s, uR"((list (tblsearch "LAYER" "A-DOOR") (tblsearch "BLOCK" "Door")))"_s,
                                 uR"((cdr (assoc 0 (entget (entlast)))))"_s},
                       .transcript = {u"Command: U"_s, u"GROUP"_s, u"(nil nil)"_s, u"\"LINE\""_s},
                       .action = u"insert exploded"_s,
                       .layerMade = u"A-DOOR"_s,
                       .colourMade = u"1"_s};
    QTest::newRow("a frozen layer opened, then U: frozen again, nothing inserted")
        << RoutineCase{.layer = u"A-DOOR"_s,
                       .setup = {uR"((command "._-LAYER" "_Make" "A-DOOR" "_Make" "0" "_Freeze" "A-DOOR" ""))"_s},
                       .after = {u"U"_s, uR"((list (cdr (assoc 70 (tblsearch "LAYER" "A-DOOR"))) (entlast)))"_s},
                       .transcript = {u"GROUP"_s, u"(1 nil)"_s},
                       .action = u"insert"_s,
                       .layerMade = u"A-DOOR"_s};
    QTest::newRow("a drawing not found: no empty step left for U")
        << RoutineCase{.files = {},
                       .setup = {u"<line>"_s},
                       .after = {u"U"_s},
                       .transcript = {u"Command: U"_s, u"LINE"_s},
                       .absent = {u"GROUP"_s},
                       .users5 = kFailedMarker + uR"(: drawing not found: C:\Lib\Door.dwg)"_s};
    QTest::newRow("a block that scales uniformly: the scale set before the point")
        << RoutineCase{.dimscale = 1,
                       .files = {kDoor + u" |uniform"_s},
                       .setup = {dimscale48},
                       .transcript = {u"Specify scale factor for XYZ axes <1>: 48"_s},
                       .absent = {u"Specify scale factor <1>:"_s},
                       .action = u"insert"_s,
                       .scale = u"48"_s};
    QTest::newRow("a Lisp command of two expressions: both run")
        << RoutineCase{.command = u"(princ \"a\") (princ \"b\")"_s,
                       .transcript = {u"Command: TessarinIn"_s, u"ab"_s},
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a Lisp command sees the drafter's ATTREQ")
        << RoutineCase{.command = u"(princ (getvar \"ATTREQ\"))"_s,
                       .setup = {uR"((setvar "ATTREQ" 1))"_s},
                       .transcript = {u"1"_s},
                       .trustedPaths = uR"(C:\Lib)"_s};
    // A block's command cannot keep the routine from answering, nor answer in its place: its errors
    // are caught, whatever it did to *error* or USERS5, and the answer is the routine's.
    const QString commandFailed = kFailedMarker + u": the block's command failed: "_s;
    QTest::newRow("a command that fails: its error is the answer")
        << RoutineCase{.command = u"(car 1)"_s,
                       .transcript = {u"TessarinIn: the block's command failed: bad argument type: consp 1"_s},
                       .users5 = commandFailed + u"bad argument type: consp 1"_s,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a command that clears *error*, then fails: answered all the same")
        << RoutineCase{.command = u"(setq *error* nil) (/ 1 0)"_s,
                       .users5 = commandFailed + u"divide by zero"_s,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a command with an *error* of its own: the routine's answer")
        << RoutineCase{.command = u"(defun *error* (m) (princ \"theirs\")) (/ 1 0)"_s,
                       .absent = {u"theirs"_s},
                       .users5 = commandFailed + u"divide by zero"_s,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("runaway recursion in a command: answered, never left running")
        << RoutineCase{.command = u"(defun f (n) (f (1+ n))) (f 0)"_s,
                       .users5 = commandFailed + u"internal stack limit reached"_s,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a command that sets USERS5 and fails: not forged into done")
        << RoutineCase{.command = u"(setvar \"USERS5\" \"\") (/ 1 0)"_s,
                       .users5 = commandFailed + u"divide by zero"_s,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a command of 2 000 characters: read in one pass, and run")
        << RoutineCase{.command = u"(princ \"ran\") ; "_s + QString(2000, u'x'),
                       .transcript = {u"ran"_s},
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a bare command name is no Lisp: refused, not reported done")
        << RoutineCase{.command = u"LINE"_s,
                       .transcript = {u"TessarinIn: the block's command is not AutoLISP: LINE"_s},
                       .users5 = kFailedMarker + u": the block's command is not AutoLISP: LINE"_s};
    QTest::newRow("Escape at the point: a cancel, not a failure")
        << RoutineCase{.answers = {u"<escape>"_s},
                       .absent = {u"TessarinIn: Function cancelled"_s},
                       .users5 = kCancelledMarker.toString(),
                       .byUser = true};
    QTest::newRow("Escape at the point in a German AutoCAD: a cancel all the same")
        << RoutineCase{.answers = {u"<escape>"_s},
                       .absent = {u"TessarinIn: Funktion abgebrochen"_s},
                       .users5 = kCancelledMarker.toString(),
                       .byUser = true,
                       .german = true};
    QTest::newRow("a path outside the ANSI code page with LISPSYS 0: not found, and told")
        << RoutineCase{.drawing = uR"(C:\Lib\Дверь.dwg)"_s,
                       .files = {uR"(C:\Lib\Дверь.dwg)"_s},
                       .users5 = kFailedMarker + uR"(: drawing not found: C:\Lib\?????.dwg)"_s,
                       .lispsys = 0};
}

void SimulatedHostTest::blockCommandRunsFromTrustedFoldersAlone_data()
{
    QTest::addColumn<RoutineCase>("handed");
    const QString run = u"(princ \"ran\")"_s;
    const QString question = u"Run this command from an untrusted folder? [Yes/No] <No>:"_s;
    const QString shown
        = uR"(TessarinIn: the block's command comes from C:\Lib, a folder that is not in TRUSTEDPATHS:)"_s;
    const auto notRunFrom = [](const QString &folder) -> QString {
        return kFailedMarker + u": the block's command was not run: "_s + folder
            + u" is not in TRUSTEDPATHS, and SECURELOAD 2 runs code from trusted folders alone"_s;
    };
    const QString notRun = notRunFrom(uR"(C:\Lib)"_s);

    QTest::newRow("its folder in TRUSTEDPATHS, in another spelling, among others: run") << RoutineCase{
        .command = run, .transcript = {u"ran"_s}, .absent = {question}, .trustedPaths = uR"(D:\Tools;"c:/lib/";E:\)"_s};
    QTest::newRow("a parent given with \\...: run") << RoutineCase{.drawing = uR"(C:\Lib\Doors\Door.dwg)"_s,
                                                                   .command = run,
                                                                   .files = {uR"(C:\Lib\Doors\Door.dwg)"_s},
                                                                   .transcript = {u"ran"_s},
                                                                   .secureload = 2,
                                                                   .trustedPaths = uR"(C:\Lib\...)"_s};
    QTest::newRow("a parent without \\...: its subfolders are not trusted")
        << RoutineCase{.drawing = uR"(C:\Lib\Doors\Door.dwg)"_s,
                       .command = run,
                       .files = {uR"(C:\Lib\Doors\Door.dwg)"_s},
                       .absent = {u"ran"_s},
                       .users5 = notRunFrom(uR"(C:\Lib\Doors)"_s),
                       .secureload = 2,
                       .trustedPaths = uR"(C:\Lib)"_s};
    QTest::newRow("a folder whose name begins like a trusted one is not below it")
        << RoutineCase{.drawing = uR"(C:\Library\Door.dwg)"_s,
                       .command = run,
                       .files = {uR"(C:\Library\Door.dwg)"_s},
                       .absent = {u"ran"_s},
                       .users5 = notRunFrom(uR"(C:\Library)"_s),
                       .secureload = 2,
                       .trustedPaths = uR"(C:\Lib\...)"_s};
    QTest::newRow("\"..\" does not walk out of a trusted folder")
        << RoutineCase{.drawing = uR"(C:\Lib\..\Users\Door.dwg)"_s,
                       .command = run,
                       .files = {uR"(C:\Lib\..\Users\Door.dwg)"_s},
                       .absent = {u"ran"_s},
                       .users5 = notRunFrom(uR"(C:\Lib\..\Users)"_s),
                       .secureload = 2,
                       .trustedPaths = uR"(C:\Lib\...)"_s};
    QTest::newRow("a server's folder in TRUSTEDPATHS: run") << RoutineCase{.drawing = uR"(\\server\blocks\Door.dwg)"_s,
                                                                           .command = run,
                                                                           .files = {uR"(\\server\blocks\Door.dwg)"_s},
                                                                           .transcript = {u"ran"_s},
                                                                           .secureload = 2,
                                                                           .trustedPaths = uR"(\\SERVER\Blocks)"_s};
    QTest::newRow("TRUSTEDPATHS \".\" trusts no folder")
        << RoutineCase{.command = run, .absent = {u"ran"_s}, .users5 = notRun, .secureload = 2, .trustedPaths = u"."_s};
    QTest::newRow("SECURELOAD 0: run from anywhere, nothing asked")
        << RoutineCase{.command = run, .transcript = {u"ran"_s}, .absent = {question}, .secureload = 0};
    QTest::newRow("SECURELOAD 1, answered Yes: the command shown, then run")
        << RoutineCase{.command = run,
                       .answers = {u"<type>Yes"_s},
                       .transcript = {shown, u"  (princ \"ran\")"_s, question + u" Yes"_s, u"ran"_s},
                       .byUser = true};
    QTest::newRow("SECURELOAD 1, answered No: a cancel, nothing run")
        << RoutineCase{.command = run,
                       .answers = {u"<type>No"_s},
                       .transcript = {shown, question + u" No"_s},
                       .absent = {u"ran"_s},
                       .users5 = kCancelledMarker.toString(),
                       .byUser = true};
    QTest::newRow("SECURELOAD 1, Enter: No is the default") << RoutineCase{
        .command = run, .transcript = {shown, question}, .absent = {u"ran"_s}, .users5 = kCancelledMarker.toString()};
    QTest::newRow("SECURELOAD 1, Escape: a cancel, nothing run") << RoutineCase{.command = run,
                                                                                .answers = {u"<escape>"_s},
                                                                                .absent = {u"ran"_s},
                                                                                .users5 = kCancelledMarker.toString(),
                                                                                .byUser = true};
    QTest::newRow("the question shows control characters escaped")
        << RoutineCase{.command = u"(princ \"ran\")\r\n\x1b[2J;\\\x01"_s,
                       .transcript = {uR"(  (princ "ran")\r\n\e[2J;\\\001)"_s},
                       .absent = {u"ran"_s},
                       .users5 = kCancelledMarker.toString()};
    QTest::newRow("USERS1 changed while the drafter is asked: the text shown is the text run")
        << RoutineCase{.command = run,
                       .answers = {u"<setvar>USERS1=(princ \"other\")"_s, u"<type>Yes"_s},
                       .transcript = {u"ran"_s},
                       .absent = {u"other"_s},
                       .byUser = true};
    QTest::newRow("SECURELOAD 2 outside TRUSTEDPATHS: refused, and why")
        << RoutineCase{.command = run, .absent = {u"ran"_s, question}, .users5 = notRun, .secureload = 2};
    QTest::newRow("turned off at installation: not even from a trusted folder") << RoutineCase{
        .command = run,
        .absent = {u"ran"_s},
        .users5 = kFailedMarker
            + u": block commands are turned off on this computer: its administrator installed Tessarin without them"_s,
        .secureload = 0,
        .trustedPaths = uR"(C:\Lib)"_s,
        .blockCommandsOff = true};
}

void SimulatedHostTest::blockCommandRunsFromTrustedFoldersAlone()
{
    routineInsertsAsAutoCadWould();
}

void SimulatedHostTest::routineInsertsAsAutoCadWould()
{
    QFETCH(RoutineCase, handed);
    SimulatedHost host({false, kRoutine, 0, handed.byUser,
                        handed.german ? autocadmodel::Language::German : autocadmodel::Language::English,
                        handed.lispsys, handed.secureload, handed.trustedPaths, handed.blockCommandsOff,
                        handed.metric});
    host.session().files().setUsesDisk(false);
    for (const QString &file : handed.files)
        enterFile(host.session(), file);
    for (const QString &action : handed.setup)
        act(host.session(), action);
    const qsizetype insertionsBefore = host.insertions().size();
    const QString layerBefore = hostValueText(host.variable(u"clayer"_s));

    handOver(host, handed);
    for (const QString &answer : handed.answers)
        act(host.session(), answer);
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), handed.users5);
    for (const QString &question : handed.after)
        act(host.session(), question);

    const QStringList log = host.commandLog();
    QString missing;
    QVERIFY2(inOrder(log, handed.transcript, &missing),
             qPrintable(u"missing: "_s + missing + u"\n"_s + log.join(u'\n')));
    for (const QString &line : handed.absent)
        QVERIFY2(!log.contains(line), qPrintable(u"there: "_s + line + u"\n"_s + log.join(u'\n')));
    // Nothing left for the drafter to answer, and the drawing's own current layer back.
    QCOMPARE(host.prompt(), u"Command:"_s);
    QCOMPARE(hostValueText(host.variable(u"clayer"_s)), layerBefore);

    const QList<SimulatedHost::Insertion> made = host.insertions().mid(insertionsBefore);
    if (handed.action.isEmpty()) {
        QVERIFY(made.isEmpty());
        return;
    }
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().drawingPath, handed.drawing);
    QCOMPARE(made.first().action, handed.action);
    QCOMPARE(made.first().layer, handed.layerMade);
    QCOMPARE(made.first().colour, handed.colourMade);
    QCOMPARE(made.first().scale, handed.scale);
}

// While the routine waits for the point in one drawing, the drafter inserts a title block in another:
// ATTREQ, kept in the registry for every drawing, must still ask for its attributes there.
void SimulatedHostTest::theDrafterOtherDrawingsKeepTheirSettingsWhileTheRoutineWaits()
{
    SimulatedHost host({false, kRoutine, 0, true});
    host.session().files().setUsesDisk(false);
    enterFile(host.session(), kDoor + u" |attributes"_s);
    autocadmodel::Drawing &titleSheet = host.session().openAnotherDrawing("Sheet-A1.dwg");
    handOver(host, RoutineCase{});
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kRunningMarker.toString());
    QCOMPARE(titleSheet.integer("ATTREQ"), 1);
    QCOMPARE(titleSheet.integer("CMDECHO"), 1);
    host.pickPoint();
    host.typeByDrafter(QString());
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kDoneMarker.toString());
    QCOMPARE(titleSheet.integer("ATTREQ"), 1);
}

void SimulatedHostTest::withoutTheStartMarkerNothingIsInserted()
{
    SimulatedHost host({false, kRoutine, 0, false});
    host.handle(setVariable(kDrawingPath, u"string"_s, kDoor));
    host.handle(sendCommand(kInsertCommand));
    QVERIFY(host.insertions().isEmpty());
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), QString());
}

void SimulatedHostTest::routineNotLoadedIsAnUnknownCommand()
{
    SimulatedHost host({false, QString(), 0, false});
    handOver(host, RoutineCase{});
    QVERIFY(host.commandLog().contains(u"Unknown command \"TESSARININ\".  Press F1 for help."_s));
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kStartMarker.toString());
}

// AutoCAD keeps USERR1-USERR5 as reals and refuses any other type through automation.
void SimulatedHostTest::userrTakesRealsAlone_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("taken");
    QTest::newRow("real") << u"real"_s << QJsonValue(1.0) << true;
    QTest::newRow("16-bit number") << u"int16"_s << QJsonValue(1) << false;
    QTest::newRow("text") << u"string"_s << QJsonValue(u"1"_s) << false;
}

void SimulatedHostTest::userrTakesRealsAlone()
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
void SimulatedHostTest::pauseWaitsForTheDrafter()
{
    SimulatedHost host({false, kRoutine, 0, true});
    host.session().files().add(kDoor.toStdString());
    handOver(host, RoutineCase{.explode = 1});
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

// What automation types while the routine waits for the point is an answer to that prompt, refused.
void SimulatedHostTest::typingIntoAWaitingPromptIsRefused()
{
    SimulatedHost host({false, kRoutine, 0, true});
    host.session().files().add(kDoor.toStdString());
    handOver(host, RoutineCase{});
    host.handle(sendCommand(kRedraw));
    QVERIFY(host.commandLog().contains(u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]: ._Redraw"_s));
    QVERIFY(host.commandLog().contains(u"Point or option keyword required."_s));
    QVERIFY(host.waitingForPoint());
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kRunningMarker.toString());
    host.cancelByDrafter();
    QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kCancelledMarker.toString());
}

void SimulatedHostTest::infoReportsLispsys()
{
    for (const int lispsys : {0, 1}) {
        SimulatedHost host({false, kRoutine, 0, false, autocadmodel::Language::English, lispsys});
        host.handle(setVariable(kConfirmation, u"string"_s, kStartMarker.toString()));
        host.handle(sendCommand(kInfoCommand));
        QVERIFY(host.commandLog().contains(u"LISPSYS: "_s + QString::number(lispsys)));
        QCOMPARE(hostValueText(host.variable(kConfirmation.toString())), kDoneMarker.toString());
    }
}

QTEST_GUILESS_MAIN(SimulatedHostTest)
#include "simulatedhost_test.moc"
