// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Late-bound calls on an automation object (IDispatch): members looked up by name at run time, as the
// CAD host's automation interface is meant to be called. Plain C++ and Win32, no Qt, so that it builds
// and is tested with MinGW alone. Windows only; apartment-threaded callers.

#include <oaidl.h>
#include <ole2.h>
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace comhost {

// An owned COM interface pointer, released when it goes.
template <typename Interface>
class ComRef
{
public:
    ComRef() = default;
    explicit ComRef(Interface *adopted)
        : m_pointer(adopted)
    { }
    ComRef(const ComRef &) = delete;
    ComRef &operator=(const ComRef &) = delete;
    ComRef(ComRef &&other) noexcept
        : m_pointer(std::exchange(other.m_pointer, nullptr))
    { }
    ComRef &operator=(ComRef &&other) noexcept
    {
        reset(std::exchange(other.m_pointer, nullptr));
        return *this;
    }
    ~ComRef() { reset(); }

    Interface *get() const { return m_pointer; }
    Interface *operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }
    // For out-parameters: releases what it held first.
    Interface **put()
    {
        reset();
        return &m_pointer;
    }
    void reset(Interface *adopted = nullptr)
    {
        if (m_pointer)
            m_pointer->Release();
        m_pointer = adopted;
    }

private:
    Interface *m_pointer = nullptr;
};

// A VARIANT that clears itself (and so frees its BSTR or releases its object).
class Variant
{
public:
    Variant() { VariantInit(&m_value); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    Variant(Variant &&other) noexcept
    {
        VariantInit(&m_value);
        std::swap(m_value, other.m_value);
    }
    ~Variant() { VariantClear(&m_value); }

    static Variant text(const std::wstring &value);
    static Variant int16(short value);
    static Variant real(double value);

    VARIANT *get() { return &m_value; }
    const VARIANT *get() const { return &m_value; }
    VARTYPE type() const { return m_value.vt; }

private:
    VARIANT m_value;
};

// How a host that turns calls away while it is busy is waited for.
struct RetryPolicy
{
    DWORD pauseMs = 100;
    DWORD patienceMs = 30000;
};

// The outcome of one late-bound call: S_OK, or the failure with, for DISP_E_EXCEPTION, the host's own
// words and the error it raised.
struct CallOutcome
{
    HRESULT result = S_OK;
    std::wstring hostText;
    HRESULT hostCode = S_OK;       // EXCEPINFO's scode, when the host raised one
    bool noActiveDocument = false; // the call never ran: ActiveDocument could not be had

    bool ok() const { return SUCCEEDED(result); }
};

// Calls `member` on `object` with `arguments` in their natural order (they are handed over reversed,
// as IDispatch::Invoke wants them). `flags` is DISPATCH_METHOD or DISPATCH_PROPERTYGET. Calls that a
// busy host rejects (RPC_E_CALL_REJECTED, RPC_E_SERVERCALL_RETRYLATER) are tried again quietly every
// `retry.pauseMs` until `retry.patienceMs` has passed.
CallOutcome invoke(IDispatch *object, const wchar_t *member, WORD flags, std::vector<Variant> &arguments,
                   Variant *result, const RetryPolicy &retry);

// The property `member` of `object` as an automation object (Documents, ActiveDocument).
CallOutcome getObject(IDispatch *object, const wchar_t *member, ComRef<IDispatch> &found, const RetryPolicy &retry);

// Whether a call was turned away by a busy host rather than failing.
bool isRejectedByBusyHost(HRESULT result);

} // namespace comhost
