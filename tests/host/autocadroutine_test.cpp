// SPDX-License-Identifier: GPL-3.0-or-later
// The routine shipped for AutoCAD (src/host/autocad/tessarin.lsp) and the program agree on the
// markers, the variables and the commands, and the file is well-formed AutoLISP as far as a reader of
// its parentheses and strings can tell: nobody here can load it into AutoCAD.
#include "insert/insertionprotocol.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace insertionprotocol;

namespace {

QString routineText()
{
    QFile file(QStringLiteral(TESSARIN_SOURCE_DIR "/src/host/autocad/tessarin.lsp"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value the routine gives one of its `tessarin:` names in its table of what both sides agree on.
QString agreed(const QString &routine, const QString &name)
{
    const QRegularExpression setting(u"\\btessarin:%1\\s+\"([^\"]*)\""_s.arg(name));
    return setting.match(routine).captured(1);
}

} // namespace

class AutoCadRoutineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void agreesWithTheProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("program");
        QTest::newRow("start marker") << u"start-marker"_s << kStartMarker.toString();
        QTest::newRow("done marker") << u"done-marker"_s << kDoneMarker.toString();
        QTest::newRow("confirmation") << u"confirmation"_s << kConfirmation.toString();
        QTest::newRow("command") << u"command"_s << kCommand.toString();
        QTest::newRow("layer") << u"layer"_s << kLayer.toString();
        QTest::newRow("colour") << u"colour"_s << kColor.toString();
        QTest::newRow("drawing") << u"drawing"_s << kDrawingPath.toString();
        QTest::newRow("Use Dimscale") << u"dimscale"_s << kScale.toString();
        QTest::newRow("Explode on Insert") << u"explode"_s << kExplode.toString();
        QTest::newRow("Xref Drawing") << u"xref"_s << kXrefAttach.toString();
    }
    void agreesWithTheProgram()
    {
        QFETCH(QString, name);
        QFETCH(QString, program);
        const QString routine = routineText();
        QVERIFY2(!routine.isEmpty(), "the routine's file cannot be read");
        // AutoCAD's variable names know no case; the markers are compared exactly.
        const Qt::CaseSensitivity sensitivity = name.endsWith(u"marker"_s) ? Qt::CaseSensitive : Qt::CaseInsensitive;
        QCOMPARE(agreed(routine, name).compare(program, sensitivity), 0);
    }

    void definesTheCommandsTheProgramSends()
    {
        const QString routine = routineText();
        for (const QStringView command : {kInsertCommand, kInfoCommand}) {
            const QString name = command.chopped(1).toString(); // without its carriage return
            QVERIFY2(routine.contains(u"(defun c:"_s + name + u' ', Qt::CaseInsensitive), qPrintable(name));
        }
    }

    void parenthesesAndStringsClose()
    {
        const QString routine = routineText();
        int depth = 0;
        int line = 1;
        bool inString = false;
        for (qsizetype i = 0; i < routine.size(); ++i) {
            const QChar c = routine[i];
            if (c == u'\n')
                ++line;
            if (inString) {
                if (c == u'\\')
                    ++i;
                else if (c == u'"')
                    inString = false;
                continue;
            }
            if (c == u';') {
                while (i + 1 < routine.size() && routine[i + 1] != u'\n')
                    ++i;
            } else if (c == u'"') {
                inString = true;
            } else if (c == u'(') {
                ++depth;
            } else if (c == u')') {
                QVERIFY2(--depth >= 0, qPrintable(u"a parenthesis closes nothing on line %1"_s.arg(line)));
            }
        }
        QVERIFY2(!inString, "a string is never closed");
        QCOMPARE(depth, 0);
    }
};

QTEST_GUILESS_MAIN(AutoCadRoutineTest)
#include "autocadroutine_test.moc"
