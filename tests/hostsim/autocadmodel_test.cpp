// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host's model of AutoCAD, held to AutoCAD's documentation: each row is one documented
// behaviour, named by the page of AutoCAD's help that states it, and what the model does. A routine
// that passes against a model more forgiving than AutoCAD proves nothing; where the help leaves a
// point open, the row says so and the model takes the stricter reading (docs/host-protocol.md).
#include "cadactions.h"

#include "cadmodel/cadsession.h"

#include <QStringList>
#include <QTest>

using namespace Qt::StringLiterals;
using autocadmodel::CadSession;
using autocadmodel::Language;

using namespace cadactions;

class AutoCadModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheDocumentation_data();
    void followsTheDocumentation();
    void lispsysZeroLosesWhatTheCodePageLacks();
    void registryVariablesHoldInEveryDrawing_data();
    void registryVariablesHoldInEveryDrawing();
    void historyKeepsWhatTheTextWindowKeeps();
    void nameListMatchingIsTheRoutinesWork();
    void oneRequestHasOneBudget();
};

void AutoCadModelTest::followsTheDocumentation_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("byUser");         // a pause waits for the drafter
    QTest::addColumn<bool>("german");         // a German AutoCAD
    QTest::addColumn<QStringList>("actions"); // see act()
    QTest::addColumn<QStringList>("history"); // lines that appear, in this order
    QTest::addColumn<QString>("promptAfter"); // the prompt at the end; empty: not checked

    const QString door = uR"(C:\Lib\Door.dwg)"_s;
    const QString insertDoor = uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s;

    QTest::newRow("-INSERT (Command): a file not found ends the command, the rest reaches the Command prompt")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-INSERT" "Gone=C:\\Lib\\Gone.dwg" "_Scale" 1))"_s}
        << QStringList{uR"("C:\Lib\Gone.dwg": Can't find file in search path:)"_s,
                       u"Unknown command \"SCALE\".  Press F1 for help."_s, u"; error: Function cancelled"_s}
        << u"Command:"_s;
    QTest::newRow("-INSERT (Command), snvalid (AutoLISP): a block name with a comma is refused")
        << QStringList{uR"(C:\Lib\Door, 90.dwg)"_s} << false << false
        << QStringList{uR"((snvalid "Door, 90"))"_s, uR"((snvalid "Door_ 90"))"_s,
                       uR"((command "._-INSERT" "C:\\Lib\\Door, 90.dwg"))"_s}
        << QStringList{u"nil"_s, u"T"_s, u"Invalid block name."_s} << u"Enter block name or [?] <last>:"_s;
    QTest::newRow("-INSERT (Command): name=file splits at the first equals sign")
        << QStringList{uR"(C:\Lib\D=90.dwg)"_s} << false << false
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\D=90.dwg"))"_s} << QStringList{u"Invalid block name."_s}
        << QString();
    QTest::newRow("-INSERT (Command): Scale and Rotate before the point; the point ends it")
        << QStringList{door} << false << false
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" "_Scale" 48 "_Rotate" 0 "5,5"))"_s,
                       u"(cdr (assoc 41 (entget (entlast))))"_s}
        << QStringList{u"Specify scale factor for XYZ axes <1>: 48"_s, u"Specify rotation angle <0>: 0"_s,
                       u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]: 5,5"_s, u"48.0"_s}
        << u"Command:"_s;
    QTest::newRow("-INSERT (Command): a block that scales uniformly asks one scale factor")
        << QStringList{door + u" |uniform"_s} << false << false
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" "0,0" 48 "" 0))"_s}
        << QStringList{u"Specify scale factor <1>: 48"_s, u"Specify rotation angle <0>:"_s,
                       u"Unknown command \"0\".  Press F1 for help."_s}
        << u"Command:"_s;
    QTest::newRow("INSUNITS (System Variable): a drawing in inches comes into millimetres scaled")
        << QStringList{door + u" |inches"_s} << false << false
        << QStringList{uR"((setvar "INSUNITS" 4))"_s, insertDoor, u"(cdr (assoc 41 (entget (entlast))))"_s}
        << QStringList{u"Units: Inches   Conversion:   25.4000"_s, u"25.4"_s} << u"Command:"_s;
    QTest::newRow("INSUNITSDEFSOURCE (System Variable): a drawing without units counts as inches")
        << QStringList{door} << false << false
        << QStringList{uR"((setvar "INSUNITS" 4))"_s,          insertDoor, u"(cdr (assoc 41 (entget (entlast))))"_s,
                       uR"((setvar "INSUNITSDEFSOURCE" 4))"_s, insertDoor, u"(cdr (assoc 41 (entget (entlast))))"_s}
        << QStringList{u"Units: Inches   Conversion:   25.4000"_s, u"25.4"_s,
                       u"Units: Millimeters   Conversion:   1.0000"_s, u"1.0"_s}
        << u"Command:"_s;
    QTest::newRow("INSUNITSDEFTARGET (System Variable): a drawing without units takes inches")
        << QStringList{door + u" |inches"_s} << false << false
        << QStringList{uR"((setvar "INSUNITS" 0))"_s, uR"((setvar "INSUNITSDEFTARGET" 4))"_s, insertDoor,
                       u"(cdr (assoc 41 (entget (entlast))))"_s}
        << QStringList{u"Units: Inches   Conversion:   25.4000"_s, u"25.4"_s} << u"Command:"_s;
    QTest::newRow("ATTREQ (System Variable): 1 asks for each attribute's value")
        << QStringList{door + u" |attributes"_s} << false << false
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s}
        << QStringList{u"Enter attribute values"_s} << u"Door number <1>:"_s;
    QTest::newRow("-INSERT (Command): name=file over a block asks whether to redefine it")
        << QStringList{door} << false << false
        << QStringList{insertDoor, uR"((command "._-INSERT" "Door=C:\\Lib\\Door.dwg"))"_s}
        << QStringList{u"Enter block name or [?] <last>: Door=C:\\Lib\\Door.dwg"_s}
        << u"Block \"Door\" already exists. Redefine it? [Yes/No] <No>:"_s;
    QTest::newRow("EXPLODE (Command): from a program one object, then the command ends")
        << QStringList{door} << false << false << QStringList{insertDoor, uR"((command "._EXPLODE" (entlast) ""))"_s}
        << QStringList{u"1 found"_s, u"Command: ._EXPLODE"_s} << u"Select objects:"_s;
    QTest::newRow("EXPLODE (Command): an external reference stays whole")
        << QStringList{door} << false << false
        << QStringList{uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s,
                       uR"((command "._EXPLODE" (entlast)))"_s}
        << QStringList{u"1 was not able to be exploded."_s} << u"Command:"_s;
    QTest::newRow("EXPLODE (Command): an object on a locked layer stays whole")
        << QStringList{door} << false << false
        << QStringList{insertDoor, uR"((command "._-LAYER" "_LOck" "0" ""))"_s, uR"((command "._EXPLODE" (entlast)))"_s}
        << QStringList{u"1 was on a locked layer."_s} << u"Command:"_s;
    QTest::newRow("-LAYER (Command): a name list takes wildcards, ~TEMP is every layer but TEMP")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "TEMP" "_Make" "A" "_Make" "A-1" "_Color" "1" "~TEMP" ""))"_s,
                       uR"((mapcar '(lambda (n) (cdr (assoc 62 (tblsearch "LAYER" n)))) '("0" "TEMP" "A" "A-1")))"_s}
        << QStringList{u"(1 7 1 1)"_s} << u"Command:"_s;
    QTest::newRow("-LAYER (Command): in a name list . is any character neither letter nor digit")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "A-1" "_Make" "A.1" "_Color" "3" "A.1" ""))"_s,
                       uR"((mapcar '(lambda (n) (cdr (assoc 62 (tblsearch "LAYER" n)))) '("A-1" "A.1")))"_s}
        << QStringList{u"(3 3)"_s} << u"Command:"_s;
    QTest::newRow("-LAYER (Command), LAYER (DXF): Truecolor gives a true colour, group 420 of the record")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "T" "_Color" "_Truecolor" "255,128,0" "" ""))"_s,
                       uR"((cdr (assoc 420 (tblsearch "LAYER" "T"))))"_s,
                       uR"((command "._-LAYER" "_Color" "_Truecolor" "255,128" ""))"_s}
        << QStringList{u"Red, Green, Blue: 255,128,0"_s, u"16744448"_s,
                       u"Requires three integer values between 0 and 255 separated by commas."_s}
        << u"Red, Green, Blue:"_s;
    QTest::newRow("-LAYER (Command): a frozen layer cannot be made current")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "F" "_Make" "0" "_Freeze" "F" "_Make" "F" ""))"_s,
                       uR"((getvar "CLAYER"))"_s}
        << QStringList{u"Cannot set current layer to a frozen layer."_s, u"\"0\""_s} << u"Command:"_s;
    QTest::newRow("entmod (AutoLISP), symbol tables: group 70 is ignored, the colour turns the layer on")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "F" "_Make" "0" "_Freeze" "F" "_LOck" "F" "_OFF" "F" ""))"_s,
                       uR"((setq d (entget (tblobjname "LAYER" "F"))))"_s,
                       uR"((entmod (subst '(62 . 7) (assoc 62 d) (subst '(70 . 0) (assoc 70 d) d))))"_s,
                       uR"((tblsearch "LAYER" "F"))"_s}
        << QStringList{uR"(((0 . "LAYER") (2 . "F") (70 . 5) (62 . 7) (6 . "Continuous")))"_s} << u"Command:"_s;
    QTest::newRow("-LAYER (Command), wcmatch (AutoLISP): ` makes the next character plain in a name list")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "~TEMP" "_Make" "TEMP" "_Make" "0" "_Freeze" "`~TEMP" ""))"_s,
                       uR"((mapcar '(lambda (n) (cdr (assoc 70 (tblsearch "LAYER" n)))) '("~TEMP" "TEMP")))"_s}
        << QStringList{u"(1 0)"_s} << u"Command:"_s;
    QTest::newRow("U (Command): takes back the last command alone")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "A" ""))"_s, uR"((command "._-LAYER" "_Make" "B" ""))"_s, u"U"_s,
                       uR"((list (tblsearch "LAYER" "A") (tblsearch "LAYER" "B") (getvar "CLAYER")))"_s}
        << QStringList{u"Command: U"_s, u"-LAYER"_s,
                       uR"((((0 . "LAYER") (2 . "A") (70 . 0) (62 . 7) (6 . "Continuous")) nil "A"))"_s}
        << u"Command:"_s;
    QTest::newRow("UNDO (Command): what BEgin and End enclose is one step for U; UNDOCTL 8 while open")
        << QStringList{} << false << false
        << QStringList{uR"((command "._-LAYER" "_Make" "A" ""))"_s,
                       uR"((command "._UNDO" "_BEgin"))"_s,
                       uR"((getvar "UNDOCTL"))"_s,
                       uR"((command "._-LAYER" "_Make" "B" "_Make" "C" ""))"_s,
                       uR"((command "._-LAYER" "_Color" "1" "A" ""))"_s,
                       uR"((command "._UNDO" "_End"))"_s,
                       u"U"_s,
                       uR"((mapcar '(lambda (n) (cdr (assoc 62 (tblsearch "LAYER" n)))) '("A" "B" "C")))"_s}
        << QStringList{u"29"_s, u"GROUP"_s, u"(7 nil nil)"_s} << u"Command:"_s;
    QTest::newRow("XREFLAYER (System Variable): other than . puts new external references on that layer")
        << QStringList{door} << false << false
        << QStringList{uR"((setvar "XREFLAYER" "XREFS"))"_s,
                       uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s,
                       u"(cdr (assoc 8 (entget (entlast))))"_s}
        << QStringList{u"\"XREFS\""_s} << u"Command:"_s;
    QTest::newRow("-XREF (Command): a name a block holds is not taken over (open point: stricter)")
        << QStringList{door} << false << false
        << QStringList{insertDoor, uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg"))"_s}
        << QStringList{u"Block \"Door\" already exists: the external reference cannot be attached under that name."_s}
        << u"Command:"_s;
    QTest::newRow("REFPATHTYPE (System Variable): 1 keeps the path relative to a saved drawing's folder")
        << QStringList{door} << false << false
        << QStringList{uR"(<saved>C:\Projects\Site\Plan.dwg)"_s,
                       uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s,
                       uR"((cdr (assoc 1 (tblsearch "BLOCK" "Door"))))"_s,
                       uR"((command "._-XREF" "_Attach" "c:/lib/door.dwg" "0,0" "" "" ""))"_s}
        << QStringList{uR"("..\\..\\Lib\\Door.dwg")"_s,
                       u"Xref \"Door\" has already been defined. Using existing definition."_s}
        << u"Command:"_s;
    QTest::newRow("REFPATHTYPE (System Variable): a drawing not saved yet keeps the full path")
        << QStringList{door} << false << false
        << QStringList{uR"((command "._-XREF" "_Attach" "C:\\Lib\\Door.dwg" "0,0" "" "" ""))"_s,
                       uR"((cdr (assoc 1 (tblsearch "BLOCK" "Door"))))"_s}
        << QStringList{uR"("C:\\Lib\\Door.dwg")"_s} << u"Command:"_s;
    QTest::newRow("tblsearch (AutoLISP), BLOCK (DXF): group 1 only for an external reference")
        << QStringList{door, uR"(C:\Lib\Window.dwg)"_s} << false << false
        << QStringList{insertDoor, uR"((command "._-XREF" "_Attach" "C:\\Lib\\Window.dwg" "0,0" "" "" ""))"_s,
                       uR"((list (assoc 1 (tblsearch "BLOCK" "Door")) (assoc 1 (tblsearch "BLOCK" "Window"))))"_s}
        << QStringList{uR"((nil (1 . "C:\\Lib\\Window.dwg")))"_s} << u"Command:"_s;
    QTest::newRow("findfile (AutoLISP): the path when the file is there, else nil")
        << QStringList{door} << false << false
        << QStringList{uR"((list (findfile "C:\\Lib\\Door.dwg") (findfile "c:/lib/DOOR.dwg") (findfile "C:\\Lib\\Gone.dwg")))"_s}
        << QStringList{uR"(("C:\\Lib\\Door.dwg" "c:/lib/DOOR.dwg" nil))"_s} << u"Command:"_s;
    QTest::newRow("command-s (AutoLISP): a command not completed in the call is an error")
        << QStringList{door} << false << false << QStringList{uR"((command-s "._-INSERT" "C:\\Lib\\Door.dwg"))"_s}
        << QStringList{u"*Cancel*"_s, u"; error: Function cancelled"_s} << u"Command:"_s;
    QTest::newRow("command (AutoLISP): \"\" at the Command prompt is Enter, which repeats the last command")
        << QStringList{} << false << false << QStringList{uR"((command "._-LAYER" "" ""))"_s}
        << QStringList{u"Command: ._-LAYER"_s, u"Command: ._-LAYER"_s}
        << u"Enter an option [?/Make/Set/New/Rename/ON/OFF/Color/Ltype/LWeight/TRansparency/MATerial/Plot/Freeze/"
           u"Thaw/LOck/Unlock/stAte/Description/rEconcile]:"_s;
    QTest::newRow("command (AutoLISP): a pause at the Command prompt waits for the user")
        << QStringList{} << true << false << QStringList{u"(command pause)"_s, u"<type>._-LAYER"_s}
        << QStringList{u"Command: ._-LAYER"_s}
        << u"Enter an option [?/Make/Set/New/Rename/ON/OFF/Color/Ltype/LWeight/TRansparency/MATerial/Plot/Freeze/"
           u"Thaw/LOck/Unlock/stAte/Description/rEconcile]:"_s;
    QTest::newRow("getkword (AutoLISP): a keyword's capitals are enough")
        << QStringList{} << true << false
        << QStringList{uR"((progn (initget "Yes No") (getkword "\nRedefine? [Yes/No] <No>: ")))"_s, u"<type>y"_s}
        << QStringList{u"Redefine? [Yes/No] <No>: y"_s, u"\"Yes\""_s} << u"Command:"_s;
    QTest::newRow("Escape at a pause: a localised AutoCAD says it in its own language")
        << QStringList{door} << true << true
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" pause))"_s, u"<escape>"_s}
        << QStringList{u"*Abbruch*"_s, u"; error: Funktion abgebrochen"_s} << u"Command:"_s;
    QTest::newRow("SendCommand escapes do not end a routine's pause (open point: stricter)")
        << QStringList{door} << true << false
        << QStringList{uR"((command "._-INSERT" "C:\\Lib\\Door.dwg" pause))"_s, u"\x1b\x1b._Redraw"_s}
        << QStringList{u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]: ._Redraw"_s,
                       u"Point or option keyword required."_s}
        << u"Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]:"_s;
}

void AutoCadModelTest::followsTheDocumentation()
{
    QFETCH(QStringList, files);
    QFETCH(bool, byUser);
    QFETCH(bool, german);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, history);
    QFETCH(QString, promptAfter);

    CadSession session({byUser ? CadSession::Picking::ByUser : CadSession::Picking::Immediate, "Drawing1.dwg",
                        german ? Language::German : Language::English, 1});
    session.files().setUsesDisk(false);
    QStringList lines;
    session.lineWritten = [&lines](const std::string &line, bool) { lines << QString::fromStdString(line); };
    for (const QString &file : files)
        enterFile(session, file);
    for (const QString &action : actions)
        act(session, action);

    QString missing;
    QVERIFY2(inOrder(lines, history, &missing), qPrintable(u"missing: "_s + missing + u"\n"_s + lines.join(u'\n')));
    if (!promptAfter.isEmpty())
        QCOMPARE(QString::fromStdString(session.prompt()), promptAfter);
    session.cancelByDrafter(); // nothing left waiting when the session goes
}

// LISPSYS (System Variable): 0 runs AutoLISP without Unicode; text set through automation reaches it
// with what the ANSI code page lacks turned into "?", while Windows-1252's own letters stay.
void AutoCadModelTest::registryVariablesHoldInEveryDrawing_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value"); // set in the first drawing, as (setvar) takes it
    QTest::addColumn<bool>("shared");   // "Saved in: Registry": the second drawing sees it too
    QTest::newRow("ATTREQ") << u"ATTREQ"_s << u"0"_s << true;
    QTest::newRow("ATTDIA") << u"ATTDIA"_s << u"1"_s << true;
    QTest::newRow("SECURELOAD") << u"SECURELOAD"_s << u"2"_s << true;
    QTest::newRow("TRUSTEDPATHS") << u"TRUSTEDPATHS"_s << uR"("C:\\Lib")"_s << true;
    QTest::newRow("INSUNITSDEFSOURCE") << u"INSUNITSDEFSOURCE"_s << u"4"_s << true;
    QTest::newRow("REFPATHTYPE") << u"REFPATHTYPE"_s << u"2"_s << true;
    QTest::newRow("INSUNITS, saved in the drawing") << u"INSUNITS"_s << u"6"_s << false;
    QTest::newRow("DIMSCALE, saved in the drawing") << u"DIMSCALE"_s << u"48.0"_s << false;
}

// Each variable kept in the registry has one value for every open drawing: a routine that changes one
// while it waits in one drawing changes it in the drafter's others too.
void AutoCadModelTest::registryVariablesHoldInEveryDrawing()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(bool, shared);
    CadSession session;
    autocadmodel::Drawing &second = session.openAnotherDrawing("Drawing2.dwg");
    const std::string name = variable.toStdString();
    const autocadmodel::VariableValue before = second.findVariable(name)->value;
    act(session, u"(setvar \"%1\" %2)"_s.arg(variable, value));
    QVERIFY(session.drawing().findVariable(name)->value != before);
    QCOMPARE(second.findVariable(name)->value == session.drawing().findVariable(name)->value, shared);
}

void AutoCadModelTest::lispsysZeroLosesWhatTheCodePageLacks()
{
    for (const int lispsys : {0, 1}) {
        CadSession session({CadSession::Picking::Immediate, "Drawing1.dwg", Language::English, lispsys});
        QStringList lines;
        session.lineWritten = [&lines](const std::string &line, bool) { lines << QString::fromStdString(line); };
        const QString path = uR"(C:\Lib\Tür Дверь €.dwg)"_s;
        QCOMPARE(session.setVariable("USERS4", path.toStdString()), CadSession::Access::Done);
        session.type("(getvar \"USERS4\")\r");
        QCOMPARE(lines.last(), lispsys == 0 ? uR"("C:\\Lib\\Tür ????? €.dwg")"_s : uR"("C:\\Lib\\Tür Дверь €.dwg")"_s);
        QCOMPARE(session.variable("LISPSYS"), autocadmodel::VariableValue(std::int32_t(lispsys)));
    }
}

// HistoryLines (ActiveX): AutoCAD keeps 400 lines of its text window. A routine printing in a loop,
// a line at a time or a megabyte at a time, leaves no more than that in the host's memory.
void AutoCadModelTest::historyKeepsWhatTheTextWindowKeeps()
{
    CadSession session({CadSession::Picking::Immediate, "Drawing1.dwg", Language::English, 1});
    qsizetype lines = 0, bytes = 0;
    QString last;
    session.lineWritten = [&](const std::string &line, bool) {
        ++lines;
        bytes += qsizetype(line.size());
        last = QString::fromStdString(line.substr(0, 40));
    };
    session.type("(progn (setq i 0) (repeat 1000 (princ (strcat \"\\nline \" (itoa (setq i (1+ i)))))) (princ))\r");
    QCOMPARE(lines, qsizetype(autocadmodel::kHistoryLines));
    QCOMPARE(last, u"line 1000"_s);

    lines = bytes = 0;
    // Five megabytes in one round: one request, whose three commands share one budget, raised here
    // for what is tested, the history's bound.
    session.lisp().setStepLimit(10 * autolisp::Machine::kDefaultStepLimit);
    session.lisp().setCommandTime(std::chrono::hours(1));
    session.type("(progn (setq s \"xxxxxxxx\") (repeat 17 (setq s (strcat s s))) (princ))\r"
                 "(progn (repeat 3 (princ s)) (princ))\r(progn (repeat 2 (princ s)) (princ \"\\nend\") (princ))\r");
    QVERIFY2(bytes <= qsizetype(autocadmodel::kHistoryBytes), qPrintable(QString::number(bytes)));
    QCOMPARE(last, u"end"_s);
}

// A routine's -LAYER name lists are matched against every layer of the drawing: that work is its
// command's, so a flood of them ends as any runaway routine does, within the budget, rather than
// holding the host while each list has a budget of its own. Steps alone decide here, not the clock.
void AutoCadModelTest::nameListMatchingIsTheRoutinesWork()
{
    CadSession session({CadSession::Picking::Immediate, "Drawing1.dwg", Language::English, 1});
    session.lisp().setCommandTime(std::chrono::hours(1));
    QStringList lines;
    session.lineWritten = [&lines](const std::string &line, bool) { lines << QString::fromStdString(line); };
    for (int made = 0; made < 1200; made += 100) {
        session.type("(progn (setq i " + std::to_string(made)
                     + ") (repeat 100 (command \"._-LAYER\" \"_Make\""
                       " (strcat \"AAAAAAAAAAAAAAAA\" (itoa (setq i (1+ i)))) \"\")) (princ))\r");
    }
    QVERIFY(!lines.contains(u"; error: evaluation took too long"_s)); // each within its budget
    session.type("(progn (setq n 0) (repeat 100000 (command \"._-LAYER\" \"_Color\" \"1\" \"*A*A*A*A*A*A*B\" \"\")"
                 " (setq n (1+ n))) (princ))\r");
    QVERIFY(lines.contains(u"; error: evaluation took too long"_s));
    session.type("(princ n)\r");
    QVERIFY2(lines.last().toInt() < 1000, qPrintable(lines.last())); // the Lisp alone would run some 60 000
}

// SendCommand (ActiveX) takes a text of several commands, and Enter repeats the last one: each
// command started by one request goes on with the budget the request's first one left, so one
// request cannot hold the host for a budget per Enter. The next request starts afresh.
void AutoCadModelTest::oneRequestHasOneBudget()
{
    CadSession session({CadSession::Picking::Immediate, "Drawing1.dwg", Language::English, 1});
    session.lisp().setCommandTime(std::chrono::hours(1)); // steps decide, not the clock
    QStringList lines;
    session.lineWritten = [&lines](const std::string &line, bool) { lines << QString::fromStdString(line); };
    session.type("(defun c:RUNAWAY () (princ \"ran\") (while t))\rRUNAWAY\r\r\r\r\r");
    QCOMPARE(lines.count(u"ran"_s), 1);
    QCOMPARE(lines.count(u"; error: evaluation took too long"_s), 5);
    session.type("RUNAWAY\r");
    QCOMPARE(lines.count(u"ran"_s), 2);
}

QTEST_GUILESS_MAIN(AutoCadModelTest)
#include "autocadmodel_test.moc"
