// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup.h"

#include "host/hostapplication.h"

#include "testdir.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Answers for one identifier only and records what was asked.
class FakeConnector : public HostConnector
{
public:
    QString running;
    QStringList *steps = nullptr;

    std::unique_ptr<HostApplication> connect(const QString &hostIdentifier) override
    {
        if (steps)
            *steps << u"connect "_s + hostIdentifier;
        if (hostIdentifier != running)
            return nullptr;
        return std::unique_ptr<HostApplication>(new NoCalls);
    }

private:
    struct NoCalls : HostApplication
    {
        HostResult<QString> caption() override { return failure(HostError{}); }
        HostResult<int> documentCount() override { return failure(HostError{}); }
        HostCall openDrawing(const QString &) override { return failure(HostError{}); }
        HostCall setVariable(const QString &, const HostValue &) override { return failure(HostError{}); }
        HostResult<HostValue> getVariable(const QString &) override { return failure(HostError{}); }
        HostCall sendCommand(const QString &) override { return failure(HostError{}); }
    };
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startup_data()
    {
        QTest::addColumn<QByteArray>("versionFile"); // empty: no file at all
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("proceeds");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("hostOptional"); // --no-host
        QTest::newRow("host running") << QByteArray("15\r\nmore lines\r\n") << u"AutoCAD.Application.15"_s << true
                                      << QStringList{u"previous instance"_s, u"connect AutoCAD.Application.15"_s}
                                      << false;
        QTest::newRow("host not running") << QByteArray("15\r\n") << QString() << false
                                          << QStringList{u"previous instance"_s, u"connect AutoCAD.Application.15"_s,
                                                         u"not running: Start AutoCAD version 15 and try again."_s}
                                          << false;
        QTest::newRow("decimal version") << QByteArray("24.3") << QString() << false
                                         << QStringList{u"previous instance"_s, u"connect AutoCAD.Application.24.3"_s,
                                                        u"not running: Start AutoCAD version 24.3 and try again."_s}
                                         << false;
        QTest::newRow("no version file") << QByteArray() << u"AutoCAD.Application.15"_s << false
                                         << QStringList{u"version file: Can't find AutoCAD Version!"_s} << false;
        QTest::newRow("host not running, --no-host: the window opens, nothing asked of the host")
            << QByteArray("15\r\n") << QString() << true << QStringList{u"previous instance"_s} << true;
        QTest::newRow("--no-host still needs the version file")
            << QByteArray() << QString() << false << QStringList{u"version file: Can't find AutoCAD Version!"_s}
            << true;
    }
    void startup()
    {
        QFETCH(QByteArray, versionFile);
        QFETCH(QString, running);
        TestDir program;
        if (!versionFile.isEmpty())
            program.write(u"AutoCAD.Version"_s, versionFile);
        QStringList steps;
        FakeConnector connector;
        connector.running = running;
        connector.steps = &steps;
        StartupSteps startup;
        startup.programFolder = program.path();
        startup.connector = &connector;
        startup.showVersionFileProblem = [&](const QString &text) { steps << u"version file: "_s + text; };
        startup.showHostNotRunning = [&](const QString &text) { steps << u"not running: "_s + text; };
        startup.closePreviousInstance = [&] { steps << u"previous instance"_s; };
        QFETCH(bool, hostOptional);
        startup.hostOptional = hostOptional;
        QTEST(runStartup(startup).has_value(), "proceeds");
        QTEST(steps, "steps");
    }

    void versionFileThatIsNotANumberNamesTheFile()
    {
        TestDir program;
        const QString path = program.write(u"AutoCAD.Version"_s, "\r\n24\r\n");
        QStringList steps;
        FakeConnector connector;
        connector.steps = &steps;
        QString shown;
        StartupSteps startup;
        startup.programFolder = program.path();
        startup.connector = &connector;
        startup.showVersionFileProblem = [&](const QString &text) { shown = text; };
        QVERIFY(!runStartup(startup));
        QVERIFY(shown.contains(path));
        QVERIFY(steps.isEmpty()); // nothing was asked of any host
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "startup_test.moc"
