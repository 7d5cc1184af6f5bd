#include "hostconnect.h"

#include "host/hostapplication.h"
#include "platform/windowsystem.h"

std::unique_ptr<HostApplication> Connect(HostConnector &connector, const QString &hostIdentifier,
                                         const std::function<void()> &reportNotRunning)
{
    std::unique_ptr<HostApplication> host = connector.connect(hostIdentifier);
    if (!host && reportNotRunning)
        reportNotRunning();
    return host;
}

void ActivateHostWindow(HostApplication &host, WindowSystem &windows)
{
    const HostResult<QString> caption = host.Caption();
    if (caption.ok())
        windows.activateWindowByTitle(*caption.value);
}

QString NextApplicationWindow(WindowSystem &windows)
{
    return windows.nextApplicationWindowTitle(kApplicationTitle.toString());
}
