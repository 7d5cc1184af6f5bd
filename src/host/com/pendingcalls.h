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

// A thread of its own for the calls to the host: a single-threaded apartment, as the host's interfaces
// need, with the pending-call filter registered, so a busy host is asked again quietly as on the
// window's thread. Held by the thread for as long as it makes calls.
class HostCallApartment
{
public:
    HostCallApartment();
    ~HostCallApartment();
    HostCallApartment(const HostCallApartment &) = delete;
    HostCallApartment &operator=(const HostCallApartment &) = delete;

private:
    bool m_initialised = false;
    std::unique_ptr<PendingCallsFiltered> m_filtered;
};

} // namespace comhost
