// SPDX-License-Identifier: GPL-3.0-or-later
// tessarin: the drawing-library window beside the CAD host.
#include "app/instancechannel.h"
#include "app/programarguments.h"
#include "app/startfolder.h"
#include "app/startup.h"
#include "base/programidentity.h"
#include "browser/folderhistory.h"
#include "browser/positionfile.h"
#include "browser/widgets/mainwindow.h"
#include "browser/widgets/mainwindowservices.h"
#include "host/hostversion.h"
#include "librarycache/cachesetting.h"
#include "librarycache/descriptioncache.h"
#include "librarycache/listingmemory.h"
#include "librarycache/thumbnailcache.h"
#include "platform/policies.h"
#include "platform/windowsystem.h"
#include "widgets/desktopservices.h"
#include "widgets/drawingpreview.h"
#include "widgets/messageboxes.h"
#include "widgets/twips.h"
#ifdef Q_OS_WIN
#include "host/com/comhostconnector.h"
#include "host/com/pendingcalls.h"
#include "platform/win32/win32windows.h"
#else
#include "host/localsockethost.h"
#endif

#include <QApplication>
#include <QScreen>
#include <QTextStream>
#include <QThreadPool>

#include <cstdio>
#include <optional>

namespace {

// --help, --version and a mistaken option are answered on the terminal, before any window (or
// display) is needed; the exit status, or nothing when the program is to start.
std::optional<int> answerOnTheTerminal(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const ProgramArguments parsed = parseProgramArguments(arguments);
    if (!parsed.help && !parsed.version && parsed.error.isEmpty())
        return std::nullopt;
#ifdef Q_OS_WIN
    // A windowed program has no terminal of its own; it writes to the one it was started from.
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
    QTextStream out(parsed.error.isEmpty() ? stdout : stderr);
    if (!parsed.error.isEmpty()) {
        out << "tessarin: " << parsed.error << "\n\n" << programUsage();
        return 2;
    }
    if (parsed.help)
        out << programUsage();
    else
        out << versionText(u"tessarin");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = answerOnTheTerminal(argc, argv))
        return *status;
    QApplication application(argc, argv);
    const ProgramArguments arguments = parseProgramArguments(QCoreApplication::arguments().mid(1));
    QApplication::setApplicationName(kApplicationTitle.toString());
    QApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    const std::unique_ptr<WindowSystem> windowSystem = createWindowSystem();
#ifdef Q_OS_WIN
    // The start-up's look for the host is the one host call made on this thread: COM waits for it
    // under the pending-call filter. The windows' calls have a thread and apartment of their own.
    const comhost::PendingCallsFiltered pendingCalls;
    ComHostConnector connector;
#else
    LocalSocketConnector connector;
#endif

    StartupSteps steps;
    steps.programFolder = QCoreApplication::applicationDirPath();
    steps.connector = &connector;
    steps.hostOptional = arguments.noHost;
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

    // The library cache, unless the user turned it off: thumbnails by the desktop's convention, the
    // side files' descriptions, and the listings of folders on file servers.
    const bool cacheEnabled = libraryCacheEnabled(arguments.noCache);
    const std::shared_ptr<const ThumbnailCache> thumbnails
        = cacheEnabled ? std::make_shared<const ThumbnailCache>() : nullptr;
    if (thumbnails)
        QThreadPool::globalInstance()->start([thumbnails] { thumbnails->prune(); });
    SystemDesktopServices desktop;
    MainWindowServices::Outside outside;
    outside.connector = &connector;
    outside.hostIdentifier = hostIdentifier(*hostVersion);
    outside.desktop = &desktop;
    outside.windowSystem = windowSystem.get();
#ifdef Q_OS_WIN
    outside.hostThreadScope = [] { return std::make_shared<comhost::HostCallApartment>(); };
#endif
    outside.programFolder = steps.programFolder;
    outside.positionFile = positionFilePath();
    outside.thumbnails = thumbnails;
    if (cacheEnabled) {
        outside.descriptionCacheFile = DescriptionCache::defaultFile();
        outside.listings = std::make_shared<const ListingMemory>(ListingMemory::defaultRoot());
    }
    outside.thumbnailSize = DrawingPreview::thumbnailSizeForScreens();
    outside.folderHistoryFile = FolderHistory::defaultSettingsFile();
    MainWindowServices services(std::move(outside));

    // The screen the window opens on (where it stood last time) must hold it whole: if it cannot at
    // the desktop's own scale, every window's layout is made smaller alike.
    const WindowPositionTwips saved = readWindowPosition(positionFilePath());
    const QScreen *screen
        = QGuiApplication::screenAt(QPoint(int(saved.x) / kTwipsPerPixel, int(saved.y) / kTwipsPerPixel));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setLayoutScale(layoutScaleToFit(MainWindow::clientSizeTwips(), screen->availableGeometry()));

    MainWindow window(services);
    window.startUp(startFolder(arguments.startFolderText, Policies::current()));

    // Later instances ask this one to close its windows; closing the main window saves its position.
    InstanceChannel instances;
    QObject::connect(&instances, &InstanceChannel::closeRequested, &application, &QApplication::closeAllWindows);
    instances.listen();

    window.show();
    return application.exec();
}
