// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/programarguments.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs one of the programs with no display at all: what it prints must not need one.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run withoutDisplay(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s); // a window would fail at once
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSARIN_BIN_DIR "/") + program, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

} // namespace

class ProgramArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("help");
        QTest::addColumn<bool>("version");
        QTest::addColumn<bool>("noCache");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("error");
        QTest::newRow("nothing") << QStringList{} << false << false << false << QString() << false;
        QTest::newRow("a folder") << QStringList{u"/srv/blocks"_s} << false << false << false << u"/srv/blocks"_s
                                  << false;
        QTest::newRow("a folder in pieces, as the platform passed it")
            << QStringList{u"\"C:/My"_s, u"Blocks\""_s} << false << false << false << u"\"C:/My Blocks\""_s << false;
        QTest::newRow("help") << QStringList{u"--help"_s} << true << false << false << QString() << false;
        QTest::newRow("short forms") << QStringList{u"-h"_s, u"-v"_s} << true << true << false << QString() << false;
        QTest::newRow("no host, then the folder")
            << QStringList{u"--no-host"_s, u"/srv/blocks"_s} << false << false << false << u"/srv/blocks"_s << false;
        QTest::newRow("no cache, then the folder")
            << QStringList{u"--no-cache"_s, u"/srv/blocks"_s} << false << false << true << u"/srv/blocks"_s << false;
        QTest::newRow("a folder named like an option, after --")
            << QStringList{u"--"_s, u"-old blocks"_s, u"--help"_s} << false << false << false << u"-old blocks --help"_s
            << false;
        QTest::newRow("options end at the folder") << QStringList{u"/srv/blocks"_s, u"--help"_s} << false << false
                                                   << false << u"/srv/blocks --help"_s << false;
        QTest::newRow("an unknown option")
            << QStringList{u"--colour"_s} << false << false << false << QString() << true;
    }
    void parsed()
    {
        QFETCH(QStringList, arguments);
        const ProgramArguments parsed = parseProgramArguments(arguments);
        QTEST(parsed.help, "help");
        QTEST(parsed.version, "version");
        QTEST(parsed.noCache, "noCache");
        QTEST(parsed.startFolderText, "folder");
        QTEST(!parsed.error.isEmpty(), "error");
    }

    void noHostIsAnOptionBeforeTheFolder()
    {
        QVERIFY(parseProgramArguments({u"--no-host"_s, u"/srv/blocks"_s}).noHost);
        QVERIFY(!parseProgramArguments({u"/srv/blocks"_s}).noHost);
        const ProgramArguments folder = parseProgramArguments({u"--"_s, u"--no-host"_s});
        QVERIFY(!folder.noHost); // a folder of that name
        QCOMPARE(folder.startFolderText, u"--no-host"_s);
    }

    void helpAndVersionNeedNoDisplay()
    {
        Run run = withoutDisplay(u"tessarin"_s, {u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(u"Usage: tessarin"_s), qPrintable(run.out + run.err));
        run = withoutDisplay(u"tessarin"_s, {u"--version"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(u"tessarin " TESSARIN_VERSION "\n"_s), qPrintable(run.out));
        QVERIFY(run.out.contains(u"GPL-3.0-or-later"_s));
        QVERIFY(run.out.contains(u"NO WARRANTY"_s));
        run = withoutDisplay(u"tessarin"_s, {u"--frobnicate"_s});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.startsWith(u"tessarin: unknown option --frobnicate"_s));
        run = withoutDisplay(u"tessarin-hostsim"_s, {u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(u"--journal"_s), qPrintable(run.out + run.err));
        QVERIFY(run.out.contains(u"GPL-3.0-or-later"_s)); // its --version names the host's release
    }
};

QTEST_GUILESS_MAIN(ProgramArgumentsTest)
#include "programarguments_test.moc"
