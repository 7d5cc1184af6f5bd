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

} // namespace

InsertOutcome Insert(const QString &drawingPath, HostApplication &host, CurrentBlockSettings &settings,
                     const std::function<void()> &RollupForm)
{
    settings.ReadBlockSettings(drawingPath);
    const BlockSettings values = settings.value();

    if (const HostCall started = host.SetVariable(kConfirmation.toString(), kStartMarker.toString()); !started.ok()) {
        qCInfo(lcHost).noquote() << "nothing inserted:" << started.error.message;
        return InsertOutcome::EndedEarly;
    }
    if (RollupForm)
        RollupForm();

    // From here a failed call is skipped and the next step follows.
    skipIfFailed(host.SendCommand(kRedraw.toString()), kRedraw);
    skipIfFailed(host.SetVariable(kCommand.toString(), values.Command), kCommand);
    skipIfFailed(host.SetVariable(kLayer.toString(), values.Layer), kLayer);
    skipIfFailed(host.SetVariable(kColor.toString(), values.Color), kColor);
    skipIfFailed(host.SetVariable(kDrawingPath.toString(), files::nativePath(drawingPath)), kDrawingPath);
    skipIfFailed(host.SetVariable(kScale.toString(), values.Scale), kScale);
    skipIfFailed(host.SetVariable(kExplode.toString(), values.Explode), kExplode);
    skipIfFailed(host.SetVariable(kXrefAttach.toString(), values.XrefAttach), kXrefAttach);
    skipIfFailed(host.SendCommand(kInsertCommand.toString()), kInsertCommand);

    const HostResult<HostValue> confirmation = host.GetVariable(kConfirmation.toString());
    if (!confirmation.ok() || hostValueText(*confirmation.value) != kDoneMarker) {
        qCInfo(lcHost) << "the insertion routine did not confirm";
        return InsertOutcome::NotConfirmed;
    }
    skipIfFailed(host.SetVariable(kConfirmation.toString(), QString()), kConfirmation);
    return InsertOutcome::Confirmed;
}

bool sendInfoCommand(HostApplication &host, const std::function<void()> &minimize, const std::function<void()> &restore)
{
    if (minimize)
        minimize();
    const bool sent = host.SendCommand(kInfoCommand.toString()).ok();
    if (restore)
        restore();
    return sent;
}
