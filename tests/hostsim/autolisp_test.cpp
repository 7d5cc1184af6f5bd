// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host's AutoLISP: the rules the routine shipped for AutoCAD depends on, and AutoCAD's
// words when something fails.
#include "autolisp/machine.h"
#include "autolisp/printer.h"
#include "autolisp/reader.h"

#include <QFile>
#include <QSet>
#include <QTest>

#include <chrono>
#include <limits>

using namespace autolisp;

namespace {

// AutoCAD reduced to its text window and a few variables.
class TextWindow : public AutoCad
{
public:
    std::string printedText;
    Value getVariable(const std::string &name) override { return name == "DIMSCALE" ? makeReal(48) : nullptr; }
    std::optional<std::string> setVariable(const std::string &name, const Value &) override
    {
        return "AutoCAD variable setting rejected: \"" + name + "\"";
    }
    std::optional<std::string> commandInput(const Value &) override { return std::nullopt; }
    void cancelCommand() override { }
    bool commandActive() override { return false; }
    std::optional<std::string> getKeyword(const std::string &, const std::string &) override { return std::string(); }
    std::string cancelledMessage() override { return "Function cancelled"; }
    std::optional<std::string> findFile(const std::string &) override { return std::nullopt; }
    Value registryValue(const std::string &, const std::string &) override { return nullptr; }
    Value tableSearch(const std::string &, const std::string &) override { return nullptr; }
    Value tableObjectName(const std::string &, const std::string &) override { return nullptr; }
    Value lastEntity() override { return nullptr; }
    Value entityData(std::int32_t) override { return nullptr; }
    std::optional<std::string> modifyEntity(const Value &) override { return std::nullopt; }
    void print(const std::string &text) override { printedText += text; }
};

// Tests of the step budget give the clock room, so a slow or busy machine ends a command where the
// steps say and nowhere else; the clock's own limit has a test of its own.
constexpr std::chrono::hours kStepsDecide{1};

// Loads `source` and prints the last value as prin1 would, or the error AutoCAD shows.
QByteArray outcomeOf(const QByteArray &source, long long stepLimit = 0)
{
    TextWindow window;
    Machine machine(window);
    machine.setCommandTime(kStepsDecide);
    if (stepLimit)
        machine.setStepLimit(stepLimit);
    machine.load("(setq %result nil)");
    const std::string wrapped = "(setq %result (progn " + source.toStdString() + "))";
    if (!machine.load(wrapped)) {
        const size_t error = window.printedText.rfind("; error: ");
        return QByteArray::fromStdString(error == std::string::npos ? window.printedText
                                                                    : window.printedText.substr(error));
    }
    return QByteArray::fromStdString(printed(machine.valueOf("%RESULT"), true));
}

QString routineText()
{
    QFile file(QStringLiteral(TESSARIN_SOURCE_DIR "/src/host/autocad/tessarin.lsp"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void row(const char *name, const char *source, const char *outcome)
{
    QTest::newRow(name) << QByteArray(source) << QByteArray(outcome);
}

} // namespace

class AutoLispTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluates_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("result");
        row("integers stay integers", "(+ 1 2)", "3");
        row("a real makes a real", "(+ 1 2.5)", "3.5");
        row("integer division", "(/ 7 2)", "3");
        row("32-bit integers wrap", "(+ 2147483647 1)", "-2147483648");
        row("fix truncates", "(fix 1.9)", "1");
        row("atoi reads the leading number", "(atoi \"7 White\")", "7");
        row("atoi of text without one", "(atoi \"Burnt Umber\")", "0");
        row("itoa", "(itoa 142)", "\"142\"");
        row("strcat", "(strcat \"Door\" \"=\" \"C:\\\\D.dwg\")", "\"Door=C:\\\\D.dwg\"");
        row("strcase", "(strcase \"Function cancelled\")", "\"FUNCTION CANCELLED\"");
        row("vl-filename-base", "(vl-filename-base \"C:\\\\Blocks\\\\Porte d'entrée.dwg\")", "\"Porte d'entrée\"");
        row("mapcar with a quoted lambda", "(mapcar '(lambda (x) (* x x)) '(1 2 3))", "(1 4 9)");
        row("foreach", "(setq s 0) (foreach n '(1 2 3) (setq s (+ s n))) s", "6");
        row("eval of read", "(eval (read \"(+ 1 1)\"))", "2");
        row("cond", "(cond ((= 1 2) 'a) (t 'b))", "B");
        row("dotted pair", "(cdr (assoc 2 '((1 . \"a\") (2 . \"b\"))))", "\"b\"");
        row("text and nil differ", "(/= \"\" nil)", "T");
        row("wcmatch alternatives", "(wcmatch \"FUNCTION CANCELLED\" \"*CANCEL*,*QUIT*\")", "T");
        row("wcmatch letters and digits", "(wcmatch \"ab1\" \"@@#\")", "T");
        row("wcmatch negated", "(wcmatch \"ab\" \"~ab\")", "nil");
        row("wcmatch class", "(wcmatch \"B2\" \"[A-C][~0-1]\")", "T");
        row("vl-string-translate", "(vl-string-translate \",=\" \"__\" \"D=90, B\")", "\"D_90_ B\"");
        row("vl-string-trim", "(vl-string-trim \" \\t\" \"\\t (a) \")", "\"(a)\"");
        row("subst replaces the pair", "(subst '(70 . 0) '(70 . 5) '((2 . \"A\") (70 . 5)))", "((2 . \"A\") (70 . 0))");
        row("logand and ~", "(logand 7 (~ 5))", "2");
        row("getvar", "(getvar \"dimscale\")", "48.0");
        row("unbound is nil", "nothing-here", "nil");
        row("vl-catch-all-apply, no error", "(vl-catch-all-apply '+ '(1 2))", "3");
        row("vl-catch-all-apply, an error caught and *error* not called",
            "(defun *error* (m) (princ \"handler\")) (setq e (vl-catch-all-apply '/ '(1 0)))"
            " (list (vl-catch-all-error-p e) (vl-catch-all-error-message e) (type e))",
            "(T \"divide by zero\" VL-CATCH-ALL-APPLY-ERROR)");
        row("vl-catch-all-apply, what the caught call bound is unbound",
            "(setq x 1) (defun f (x) (setq x 2) (/ 1 0)) (vl-catch-all-apply 'f '(5)) x", "1");
        row("vl-catch-all-apply after runaway recursion, and the code goes on",
            "(defun r (n) (r n)) (vl-catch-all-error-message (vl-catch-all-apply 'r '(1)))",
            "\"internal stack limit reached\"");
        row("vl-catch-all-apply after the budget, and the code goes on",
            "(setq e (vl-catch-all-apply '(lambda () (while t)) nil)) (strcat \"after: \" (vl-catch-all-error-message "
            "e))",
            "\"after: evaluation took too long\"");
    }
    void evaluates()
    {
        QFETCH(QByteArray, source);
        QTEST(outcomeOf(source), "result");
    }

    void failsInAutoCadsWords_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("error");
        row("no such function", "(door \"x\")", "; error: no function definition: DOOR");
        row("text where a number goes", "(+ \"a\" 1)", "; error: bad argument type: numberp: \"a\"");
        row("a number where text goes", "(strcat 1)", "; error: bad argument type: stringp 1");
        row("car of a number", "(car 1)", "; error: bad argument type: consp 1");
        row("divide by zero", "(/ 1 0)", "; error: divide by zero");
        row("too few arguments", "(defun f (a b) a) (f 1)", "; error: too few arguments");
        row("too many arguments", "(defun f (a) a) (f 1 2)", "; error: too many arguments");
        row("a string called", "(setq command \"x\") (command \"LINE\")", "; error: bad function: \"x\"");
        row("a variable refused", "(setvar \"cmdecho\" 0)", "; error: AutoCAD variable setting rejected: \"CMDECHO\"");
        row("an open list", "(defun f ()", "; error: malformed list on input");
        row("an open string", "(princ \"x)", "; error: malformed string on input");
    }
    void failsInAutoCadsWords()
    {
        QFETCH(QByteArray, source);
        QTEST(outcomeOf(source), "error");
    }

    // One namespace and dynamic scope: a function sees its caller's locals, and a local named after
    // a built-in hides it until the call ends.
    void localsAreDynamicAndShadowBuiltIns()
    {
        QCOMPARE(outcomeOf("(defun inner () x) (defun outer (/ x) (setq x 5) (inner)) (list (outer) x)"), "(5 nil)");
        QCOMPARE(outcomeOf("(defun f (/ strcat) (setq strcat \"s\") (strcat \"a\")) (f)"),
                 "; error: bad function: \"s\"");
        QCOMPARE(outcomeOf("(defun f (/ strcat) (setq strcat \"s\")) (f) (strcat \"a\" \"b\")"), "\"ab\"");
    }

    // *error* runs where the error happened, with the failing function's locals still bound, and the
    // locals are restored afterwards.
    void errorHandlerSeesTheLocals()
    {
        TextWindow window;
        Machine machine(window);
        machine.load("(defun f (/ *error* saved) (setq saved \"kept\")"
                     "  (defun *error* (m) (setq seen (strcat saved \": \" m))) (car 1))");
        QVERIFY(!machine.runCommandFunction("F"));
        QCOMPARE(printed(machine.valueOf("SEEN"), false), "kept: bad argument type: consp 1");
        QCOMPARE(machine.valueOf("SAVED"), Value());
        QCOMPARE(machine.valueOf("*ERROR*"), Value());
    }

    void loadStopsAtAParenthesisTooMany()
    {
        TextWindow window;
        Machine machine(window);
        std::string error;
        QVERIFY(!machine.load("(setq a 1)) (setq b 2)", &error));
        QCOMPARE(error, std::string("extra right paren on input"));
        QCOMPARE(printed(machine.valueOf("A"), true), std::string("1")); // what came before keeps its effect
        QCOMPARE(machine.valueOf("B"), Value());
    }

    // A routine that never ends, recurses without end or grows without end stops with an error, within
    // the host's own budget, instead of taking the host down. Every row runs with the real budget.
    void runawayRoutinesStop_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("error");
        const char *tooLong = "; error: evaluation took too long";
        row("a loop without end", "(while t)", tooLong);
        row("a loop with an empty body", "(repeat 2147483647)", tooLong);
        row("nested loops", "(repeat 2147483647 (repeat 2147483647))", tooLong);
        row("a symbol bound to itself, applied", "(setq a 'a) (apply a nil)", tooLong);
        row("recursion without end", "(defun r (n) (r n)) (r 1)", "; error: internal stack limit reached");
        row("recursion through apply", "(defun r () (apply 'r nil)) (r)", "; error: internal stack limit reached");
        row("a list doubled thirty times", "(setq l '(1)) (repeat 30 (setq l (append l l)))", tooLong);
        row("a string doubled thirty times", "(setq s \"xxxxxxxx\") (repeat 30 (setq s (strcat s s)))",
            "; error: insufficient string space");
        row("a list printed past the string space",
            "(setq l '(\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\")) (repeat 15 (setq l (append l l)))"
            " (vl-princ-to-string l)",
            "; error: insufficient string space");
        row("a wildcard that backtracks for ever",
            "(setq s \"aaaaaaaa\") (repeat 13 (setq s (strcat s s)))" // 64 KiB of "a"
            " (wcmatch s (strcat \"*\" (substr s 1 32768) \"b\"))",
            tooLong);
        row("a wildcard of many classes",
            "(setq s \"aaaaaaaa\") (repeat 13 (setq s (strcat s s))) (setq p \"[a-z][a-z][a-z][a-z]\")"
            " (repeat 13 (setq p (strcat p p))) (wcmatch s (strcat \"*\" p \"b\"))",
            tooLong);
        row("equal on long lists in a loop",
            "(setq l '(1)) (repeat 17 (setq l (append l l))) (setq m (append l nil)) (repeat 100000 (equal l m))",
            tooLong);
        // Two lists forty levels deep that share their sub-lists: comparing them walks 2^40 cells. The
        // work is charged as the comparison goes, so each stops within the budget.
        const std::string shared = "(setq a '(1) b '(1)) (repeat 40 (setq a (list a a) b (list b b))) ";
        for (const auto &[name, call] :
             {std::pair{"equal on lists that share their sub-lists", "(equal a b)"},
              std::pair{"member of such a list", "(member a (list b))"},
              std::pair{"assoc of such a list", "(assoc a (list (list b)))"},
              std::pair{"subst in such a list", "(subst 1 a (list b))"}, std::pair{"= on such lists", "(= a b)"},
              std::pair{"/= on such lists", "(/= a b)"}}) {
            QTest::newRow(name) << QByteArray::fromStdString(shared + call) << QByteArray(tooLong);
        }
        row("read of a megabyte of quotes",
            "(setq s \"'a \") (repeat 18 (setq s (strcat s s))) (read (strcat \"(\" s \")\"))", tooLong);
    }
    void runawayRoutinesStop()
    {
        QFETCH(QByteArray, source);
        const std::int64_t before = liveValueBytes();
        QTEST(outcomeOf(source), "error");
        QCOMPARE(liveValueBytes(), before); // what the failed command made is let go of, and counted so
    }

    // The budget is the command's, not each top-level form's: four loops that each stay inside it
    // still end the load.
    void theBudgetIsTheCommands()
    {
        TextWindow window;
        Machine machine(window);
        machine.setCommandTime(kStepsDecide);
        const std::string loop = "(setq i 0) (while (< i 100000) (setq i (1+ i)))";
        QVERIFY(machine.load(loop));
        QVERIFY(!machine.load(loop + loop + loop + loop));
        QVERIFY(window.printedText.ends_with("; error: evaluation took too long"));
        QVERIFY(machine.load(loop)); // the next command starts afresh
    }

    // What values take is bounded across commands too: lists kept in variables, command after
    // command, end in AutoCAD's words once what may be kept is spent. The command that would keep more
    // takes back what it set, and the next command runs, making as much as any command may, whatever
    // the others keep.
    void memoryKeptAcrossCommandsIsBounded()
    {
        TextWindow window;
        Machine machine(window);
        machine.setCommandTime(kStepsDecide);
        const std::int64_t before = liveValueBytes();
        int refused = -1;
        for (int command = 0; command < 100 && refused < 0; ++command) {
            const std::string keep = "(setq l" + std::to_string(command) + " '(1)) (repeat 16 (setq l"
                + std::to_string(command) + " (append l" + std::to_string(command) + " l" + std::to_string(command)
                + ")))";
            if (!machine.load(keep))
                refused = command;
        }
        QVERIFY(refused > 0);
        QVERIFY(window.printedText.ends_with("; error: insufficient node space"));
        QVERIFY(liveValueBytes() - before <= Machine::kMaxKeptBytes);
        QCOMPARE(machine.valueOf("L" + std::to_string(refused)), Value()); // taken back
        QVERIFY(machine.valueOf("L" + std::to_string(refused - 1)));       // what was kept within bounds stays
        QVERIFY(machine.load("(setq x 1)"));
        QVERIFY(machine.load("(setq tmp '(1)) (repeat 16 (setq tmp (append tmp tmp))) (setq tmp nil)"));
    }

    // *error* still runs when nesting is what ran out: it gets room to nest a little of its own.
    void theErrorHandlerRunsAfterRunawayRecursion()
    {
        TextWindow window;
        Machine machine(window);
        QVERIFY(!machine.load("(defun *error* (m) (princ (strcat \"caught: \" m))) (defun f (n) (f (1+ n))) (f 0)"));
        QCOMPARE(window.printedText, "caught: internal stack limit reached");
        QVERIFY(machine.load("(defun g (n) (if (> n 0) (g (1- n)) 'done)) (g 50)")); // the next command nests as before
    }

    // *error* still runs when the budget is what ran out, so a routine can restore what it changed.
    void theErrorHandlerRunsWhenTheBudgetIsSpent()
    {
        TextWindow window;
        Machine machine(window);
        QVERIFY(!machine.load("(defun *error* (m) (princ (strcat \"caught: \" m))) (while t)"));
        QCOMPARE(window.printedText, "caught: evaluation took too long");
    }

    // Whatever the steps weigh, the clock ends a command too, and *error* still gets its say.
    void theClockEndsACommand()
    {
        TextWindow window;
        Machine machine(window);
        machine.setStepLimit(std::numeric_limits<long long>::max() / 2);
        machine.setCommandTime(std::chrono::milliseconds(20));
        QVERIFY(!machine.load("(defun *error* (m) (princ (strcat \"caught: \" m))) (while t)"));
        QCOMPARE(window.printedText, "caught: evaluation took too long");
        QVERIFY(machine.load("(setq x 1)"));
    }

    // Values of every kind are let go of without recursing once a level: a chain of fifty thousand
    // functions, each quoting the one before, and a list nested as deep.
    void deepValuesAreFreedWithoutRecursion()
    {
        TextWindow window;
        Machine machine(window);
        machine.setCommandTime(kStepsDecide);
        QVERIFY(machine.load("(setq f nil)"));
        for (int command = 0; command < 5; ++command) // within each command's budget
            QVERIFY(machine.load("(repeat 10000 (setq f (eval (list 'lambda nil (list 'quote f)))))"));
        QVERIFY(machine.load("(setq f nil)"));
        QCOMPARE(outcomeOf("(setq l nil) (repeat 50000 (setq l (list l))) (setq l nil)"), "nil");
    }

    // Searches and matches that a naive loop makes quadratic answer in linear time, within the budget.
    void longSearchesAnswer_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("result");
        const QByteArray half = "(setq s \"aaaaaaaa\") (repeat 16 (setq s (strcat s s))) "; // 512 KiB of "a"
        QTest::newRow("vl-string-search, found at the end")
            << QByteArray(half + "(vl-string-search (strcat (substr s 1 262144) \"b\") (strcat s \"b\"))")
            << QByteArray("262144");
        QTest::newRow("vl-string-search, not found")
            << QByteArray(half + "(vl-string-search (strcat s \"b\") s)") << QByteArray("nil");
        row("vl-string-search from a place", "(vl-string-search \"ab\" \"abcab\" 1)", "3");
        row("nth far past the end", "(nth 2000000000 '(1 2))", "nil"); // the cells walked, not the index
        row("vl-string-search of nothing", "(vl-string-search \"\" \"abc\")", "0");
        QTest::newRow("wcmatch, many stars")
            << QByteArray(half + "(wcmatch s \"*a*a*a*a*a*a*a*a\")") << QByteArray("T");
    }
    void longSearchesAnswer()
    {
        QFETCH(QByteArray, source);
        QTEST(outcomeOf(source), "result");
    }

    // The routine shipped for AutoCAD: no local, argument or loop variable carries the name of a
    // function AutoCAD documents (or one of the model's own), which would hide the function while it
    // is bound (a local named `command` once broke every insertion). *error* is the exception: a
    // routine binds its own handler as a local on purpose.
    void shippedRoutineShadowsNoBuiltIn()
    {
        const std::string routine = routineText().toStdString();
        QVERIFY2(!routine.empty(), "the routine's file cannot be read");
        QFile list(QStringLiteral(TESSARIN_SOURCE_DIR "/tests/hostsim/autolisp-functions.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
        QSet<QString> documented;
        while (!list.atEnd()) {
            const QString name = QString::fromUtf8(list.readLine()).trimmed().toUpper();
            if (!name.isEmpty() && !name.startsWith(u'#'))
                documented.insert(name);
        }
        QVERIFY(documented.contains(QStringLiteral("COMMAND")));
        TextWindow window;
        Machine fresh(window);
        const auto hidesAFunction = [&](const Value &name) {
            const QString upper = QString::fromStdString(name->text);
            return name->text != "*ERROR*"
                && (documented.contains(upper) || upper.startsWith(QStringLiteral("VLA-"))
                    || isA(fresh.valueOf(name->text), Type::Subr));
        };
        int bindings = 0;
        // Every (defun NAME (ARGS / LOCALS) ...), (lambda (ARGS / LOCALS) ...) and (foreach NAME ...)
        // anywhere in a form.
        std::vector<Value> pending;
        Reader reader(fresh, routine);
        for (Value form; reader.next(form);)
            pending.push_back(form);
        while (!pending.empty()) {
            const Value form = pending.back();
            pending.pop_back();
            if (!isA(form, Type::List))
                continue;
            const std::vector<Value> parts = listItems(form);
            std::vector<Value> bound;
            const std::string head = isA(parts.front(), Type::Symbol) ? parts.front()->text : std::string();
            if (head == "DEFUN" && parts.size() > 2)
                bound = listItems(parts[2]);
            else if (head == "LAMBDA" && parts.size() > 1)
                bound = listItems(parts[1]);
            else if (head == "FOREACH" && parts.size() > 1)
                bound = {parts[1]};
            for (const Value &name : bound) {
                if (!isA(name, Type::Symbol) || name->text == "/")
                    continue; // between the arguments and the locals
                ++bindings;
                QVERIFY2(!hidesAFunction(name),
                         qPrintable(QStringLiteral("%1 (in %2) hides a function")
                                        .arg(QString::fromStdString(name->text), QString::fromStdString(head))));
            }
            pending.insert(pending.end(), parts.begin(), parts.end());
        }
        QVERIFY(bindings > 20);
    }
};

QTEST_GUILESS_MAIN(AutoLispTest)
#include "autolisp_test.moc"
