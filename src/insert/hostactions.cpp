// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostactions.h"

#include "base/logging.h"
#include "host/hostapplication.h"
#include "platform/files.h"
#include "platform/windowsystem.h"

HostActions::HostActions(HostConnector &connector, WindowSystem *windows, SettingsReader readSettings,
                         QString hostIdentifier, QObject *parent)
    : QObject(parent)
    , m_connector(connector)
    , m_windows(windows)
    , m_readSettings(std::move(readSettings))
    , m_hostIdentifier(std::move(hostIdentifier))
{ }

std::unique_ptr<HostApplication> HostActions::connectToHost()
{
    std::unique_ptr<HostApplication> host = m_connector.connect(m_hostIdentifier);
    if (!host)
        Q_EMIT hostNotRunning();
    return host;
}

void HostActions::activateHostWindow(HostApplication &host)
{
    if (!m_windows)
        return;
    const HostResult<QString> caption = host.caption();
    if (caption.ok() && !caption->isEmpty())
        m_windows->activateWindowByTitle(*caption);
}

QStringList presentDrawings(const QStringList &drawingPaths, QStringList &gone)
{
    QStringList present;
    for (const QString &drawing : drawingPaths)
        (files::fileExists(drawing) ? present : gone) << drawing;
    return present;
}

QStringList HostActions::takePresent(const QStringList &drawingPaths)
{
    QStringList gone;
    const QStringList present = presentDrawings(drawingPaths, gone);
    for (const QString &drawing : std::as_const(gone)) {
        Q_EMIT hostProblem(drawingGoneMessage(drawing));
        Q_EMIT drawingGone(drawing);
    }
    return present;
}

std::optional<InsertResult> HostActions::insertDrawing(const QString &drawingPath)
{
    if (takePresent({drawingPath}).isEmpty())
        return std::nullopt;
    const std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return std::nullopt;
    activateHostWindow(*host);
    const InsertResult result = handOverDrawing(drawingPath, *host, m_readSettings, [this] { Q_EMIT handingOver(); });
    if (const QString problem = ::insertionProblem(result, drawingPath); !problem.isEmpty())
        Q_EMIT hostProblem(problem);
    else if (const QString notice = insertionNotice(result); !notice.isEmpty())
        Q_EMIT hostNotice(notice);
    return result;
}

bool HostActions::openDrawings(const QStringList &drawingPaths)
{
    // As for an insertion: a drawing gone since it was shown is named, never asked of the host.
    const QStringList present = takePresent(drawingPaths);
    if (present.isEmpty())
        return false;
    const std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return false;
    Q_EMIT handingOver();
    activateHostWindow(*host);
    // A drawing the host cannot open is passed over, as every failing step after the connect is.
    for (const QString &drawing : std::as_const(present)) {
        if (const HostCall opened = host->openDrawing(files::nativePath(drawing)); !opened)
            qCWarning(lcHost).noquote() << "not opened:" << drawing << "-" << opened.error().message;
    }
    return true;
}

std::optional<InfoOutcome> HostActions::showInformation()
{
    const std::unique_ptr<HostApplication> host = connectToHost();
    if (!host)
        return std::nullopt;
    const InfoOutcome outcome = sendInfoCommand(
        *host, [this] { Q_EMIT minimizeRequested(); }, [this] { Q_EMIT restoreRequested(); });
    if (outcome == InfoOutcome::RoutineNotLoaded)
        Q_EMIT hostProblem(routineNotLoadedProblem());
    return outcome;
}
