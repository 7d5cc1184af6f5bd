// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/instancechannel.h"
#include "browser/positionfile.h"

#include "hostsimprocess.h"
#include "testdir.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

// Two real instances of the program against the stand-in host: the second asks the first to close,
// and the first saves its position on the way out.
class PreviousInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondInstanceClosesTheFirst()
    {
        HostSimProcess hostsim;
        QVERIFY(hostsim.start());
        TestDir program;
        const QString tessarin = program.path(u"tessarin"_s);
        QVERIFY(QFile::copy(QStringLiteral(TESSARIN_BIN_DIR "/tessarin"), tessarin));
        program.write(u"AutoCAD.Version"_s, "24\n");
        program.make({u"tmp/"_s, u"library/"_s});

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"TMPDIR"_s, program.path(u"tmp"_s));
        QProcess first;
        QProcess second;
        for (QProcess *process : {&first, &second}) {
            process->setProcessEnvironment(environment);
            process->setProcessChannelMode(QProcess::ForwardedChannels);
        }
        const auto stop = qScopeGuard([&] {
            for (QProcess *process : {&first, &second}) {
                process->kill();
                process->waitForFinished(5000);
            }
        });

        first.start(tessarin, {program.path(u"library"_s)});
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(InstanceChannel::defaultSocketPath()), 20000);
        // The position goes to the user's private runtime folder (the host's, here), never to the
        // temporary folder that everyone shares.
        const QString positionFile = positionFilePath();
        QVERIFY(positionFile.startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")));
        QVERIFY(!QFile::exists(positionFile));

        second.start(tessarin, {program.path(u"library"_s)});
        QVERIFY(second.waitForStarted(10000));
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QFile saved(positionFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), QByteArray("[Display]\r\nX=0\r\nY=0\r\n"));
        QCOMPARE(program.entries(u"tmp"_s), QStringList());
        QCOMPARE(second.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(PreviousInstanceTest)
#include "previousinstance_test.moc"
