#include "insertion.h"

#include "host/hostapplication.h"
#include "insert/insertionprotocol.h"
#include "settings/blocksettings.h"

using namespace insertionprotocol;

InsertOutcome Insert(const QString &drawingPath, HostApplication &host, CurrentBlockSettings &settings,
                     const std::function<void()> &RollupForm)
{
    settings.ReadBlockSettings(drawingPath);
    const BlockSettings values = settings.value();

    if (!host.SetVariable(kConfirmation.toString(), kStartMarker.toString()).ok())
        return InsertOutcome::EndedEarly;
    if (RollupForm)
        RollupForm();

    // From here a failed call is skipped and the next step follows.
    host.SendCommand(kRedraw.toString());
    host.SetVariable(kCommand.toString(), values.Command);
    host.SetVariable(kLayer.toString(), values.Layer);
    host.SetVariable(kColor.toString(), values.Color);
    host.SetVariable(kDrawingPath.toString(), drawingPath);
    host.SetVariable(kScale.toString(), values.Scale);
    host.SetVariable(kExplode.toString(), values.Explode);
    host.SetVariable(kXrefAttach.toString(), values.XrefAttach);
    host.SendCommand(kInsertCommand.toString());

    const HostResult<HostValue> confirmation = host.GetVariable(kConfirmation.toString());
    if (!confirmation.ok() || hostValueText(*confirmation.value) != kDoneMarker)
        return InsertOutcome::NotConfirmed;
    host.SetVariable(kConfirmation.toString(), QString());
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
