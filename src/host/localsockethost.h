// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "host/hostapplication.h"

#include <memory>

// The host backend that speaks the local-socket protocol (docs/host-protocol.md) to any host that
// serves it: our stand-in host, or a plug-in inside a CAD program. A missing or refusing listener
// means "not running"; a malformed, oversized or mismatched reply is a failed call, never a crash.
//
// Calls block the calling thread until the host answers. A host that answers Busy is asked again
// after a short pause, quietly, until `busyPatienceMs` has passed.

struct LocalSocketOptions
{
    int connectTimeoutMs = 3000;
    int busyRetryPauseMs = 100;
    int busyPatienceMs = 30000;
    // How long one call waits for its answer before the host counts as gone: the host answers at
    // once, even while the drafter picks a point, so only a host that hangs ever reaches it.
    int callTimeoutMs = 60000;
};

class LocalSocketConnector : public HostConnector
{
public:
    explicit LocalSocketConnector(LocalSocketOptions options = {});

    std::unique_ptr<HostApplication> connect(const QString &hostIdentifier) override;

private:
    LocalSocketOptions m_options;
};
