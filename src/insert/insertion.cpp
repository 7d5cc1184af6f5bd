// SPDX-License-Identifier: GPL-3.0-or-later
#include "insertion.h"

#include "host/hostapplication.h"
#include "insert/insertionprotocol.h"
#include "platform/files.h"
#include "platform/logging.h"
#include "settings/blocksettings.h"

using namespace insertionprotocol;

namespace {

// A failed step of the hand-over is skipped and the next one follows; the log keeps what the user is
// not told.
void skipIfFailed(const HostCall &call, QStringView step)
{
    if (!call.ok())
        qCWarning(lcHost).noquote() << "skipped" << step.trimmed() << "-" << call.error.message;
}

// The outcome when the host failed a call we could not go on without.
InsertOutcome outcomeOfFailure(const HostError &error)
{
    switch (error.code) {
    case HostErrorCode::NoDocument:
        return InsertOutcome::NoDocument;
    case HostErrorCode::Busy:
        return InsertOutcome::HostBusy;
    case HostErrorCode::ConnectionLost:
        return InsertOutcome::HostGone;
    default:
        return InsertOutcome::NotConfirmed;
    }
}

} // namespace

InsertResult insertDrawing(const QString &drawingPath, HostApplication &host, CurrentBlockSettings &settings,
                           const std::function<void()> &rollUp)
{
    settings.ReadBlockSettings(drawingPath);
    const BlockSettings values = settings.value();

    if (const HostCall started = host.SetVariable(kConfirmation.toString(), kStartMarker.toString()); !started.ok()) {
        qCInfo(lcHost).noquote() << "nothing inserted:" << started.error.message;
        return {outcomeOfFailure(started.error), started.error.message};
    }
    if (rollUp)
        rollUp();

    // From here a failed call is skipped and the next step follows.
    skipIfFailed(host.SendCommand(kRedraw.toString()), kRedraw);
    skipIfFailed(host.SetVariable(kCommand.toString(), values.Command), kCommand);
    skipIfFailed(host.SetVariable(kLayer.toString(), values.Layer), kLayer);
    skipIfFailed(host.SetVariable(kColor.toString(), values.Color), kColor);
    skipIfFailed(host.SetVariable(kDrawingPath.toString(), files::nativePath(drawingPath)), kDrawingPath);
    skipIfFailed(host.SetVariable(kScale.toString(), double(values.Scale)), kScale);
    skipIfFailed(host.SetVariable(kExplode.toString(), double(values.Explode)), kExplode);
    skipIfFailed(host.SetVariable(kXrefAttach.toString(), double(values.XrefAttach)), kXrefAttach);
    skipIfFailed(host.SendCommand(kInsertCommand.toString()), kInsertCommand);

    const HostResult<HostValue> confirmation = host.GetVariable(kConfirmation.toString());
    if (!confirmation.ok())
        return {outcomeOfFailure(confirmation.error), confirmation.error.message};
    const QString answer = hostValueText(*confirmation.value);
    if (answer == kDoneMarker) {
        skipIfFailed(host.SetVariable(kConfirmation.toString(), QString()), kConfirmation);
        return {InsertOutcome::Confirmed, {}};
    }
    if (answer == kRunningMarker)
        return {InsertOutcome::AwaitingPoint, {}};
    if (answer == kStartMarker) {
        qCInfo(lcHost) << "the insertion routine never started";
        return {InsertOutcome::RoutineNotLoaded, {}};
    }
    if (answer.startsWith(kFailedMarker)) {
        const QString message = answer.mid(kFailedMarker.size()).remove(0, 2); // after ": "
        qCInfo(lcHost).noquote() << "the insertion routine failed:" << message;
        return {InsertOutcome::RoutineFailed, message};
    }
    qCInfo(lcHost) << "the insertion routine did not confirm";
    return {InsertOutcome::NotConfirmed, {}};
}

QString insertionProblem(const InsertResult &result, const QString &drawingPath)
{
    switch (result.outcome) {
    case InsertOutcome::Confirmed:
    case InsertOutcome::AwaitingPoint:
    case InsertOutcome::NotConfirmed:
        return {};
    case InsertOutcome::RoutineNotLoaded:
        return routineNotLoadedProblem();
    case InsertOutcome::RoutineFailed:
        return QStringLiteral("AutoCAD could not insert %1:\n%2").arg(files::fileNameOf(drawingPath), result.detail);
    case InsertOutcome::NoDocument:
        return QStringLiteral("AutoCAD has no drawing open. Open or start a drawing in AutoCAD (the Start tab is "
                              "none) and try again.");
    case InsertOutcome::HostBusy:
        return QStringLiteral("AutoCAD is busy: close the dialog box open in AutoCAD, or finish its command, and "
                              "try again.");
    case InsertOutcome::HostGone:
        return QStringLiteral("AutoCAD stopped answering while the drawing was handed over. Start AutoCAD and try "
                              "again.");
    }
    return {};
}

QString routineNotLoadedProblem()
{
    return QStringLiteral(
        "AutoCAD does not know Tessarin's commands: its insertion routine is not loaded in this drawing.\n\n"
        "Tessarin's installer has AutoCAD 2021 and later load it in every drawing (the Tessarin.bundle folder in "
        "%ProgramData%\\Autodesk\\ApplicationPlugins). Without it, load tessarin.lsp from Tessarin's program "
        "folder with APPLOAD (its Startup Suite loads it in every drawing), or ask your CAD manager.");
}

InfoOutcome sendInfoCommand(HostApplication &host, const std::function<void()> &minimize,
                            const std::function<void()> &restore)
{
    if (!host.SetVariable(kConfirmation.toString(), kStartMarker.toString()).ok())
        return InfoOutcome::NotSent;
    if (minimize)
        minimize();
    const bool sent = host.SendCommand(kInfoCommand.toString()).ok();
    if (restore)
        restore();
    if (!sent)
        return InfoOutcome::NotSent;
    const HostResult<HostValue> answer = host.GetVariable(kConfirmation.toString());
    if (!answer.ok())
        return InfoOutcome::NotSent;
    const QString text = hostValueText(*answer.value);
    if (text == kDoneMarker) {
        skipIfFailed(host.SetVariable(kConfirmation.toString(), QString()), kConfirmation);
        return InfoOutcome::Answered;
    }
    return text == kStartMarker ? InfoOutcome::RoutineNotLoaded : InfoOutcome::NotAnswered;
}
