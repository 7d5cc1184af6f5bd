// SPDX-License-Identifier: GPL-3.0-or-later
#include "insertion.h"

#include "base/logging.h"
#include "host/hostapplication.h"
#include "insert/ansipath.h"
#include "insert/insertionprotocol.h"
#include "platform/files.h"
#include "settings/blocksettings.h"

using namespace insertionprotocol;

namespace {

// A failed step of the hand-over is skipped and the next one follows; the log keeps what the user is
// not told.
void skipIfFailed(const HostCall &call, QStringView step)
{
    if (!call.ok())
        qCWarning(lcHost).noquote() << "skipped" << step.trimmed() << "-" << call.error().message;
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

// The path as AutoLISP in the host can read it: as it stands where the host's AutoLISP has Unicode or
// the path fits the ANSI code page; else its short form; nothing when there is none.
std::optional<QString> readablePath(const QString &drawingPath, HostApplication &host)
{
    const QString path = files::nativePath(drawingPath);
    if (ansipath::fits(path))
        return path;
    // LISPSYS is there from AutoCAD 2021 on; before, AutoLISP never had Unicode.
    const HostResult<HostValue> lispsys = host.getVariable(QStringLiteral("LISPSYS"));
    if (lispsys.ok() && hostValueText(*lispsys) != u"0")
        return path;
    if (const QString shortPath = ansipath::shortForm(drawingPath); !shortPath.isEmpty())
        return files::nativePath(shortPath);
    return std::nullopt;
}

// Whether a TessarinIn is under way in the host (CMDNAMES names the commands under way, AutoLISP
// commands among them). A host that cannot say is taken to run one: nothing is sent over a wait.
bool routineUnderWay(HostApplication &host)
{
    const HostResult<HostValue> names = host.getVariable(QStringLiteral("CMDNAMES"));
    if (!names)
        return true;
    return hostValueText(*names).split(u'\'').contains(kInsertCommand.trimmed(), Qt::CaseInsensitive);
}

// The hand-over proper, once nothing stands in its way.
InsertResult handOver(const QString &drawingPath, HostApplication &host, const BlockSettings &values,
                      const std::function<void()> &handingOver)
{
    const std::optional<QString> handedPath = readablePath(drawingPath, host);
    if (!handedPath) {
        qCInfo(lcHost) << "nothing inserted: AutoLISP without Unicode cannot read the path";
        return {InsertOutcome::PathNotReadable, files::nativePath(drawingPath)};
    }

    if (const HostCall started = host.setVariable(kConfirmation.toString(), kStartMarker.toString()); !started.ok()) {
        qCInfo(lcHost).noquote() << "nothing inserted:" << started.error().message;
        return {outcomeOfFailure(started.error()), started.error().message};
    }
    if (handingOver)
        handingOver();

    // From here a failed call is skipped and the next step follows.
    skipIfFailed(host.sendCommand(kRedraw.toString()), kRedraw);
    skipIfFailed(host.setVariable(kCommand.toString(), values.command), kCommand);
    skipIfFailed(host.setVariable(kLayer.toString(), values.layer), kLayer);
    skipIfFailed(host.setVariable(kColor.toString(), values.color), kColor);
    skipIfFailed(host.setVariable(kDrawingPath.toString(), *handedPath), kDrawingPath);
    skipIfFailed(host.setVariable(kScale.toString(), double(values.scale)), kScale);
    skipIfFailed(host.setVariable(kExplode.toString(), double(values.explode)), kExplode);
    skipIfFailed(host.setVariable(kXrefAttach.toString(), double(values.xrefAttach)), kXrefAttach);
    skipIfFailed(host.sendCommand(kInsertCommand.toString()), kInsertCommand);

    const HostResult<HostValue> confirmation = host.getVariable(kConfirmation.toString());
    if (!confirmation.ok())
        return {outcomeOfFailure(confirmation.error()), confirmation.error().message};
    const QString answer = hostValueText(*confirmation);
    if (answer == kDoneMarker) {
        skipIfFailed(host.setVariable(kConfirmation.toString(), QString()), kConfirmation);
        return {InsertOutcome::Confirmed, {}};
    }
    if (answer == kRunningMarker)
        return {InsertOutcome::AwaitingPoint, {}};
    if (answer == kCancelledMarker)
        return {InsertOutcome::Cancelled, {}};
    if (answer.startsWith(kCancelledMarker) && QStringView(answer).mid(kCancelledMarker.size()).startsWith(u": "))
        return {InsertOutcome::Cancelled, answer.mid(kCancelledMarker.size() + 2)}; // a change the drawing keeps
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

} // namespace

InsertResult handOverDrawing(const QString &drawingPath, HostApplication &host, const SettingsReader &readSettings,
                             const std::function<void()> &handingOver)
{
    const Result<BlockSettings> read = readSettings(drawingPath);
    if (!read) {
        qCInfo(lcHost).noquote() << "nothing inserted:" << read.error();
        return {InsertOutcome::SettingsUnreadable, read.error()};
    }
    const BlockSettings &values = *read;

    bool staleRunCleared = false;
    if (const HostResult<HostValue> before = host.getVariable(kConfirmation.toString());
        before.ok() && hostValueText(*before) == kRunningMarker) {
        if (routineUnderWay(host)) {
            qCInfo(lcHost) << "nothing inserted: the last insertion still waits for its point";
            return {InsertOutcome::StillWaiting, {}, false};
        }
        qCInfo(lcHost) << "the last insertion's routine stopped without answering: its marker is cleared";
        staleRunCleared = true;
    }
    InsertResult result = handOver(drawingPath, host, values, handingOver);
    result.staleRunCleared = staleRunCleared;
    return result;
}

QString insertionNotice(const InsertResult &result)
{
    if (!result.staleRunCleared)
        return {};
    return QStringLiteral("The last insertion had stopped in AutoCAD without answering Tessarin; nothing of it "
                          "was waiting any more, so this drawing was handed over afresh.");
}

QString insertionProblem(const InsertResult &result, const QString &drawingPath)
{
    switch (result.outcome) {
    case InsertOutcome::Confirmed:
    case InsertOutcome::AwaitingPoint:
    case InsertOutcome::NotConfirmed:
        return {};
    case InsertOutcome::Cancelled:
        if (result.detail.isEmpty())
            return {};
        return QStringLiteral("The insertion of %1 was cancelled in AutoCAD, after it had changed the drawing:\n%2")
            .arg(files::fileNameOf(drawingPath), result.detail);
    case InsertOutcome::StillWaiting:
        return QStringLiteral("AutoCAD still waits for the insertion point of the last drawing. Pick the point, or "
                              "press Escape in AutoCAD, then try again.");
    case InsertOutcome::SettingsUnreadable:
        return QStringLiteral("The block settings of %1 cannot be read, so it was not inserted:\n%2")
            .arg(files::fileNameOf(drawingPath), result.detail);
    case InsertOutcome::PathNotReadable:
        return QStringLiteral("AutoCAD's AutoLISP reads only the characters of the system's code page here (LISPSYS "
                              "0, or AutoCAD before 2021), and the path of %1 holds others:\n%2\n\nRename the "
                              "drawing or its folder, or set LISPSYS to 1 in AutoCAD and restart it.")
            .arg(files::fileNameOf(drawingPath), result.detail);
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
    if (!host.setVariable(kConfirmation.toString(), kStartMarker.toString()).ok())
        return InfoOutcome::NotSent;
    if (minimize)
        minimize();
    const bool sent = host.sendCommand(kInfoCommand.toString()).ok();
    if (restore)
        restore();
    if (!sent)
        return InfoOutcome::NotSent;
    const HostResult<HostValue> answer = host.getVariable(kConfirmation.toString());
    if (!answer.ok())
        return InfoOutcome::NotSent;
    const QString text = hostValueText(*answer);
    if (text == kDoneMarker) {
        skipIfFailed(host.setVariable(kConfirmation.toString(), QString()), kConfirmation);
        return InfoOutcome::Answered;
    }
    return text == kStartMarker ? InfoOutcome::RoutineNotLoaded : InfoOutcome::NotAnswered;
}
