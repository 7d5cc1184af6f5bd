// SPDX-License-Identifier: GPL-3.0-or-later
// tessarin-hostsim: a stand-in CAD host that serves the local-socket host protocol, for demos and
// end-to-end tests.
#include "base/programidentity.h"
#include "host/hostversion.h"
#include "hostsim/hostserver.h"
#include "hostsim/simulatedhost.h"
#include "hostsim/widgets/hostsimwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A stand-in CAD host: serves the Tessarin host protocol for one host identifier, keeps documents and "
        "user variables in memory and carries out the insertion routine. Prints \"ready SOCKET\" once it listens.\n"
        "It shows a window of its own; on a server or in a script without a display, --no-window runs it "
        "without one (and without QT_QPA_PLATFORM)."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("The host version to serve (24 serves AutoCAD.Application.24)."),
                                     QStringLiteral("V"), QStringLiteral("24"));
    const QCommandLineOption journal(
        QStringLiteral("journal"),
        QStringLiteral("Append every request received to FILE, one line each, exactly as received."),
        QStringLiteral("FILE"));
    const QCommandLineOption noDocument(QStringLiteral("no-document"), QStringLiteral("Start with no drawing open."));
    const QCommandLineOption noRoutine(
        QStringLiteral("no-routine"), QStringLiteral("The insertion routine is not loaded: its commands are unknown."));
    const QCommandLineOption routine(QStringLiteral("routine"),
                                     QStringLiteral("Load this AutoLISP routine instead of tessarin.lsp (beside the "
                                                    "program, else in the source tree)."),
                                     QStringLiteral("FILE"));
    const QCommandLineOption pickByUser(
        QStringLiteral("pick-by-user"),
        QStringLiteral("A command waiting for a point waits for \"Pick point\" in the "
                       "window, as for a drafter, instead of the host picking at once."));
    const QCommandLineOption commandDelay(QStringLiteral("command-delay-ms"),
                                          QStringLiteral("Answer each command after N ms."), QStringLiteral("N"),
                                          QStringLiteral("0"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Answer the first N requests Busy."),
                                  QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption noWindow(QStringLiteral("no-window"),
                                      QStringLiteral("Run without a window, and so without a display."));
    const QCommandLineOption language(
        QStringLiteral("language"),
        QStringLiteral("The language of the host's messages: english or german (as a localised AutoCAD)."),
        QStringLiteral("L"), QStringLiteral("english"));
    const QCommandLineOption lispsys(QStringLiteral("lispsys"),
                                     QStringLiteral("AutoCAD's LISPSYS: 1 (the default) runs AutoLISP with Unicode, "
                                                    "0 without (text outside the ANSI code page is lost)."),
                                     QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption secureload(
        QStringLiteral("secureload"),
        QStringLiteral("AutoCAD's SECURELOAD: 0 loads code from any folder, 1 (the default) asks outside "
                       "TRUSTEDPATHS, 2 refuses there. A block's command follows it."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption trustedPaths(
        QStringLiteral("trusted-paths"),
        QStringLiteral("AutoCAD's TRUSTEDPATHS: folders separated by \";\", one ending in \"\\...\" with its "
                       "subfolders."),
        QStringLiteral("PATHS"));
    const QCommandLineOption noBlockCommands(
        QStringLiteral("no-block-commands"),
        QStringLiteral("A seat where Tessarin was installed with block commands turned off (its machine policy)."));
    const QCommandLineOption metric(
        QStringLiteral("metric"),
        QStringLiteral("The drawing is new from AutoCAD's metric template: INSUNITS 4 (millimetres), not 1 (inches)."));
    parser.addOptions({version, journal, noDocument, noRoutine, routine, pickByUser, commandDelay, busy, noWindow,
                       language, lispsys, secureload, trustedPaths, noBlockCommands, metric});

    // Help is printed before a window, or a display, is needed.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.contains(QStringLiteral("-h")) || arguments.contains(QStringLiteral("--help"))
        || arguments.contains(QStringLiteral("-?"))) {
        // --version is the host's release here, so the program's own version and licence head the help.
        QTextStream(stdout) << versionText(u"tessarin-hostsim") << '\n'
                            << parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                         QStringLiteral("tessarin-hostsim"));
        return 0;
    }

    // Without a window, nothing needs the window system: a core application starts without a display.
    const bool windowless = arguments.contains(QStringLiteral("--no-window"));
    const std::unique_ptr<QCoreApplication> application
        = windowless ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarin-hostsim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));
    parser.process(*application);

    QTextStream err(stderr);
    bool versionOk = false;
    const double hostVersion = QLocale::c().toDouble(parser.value(version), &versionOk);
    bool delayOk = false;
    const int delayMs = parser.value(commandDelay).toInt(&delayOk);
    bool busyOk = false;
    const int busyRequests = parser.value(busy).toInt(&busyOk);
    if (!versionOk || !delayOk || delayMs < 0 || !busyOk || busyRequests < 0) {
        err << "tessarin-hostsim: --version, --command-delay-ms and --busy take numbers\n";
        return 2;
    }
    const QString languageName = parser.value(language).toLower();
    const QString lispsysValue = parser.value(lispsys);
    const QString secureloadValue = parser.value(secureload);
    if ((languageName != u"english" && languageName != u"german") || (lispsysValue != u"0" && lispsysValue != u"1")
        || !QStringList{u"0"_s, u"1"_s, u"2"_s}.contains(secureloadValue)) {
        err << "tessarin-hostsim: --language takes english or german, --lispsys 0 or 1, --secureload 0, 1 or 2\n";
        return 2;
    }
    if (windowless && parser.isSet(pickByUser)) {
        err << "tessarin-hostsim: --pick-by-user needs the window: leave out --no-window\n";
        return 2;
    }

    QString routinePath;
    if (!parser.isSet(noRoutine)) {
        const QString besideProgram
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessarin.lsp"));
        routinePath = parser.isSet(routine)    ? parser.value(routine)
            : QFileInfo::exists(besideProgram) ? besideProgram
                                               : QStringLiteral(TESSARIN_ROUTINE_SOURCE);
    }
    SimulatedHost host({parser.isSet(noDocument), routinePath, busyRequests, parser.isSet(pickByUser),
                        languageName == u"german" ? autocadmodel::Language::German : autocadmodel::Language::English,
                        lispsysValue.toInt(), secureloadValue.toInt(), parser.value(trustedPaths),
                        parser.isSet(noBlockCommands), parser.isSet(metric)});
    const QString identifier = hostIdentifier(hostVersion);
    HostServer server(&host, identifier, delayMs);
    if (const Result<> serving = server.start(parser.value(journal)); !serving) {
        err << "tessarin-hostsim: " << serving.error() << '\n';
        return 1;
    }
    std::unique_ptr<HostSimWindow> window;
    if (!windowless) {
        window = std::make_unique<HostSimWindow>(&host, identifier, server.socketPath());
        window->show();
    }

    QTextStream out(stdout);
    out << "ready " << server.socketPath() << Qt::endl;
    return QCoreApplication::exec();
}
