// tessarin: the drawing-library window beside the CAD host.
#include "app/instancechannel.h"
#include "app/startfolder.h"
#include "app/startup.h"
#include "browser/mainwindow.h"
#include "browser/positionfile.h"
#include "dwg/previewloader.h"
#include "host/hostversion.h"
#include "insert/hostactions.h"
#include "platform/desktopservices.h"
#include "platform/programidentity.h"
#include "platform/windowsystem.h"
#include "settings/blocksettings.h"
#include "ui/messageboxes.h"
#ifdef Q_OS_WIN
#include "host/com/comhostconnector.h"
#include "host/com/pendingcalls.h"
#include "platform/win32/win32windows.h"
#else
#include "host/localsockethost.h"
#include "ui/pendingcallwaiter.h"
#endif

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(kApplicationTitle.toString());
    QApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    const std::unique_ptr<WindowSystem> windowSystem = createWindowSystem();
#ifdef Q_OS_WIN
    // COM itself waits for the host; its message filter keeps the windows painted, holds input back
    // and reminds the user after a long wait.
    const comhost::PendingCallsFiltered pendingCalls;
    ComHostConnector connector;
#else
    auto waiter = std::make_shared<PendingCallWaiter>();
    LocalSocketOptions hostOptions;
    hostOptions.waiter = waiter;
    LocalSocketConnector connector(hostOptions);
#endif

    StartupSteps steps;
    steps.programFolder = QCoreApplication::applicationDirPath();
    steps.connector = &connector;
    steps.showVersionFileProblem = [](const QString &text) { messageboxes::versionFileProblem(text)->exec(); };
    steps.showHostNotRunning = [](const QString &text) { messageboxes::startupHostNotRunning(text)->exec(); };
    steps.closePreviousInstance = [&windowSystem] {
        windowSystem->activateWindowByTitle(kApplicationTitle.toString());
        InstanceChannel::closePreviousInstance();
#ifdef Q_OS_WIN
        // Windows of an earlier instance that does not listen on the channel (an older release) are
        // titled exactly with the application title; they are asked to close as Windows asks.
        win32windows::closeWindowsTitled(kApplicationTitle.toString().toStdWString());
#endif
    };
    const std::optional<double> hostVersion = runStartup(steps);
    if (!hostVersion)
        return 1;

    PreviewLoader previewLoader;
    CurrentBlockSettings blockSettings;
    SystemDesktopServices desktop;
    HostActions hostActions(connector, windowSystem.get(), blockSettings, hostIdentifier(*hostVersion));
    MainWindowContext context;
    context.previewLoader = &previewLoader;
    context.blockSettings = &blockSettings;
    context.hostActions = &hostActions;
    context.windowSystem = windowSystem.get();
    context.desktop = &desktop;
    context.programFolder = steps.programFolder;
    context.positionFile = positionFilePath();

    MainWindow window(context);
    window.startUp(startFolderFromCommandLine(QCoreApplication::arguments().mid(1).join(QLatin1Char(' '))));

    // Later instances ask this one to close its windows; closing the main window saves its position.
    InstanceChannel instances;
    QObject::connect(&instances, &InstanceChannel::closeRequested, &application, &QApplication::closeAllWindows);
    instances.listen();

    window.show();
    return application.exec();
}
