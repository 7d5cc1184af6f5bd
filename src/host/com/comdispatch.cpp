// SPDX-License-Identifier: GPL-3.0-or-later
#include "comdispatch.h"

#include <algorithm>

namespace comhost {

// Carries out late-bound IDispatch calls: a member name is resolved to an id, the arguments are
// packed in reverse, and the call is made under a retry policy. invoke is the common path, and
// getObject builds on it to fetch an object-valued property. withRetry wraps the name lookup and
// the call separately, so each has the full patience to itself. Failures come back in a
// CallOutcome, which takeException fills with the host's own text and code.
Variant Variant::text(const std::wstring &value)
{
    Variant variant;
    variant.m_value.vt = VT_BSTR;
    variant.m_value.bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return variant;
}

Variant Variant::int16(short value)
{
    Variant variant;
    variant.m_value.vt = VT_I2;
    variant.m_value.iVal = value;
    return variant;
}

Variant Variant::real(double value)
{
    Variant variant;
    variant.m_value.vt = VT_R8;
    variant.m_value.dblVal = value;
    return variant;
}

bool isRejectedByBusyHost(HRESULT result)
{
    return result == RPC_E_CALL_REJECTED || result == RPC_E_SERVERCALL_RETRYLATER;
}

namespace {

// Takes the host's words out of an EXCEPINFO and frees its strings.
void takeException(EXCEPINFO &exception, CallOutcome &outcome)
{
    // A server may postpone filling the strings, so this has to run before any of them is read.
    if (exception.pfnDeferredFillIn)
        exception.pfnDeferredFillIn(&exception);
    if (exception.bstrDescription)
        outcome.hostText.assign(exception.bstrDescription, SysStringLen(exception.bstrDescription));
    // A server reports its error in either scode or wCode, leaving the other zero.
    outcome.hostCode = exception.scode != 0 ? exception.scode : HRESULT(exception.wCode);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    exception = EXCEPINFO{};
}

// Runs `call` again while a busy host turns it away, up to the policy's patience. Wine's COM never
// asks a message filter's RetryRejectedCall, and a filter may not be registered at all, so the
// rejection reaches us and is retried here.
template <typename Call>
HRESULT withRetry(const RetryPolicy &retry, Call call)
{
    // The call runs at least once, even with a patience of 0. With the defaults, a rejection after
    // 29,950 ms still leads to one more pause and attempt.
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        const HRESULT result = call();
        if (!isRejectedByBusyHost(result) || GetTickCount64() - start >= retry.patienceMs)
            return result;
        // Keeps a single pause from exceeding the whole patience: a pause of 100 with a patience
        // of 40 sleeps 40 ms.
        Sleep(std::min<DWORD>(retry.pauseMs, retry.patienceMs));
    }
}

} // namespace

CallOutcome invoke(IDispatch *object, const wchar_t *member, WORD flags, std::vector<Variant> &arguments,
                   Variant *result, const RetryPolicy &retry)
{
    CallOutcome outcome;
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(member);
    outcome.result
        = withRetry(retry, [&] { return object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id); });
    if (FAILED(outcome.result))
        return outcome;

    // For SetVariable(name, value) the array holds value at index 0 and name at index 1. It must
    // not be cleared, as its BSTRs still belong to `arguments`.
    std::vector<VARIANTARG> reversed;
    reversed.reserve(arguments.size());
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        reversed.push_back(*argument->get()); // a shallow copy: `arguments` keeps ownership
    DISPPARAMS parameters{};
    parameters.rgvarg = reversed.empty() ? nullptr : reversed.data();
    parameters.cArgs = static_cast<UINT>(reversed.size());

    outcome.result = withRetry(retry, [&] {
        EXCEPINFO exception{};
        UINT badArgument = 0;
        // Invoke overwrites the result without freeing it, so whatever an earlier attempt left
        // there is released first.
        if (result)
            VariantClear(result->get());
        const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                                          result ? result->get() : nullptr, &exception, &badArgument);
        if (hr == DISP_E_EXCEPTION)
            takeException(exception, outcome);
        return hr;
    });
    return outcome;
}

CallOutcome getObject(IDispatch *object, const wchar_t *member, ComRef<IDispatch> &found, const RetryPolicy &retry)
{
    std::vector<Variant> none;
    Variant value;
    CallOutcome outcome = invoke(object, member, DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, &value, retry);
    if (!outcome.ok())
        return outcome;
    if (value.type() != VT_DISPATCH || value.get()->pdispVal == nullptr) {
        outcome.result = DISP_E_TYPEMISMATCH;
        return outcome;
    }
    // `value` gives up its reference when it is destroyed, so `found` needs one of its own.
    value.get()->pdispVal->AddRef();
    found.reset(value.get()->pdispVal);
    return outcome;
}

} // namespace comhost
