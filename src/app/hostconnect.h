#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class HostApplication;
class HostConnector;
class WindowSystem;

// The shared steps of every feature that talks to the host: connect (reporting a host that does not
// run), bring the host's window to the front, and find the application window below the program's
// own for the roll-up. User-interface thread.

// The title of the program's task-list window and of message boxes that name no title of their own.
inline constexpr QStringView kApplicationTitle = u"Tessarin";

// The host registered under `hostIdentifier`, or nothing after calling `reportNotRunning` once.
std::unique_ptr<HostApplication> Connect(HostConnector &connector, const QString &hostIdentifier,
                                         const std::function<void()> &reportNotRunning);

// Brings the window titled with the host's caption to the front; a failure is skipped silently.
void ActivateHostWindow(HostApplication &host, WindowSystem &windows);

// The title of the first visible, unowned, titled top-level window that is not titled exactly
// "Tessarin"; empty when none qualifies.
QString NextApplicationWindow(WindowSystem &windows);
