// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace comhost {

class ScopedMessageFilter;

// The pending-call message filter (pendingcallfilter.h), registered for the calling thread while the
// object lives: what the entry point holds, so that COM waits for the host the way the windows need.
class PendingCallsFiltered
{
public:
    PendingCallsFiltered();
    ~PendingCallsFiltered();
    PendingCallsFiltered(const PendingCallsFiltered &) = delete;
    PendingCallsFiltered &operator=(const PendingCallsFiltered &) = delete;

private:
    std::unique_ptr<ScopedMessageFilter> m_registration;
};

} // namespace comhost
