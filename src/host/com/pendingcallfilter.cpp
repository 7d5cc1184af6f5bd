// SPDX-License-Identifier: GPL-3.0-or-later
#include "pendingcallfilter.h"

#include "host/com/pendingcalls.h"

namespace comhost {
namespace {

// Keeps a COM apartment responsive while an outgoing call is pending, and reminds the user when
// they click or type meanwhile. COM calls the filter: RetryRejectedCall decides whether a rejected
// call is repeated, and MessagePending looks at waiting input. ScopedMessageFilter installs a
// filter and restores the earlier one, and PendingCallsFiltered ties a PendingCallFilter to its
// own lifetime. Registration belongs to a thread, so both must be created and destroyed on the
// same one.
constexpr DWORD kRetryPauseMs = 100;
constexpr DWORD kCancelCall = static_cast<DWORD>(-1);

void showReminder()
{
    MessageBoxW(nullptr, L"Please complete the current command.", L"Tessarin", MB_OK | MB_TOPMOST | MB_TASKMODAL);
}

} // namespace

// Presses alone count, in the client area or on the window frame; releases and mouse movement do
// not.
bool PendingInputRule::isUserInput(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return true;
    default:
        return false;
    }
}

PendingCallFilter::PendingCallFilter(DWORD patienceMs, std::function<void()> remind, DWORD retryPatienceMs)
    : m_rule(patienceMs)
    , m_remind(remind ? std::move(remind) : std::function<void()>(showReminder))
    , m_retryPatienceMs(retryPatienceMs)
{ }

HRESULT STDMETHODCALLTYPE PendingCallFilter::QueryInterface(REFIID iid, void **object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMessageFilter)) {
        *object = static_cast<IMessageFilter *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE PendingCallFilter::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE PendingCallFilter::Release()
{
    // The count is kept in a local because the members are gone after the delete.
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

DWORD STDMETHODCALLTYPE PendingCallFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO)
{
    return SERVERCALL_ISHANDLED;
}

// With a patience of 5000, a rejection at 4900 ms is retried after 100 ms and one at 5000 ms
// cancels the call.
DWORD STDMETHODCALLTYPE PendingCallFilter::RetryRejectedCall(HTASK, DWORD elapsedMs, DWORD rejectType)
{
    // A busy host is asked again shortly, quietly; a host that refuses outright is not.
    if (rejectType == SERVERCALL_RETRYLATER && elapsedMs < m_retryPatienceMs)
        return kRetryPauseMs;
    return kCancelCall;
}

DWORD STDMETHODCALLTYPE PendingCallFilter::MessagePending(HTASK, DWORD elapsedMs, DWORD)
{
    MSG message{};
    if (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE) && m_rule.shouldRemind(elapsedMs, message.message)) {
        // The click or key that asked is used up by the reminder, not passed on afterwards.
        PeekMessageW(&message, message.hwnd, message.message, message.message, PM_REMOVE);
        m_rule.setReminding(true);
        m_remind();
        m_rule.setReminding(false);
    }
    // Painting goes on; keyboard and mouse input is not dispatched while the call is outstanding.
    return PENDINGMSG_WAITDEFPROCESS;
}

ScopedMessageFilter::ScopedMessageFilter(IMessageFilter *filter)
{
    m_registered = SUCCEEDED(CoRegisterMessageFilter(filter, &m_previous));
}

ScopedMessageFilter::~ScopedMessageFilter()
{
    if (!m_registered)
        return;
    // Reinstalling the earlier filter hands ours back with a reference to release. Nested
    // registrations must therefore end in reverse order.
    IMessageFilter *ours = nullptr;
    CoRegisterMessageFilter(m_previous, &ours);
    if (ours)
        ours->Release();
    if (m_previous)
        m_previous->Release();
}

PendingCallsFiltered::PendingCallsFiltered()
{
    auto *filter = new PendingCallFilter();
    m_registration = std::make_unique<ScopedMessageFilter>(filter);
    filter->Release(); // the registration holds it from here on
}

PendingCallsFiltered::~PendingCallsFiltered() = default;

HostCallApartment::HostCallApartment()
    : m_initialised(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
    , m_filtered(std::make_unique<PendingCallsFiltered>())
{ }

HostCallApartment::~HostCallApartment()
{
    m_filtered.reset(); // the filter goes before the apartment it was registered in
    if (m_initialised)
        CoUninitialize();
}

} // namespace comhost
