// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/hostapplication.h"

// The host backend of the Windows build: the program's host interface over the COM application object
// (host/com/comapplication.h). Calls block the user-interface thread, as COM calls do; the pending-call
// message filter that the program registers at start-up keeps the windows painted meanwhile.
class ComHostConnector : public HostConnector
{
public:
    std::unique_ptr<HostApplication> connect(const QString &hostIdentifier) override;
};
