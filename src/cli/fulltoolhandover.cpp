// SPDX-License-Identifier: GPL-3.0-or-later
// tessarin-cli's commands that draw pictures or reach the host: each hands the whole command line, as
// it came, to tessarin-cli-full beside this program, which runs them. Only that program loads Qt's
// image and network libraries, so that this one starts in less than half the time (see src/CMakeLists.txt).
#include "clicommand.h"

#include "platform/files.h"

#include <QCoreApplication>
#include <QTextStream>

#ifdef Q_OS_WIN
#include <QProcess>
#else
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

namespace {

int runInFullTool(CliContext &context)
{
#ifdef Q_OS_WIN
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tessarin-cli-full.exe");
#else
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/tessarin-cli-full");
#endif
    context.out.flush();
    context.err.flush();
#ifdef Q_OS_WIN
    // Windows has no exec: the full tool runs on this console, with these streams, and its exit status
    // is this one's.
    QProcess full;
    full.setProcessChannelMode(QProcess::ForwardedChannels);
    full.setInputChannelMode(QProcess::ForwardedInputChannel);
    full.start(program, QCoreApplication::arguments().mid(1));
    if (full.waitForFinished(-1) && full.exitStatus() == QProcess::NormalExit)
        return full.exitCode();
    const QString problem = full.errorString();
#else
    // This process becomes the full tool: the same arguments, streams, signals and exit status.
    execv(QFile::encodeName(program).constData(), context.argv);
    const QString problem = QString::fromLocal8Bit(std::strerror(errno));
#endif
    return reportCliError(context, QStringLiteral("cannot run %1: %2").arg(files::nativePath(program), problem),
                          kExitFailure);
}

} // namespace

int runPreview(CliContext &context)
{
    return runInFullTool(context);
}

int runInsert(CliContext &context)
{
    return runInFullTool(context);
}

int runInfo(CliContext &context)
{
    return runInFullTool(context);
}

int runCacheWarm(CliContext &context)
{
    return runInFullTool(context);
}

int runCacheClear(CliContext &context)
{
    return runInFullTool(context);
}

int runCatalog(CliContext &context)
{
    return runInFullTool(context);
}
