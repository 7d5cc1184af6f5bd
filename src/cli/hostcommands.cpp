// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "host/hostversion.h"
#include "host/localsockethost.h"
#ifdef Q_OS_WIN
#include "host/com/comhostconnector.h"

#include <objbase.h>
#endif
#include "insert/hostactions.h"
#include "platform/files.h"
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

namespace {

// Takes "--host-version V" out of the arguments; else reads AutoCAD.Version beside the program.
// Nothing, with the error reported and `status` set, when there is no usable version.
std::optional<double> takeHostVersion(CliContext &context, int *status)
{
    if (context.options.has("--host-version")) {
        const QString text = context.options.value("--host-version");
        bool ok = false;
        const double version = QLocale::c().toDouble(text, &ok);
        if (ok && version > 0)
            return version;
        *status
            = reportCliError(context, QStringLiteral("--host-version takes a positive number, such as 24"), kExitUsage);
        return std::nullopt;
    }
    const QString versionFile = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kVersionFileName));
    const HostVersionRead read = readHostVersion(versionFile);
    if (!read.version) {
        const QString reason = read.error == HostVersionRead::Error::FileMissing
            ? QStringLiteral("no %1; give --host-version").arg(versionFile)
            : read.errorText;
        *status = reportCliError(context, reason, kExitFailure);
    }
    return read.version;
}

#ifdef Q_OS_WIN
// AutoCAD is reached over COM, as the window reaches it; a console program has no window to set up
// COM's apartment for it.
struct PlatformConnector : ComHostConnector
{
    PlatformConnector() { m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~PlatformConnector() override
    {
        if (m_initialised)
            CoUninitialize();
    }
    bool m_initialised = false;
};
#else
using PlatformConnector = LocalSocketConnector;
#endif

// The program's one path to the host, without a window: no host window is brought forward.
struct CliHost
{
    PlatformConnector connector;
    CurrentBlockSettings settings;
    HostActions actions;

    CliHost(CliContext &context, double version)
        : actions(
            connector, nullptr, [this](const QString &drawing) { return settings.readOrCreate(drawing); },
            hostIdentifier(version))
    {
        QObject::connect(&actions, &HostActions::hostNotRunning, [&context, this] {
            reportCliError(context, QStringLiteral("%1 is not running").arg(actions.hostIdentifier()), kExitFailure);
        });
        QObject::connect(&actions, &HostActions::hostProblem,
                         [&context](const QString &text) { reportCliError(context, text, kExitFailure); });
        QObject::connect(&actions, &HostActions::hostNotice,
                         [&context](const QString &text) { context.err << "tessarin-cli: " << text << '\n'; });
    }
};

} // namespace

int runInsert(CliContext &context)
{
    int status = kExitFailure;
    const std::optional<double> version = takeHostVersion(context, &status);
    if (!version)
        return status;
    if (context.arguments.size() != 1)
        return reportUsage(context);
    if (const std::optional<int> problem = reportDrawingProblem(context, context.arguments.first()))
        return *problem;
    const QString drawing = QFileInfo(context.arguments.first()).absoluteFilePath();
    CliHost host(context, *version);
    const std::optional<InsertResult> result = host.actions.insertDrawing(drawing);
    if (!result)
        return kExitFailure;
    switch (result->outcome) {
    case InsertOutcome::Confirmed:
    case InsertOutcome::AwaitingPoint: // the drafter picks the point in AutoCAD
        return kExitSuccess;
    case InsertOutcome::NotConfirmed:
        return reportCliError(context, QStringLiteral("the host's insertion routine did not confirm"), kExitFailure);
    default:
        return kExitFailure; // the problem has been reported
    }
}

int runInfo(CliContext &context)
{
    const bool json = context.options.has("--json");
    const auto answer = [&context, json](const char *outcome, int status) {
        if (json)
            writeJsonLine(context,
                          {{QStringLiteral("type"), QStringLiteral("summary")},
                           {QStringLiteral("answered"), status == kExitSuccess},
                           {QStringLiteral("outcome"), QLatin1String(outcome)}});
        return status;
    };
    int status = kExitFailure;
    const std::optional<double> version = takeHostVersion(context, &status);
    if (!version)
        return status;
    if (!context.arguments.isEmpty())
        return reportUsage(context);
    CliHost host(context, *version);
    const std::optional<InfoOutcome> outcome = host.actions.showInformation();
    if (!outcome)
        return answer("no-host", kExitFailure); // the problem has been reported
    switch (*outcome) {
    case InfoOutcome::Answered:
        if (!json)
            context.out << "the insertion routine answered\n";
        return answer("answered", kExitSuccess);
    case InfoOutcome::RoutineNotLoaded:
        return answer("routine-not-loaded", kExitFailure); // the problem has been reported
    case InfoOutcome::NotAnswered:
        reportCliError(context, QStringLiteral("the host's insertion routine did not confirm"), kExitFailure);
        return answer("not-answered", kExitFailure);
    case InfoOutcome::NotSent:
        break;
    }
    reportCliError(context, QStringLiteral("the host did not take the information command"), kExitFailure);
    return answer("not-sent", kExitFailure);
}
