// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host as a program: on a server or in a script it runs without a display.
#include "host/hostapplication.h"
#include "host/localsockethost.h"

#include "hostsimprocess.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class HostSimProgramTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesWithoutADisplay()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({}, HostSimProcess::Display::None));
        LocalSocketConnector connector;
        const std::unique_ptr<HostApplication> host = connector.connect(u"AutoCAD.Application.24"_s);
        QVERIFY(host);
        const HostResult<int> documents = host->documentCount();
        QVERIFY(documents.ok());
        QCOMPARE(*documents, 1);
    }

    void theJournalMarksWhatTheDrafterIsNotShown_data()
    {
        QTest::addColumn<int>("cmdecho");
        QTest::newRow("CMDECHO 0: a routine's prompts hidden") << 0;
        QTest::newRow("CMDECHO 1: shown") << 1;
    }
    // What the drafter sees of a routine's commands depends on CMDECHO; its own messages always show.
    void theJournalMarksWhatTheDrafterIsNotShown()
    {
        QFETCH(int, cmdecho);
        HostSimProcess hostsim;
        QVERIFY(hostsim.start({}, HostSimProcess::Display::None));
        LocalSocketConnector connector;
        const std::unique_ptr<HostApplication> host = connector.connect(u"AutoCAD.Application.24"_s);
        QVERIFY(host);
        QVERIFY(host->sendCommand(u"(progn (setvar \"CMDECHO\" %1) (command \"._-LAYER\" \"_Make\" \"A\" \"\") "
                                  u"(princ \"\\nmade\") (princ))\r"_s.arg(cmdecho))
                    .ok());
        const QString prompt = u"Enter name for new layer (becomes the current layer) <0>: A"_s;
        QTRY_VERIFY(hostsim.commandLine().contains(u"made"_s));
        QVERIFY(hostsim.commandLine().contains(prompt));
        QCOMPARE(hostsim.commandLine(HostSimProcess::Lines::Shown).contains(prompt), cmdecho == 1);
        QVERIFY(hostsim.commandLine(HostSimProcess::Lines::Shown).contains(u"made"_s));
    }

    void withoutADisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said"); // on standard output, else on the error stream
        QTest::newRow("help says how") << QStringList{u"--help"_s} << 0 << u"--no-window"_s;
        QTest::newRow("a pick needs the window")
            << QStringList{u"--no-window"_s, u"--pick-by-user"_s} << 2
            << u"tessarin-hostsim: --pick-by-user needs the window: leave out --no-window\n"_s;
    }
    void withoutADisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(QLatin1String(variable));
        QProcess hostsim;
        hostsim.setProcessEnvironment(environment);
        hostsim.start(QStringLiteral(TESSARIN_BIN_DIR "/tessarin-hostsim"), arguments);
        QVERIFY(hostsim.waitForFinished(30000));
        QCOMPARE(hostsim.exitCode(), exitCode);
        if (exitCode == 0)
            QVERIFY(QString::fromUtf8(hostsim.readAllStandardOutput()).contains(said));
        else
            QCOMPARE(QString::fromUtf8(hostsim.readAllStandardError()), said);
    }
};

QTEST_GUILESS_MAIN(HostSimProgramTest)
#include "hostsimprogram_test.moc"
