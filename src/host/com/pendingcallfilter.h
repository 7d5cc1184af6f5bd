// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the user sees while a call to the host is outstanding on Windows: COM asks the calling thread's
// message filter what to do with messages that arrive meanwhile and with calls the busy host turns
// away. Painting goes on, keyboard and mouse input is held back, and once the call has taken longer
// than the patience a click or key brings up "Please complete the current command." (titled
// "Tessarin", OK only), once at a time; the call keeps waiting. Plain C++ and Win32, no Qt.

#include <ole2.h>
#include <windows.h>

#include <functional>

namespace comhost {

// The reminder rule, apart from COM so that it can be checked on its own.
class PendingInputRule
{
public:
    explicit PendingInputRule(DWORD patienceMs = 300000)
        : m_patienceMs(patienceMs)
    { }

    static bool isUserInput(UINT message);
    // Whether `message`, arriving `elapsedMs` into the call, brings up the reminder now.
    bool shouldRemind(DWORD elapsedMs, UINT message) const
    {
        return !m_reminding && elapsedMs >= m_patienceMs && isUserInput(message);
    }
    void setReminding(bool reminding) { m_reminding = reminding; }
    DWORD patienceMs() const { return m_patienceMs; }

private:
    DWORD m_patienceMs;
    bool m_reminding = false;
};

class PendingCallFilter final : public IMessageFilter
{
public:
    // `remind` shows the reminder and returns when the user has dismissed it; the default is the
    // message box. `retryPatienceMs` bounds the quiet retries of a busy host.
    explicit PendingCallFilter(DWORD patienceMs = 300000, std::function<void()> remind = {},
                               DWORD retryPatienceMs = 30000);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IMessageFilter
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD callType, HTASK caller, DWORD tickCount,
                                               LPINTERFACEINFO interfaceInfo) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD elapsedMs, DWORD rejectType) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD elapsedMs, DWORD pendingType) override;

private:
    LONG m_references = 1;
    PendingInputRule m_rule;
    std::function<void()> m_remind;
    DWORD m_retryPatienceMs;
};

// Registers a filter for the calling thread while it lives, then puts the earlier one back.
class ScopedMessageFilter
{
public:
    explicit ScopedMessageFilter(IMessageFilter *filter);
    ~ScopedMessageFilter();
    ScopedMessageFilter(const ScopedMessageFilter &) = delete;
    ScopedMessageFilter &operator=(const ScopedMessageFilter &) = delete;

private:
    IMessageFilter *m_previous = nullptr;
    bool m_registered = false;
};

} // namespace comhost
