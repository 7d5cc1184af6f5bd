// SPDX-License-Identifier: GPL-3.0-or-later
#include "comapplication.h"

namespace comhost {
namespace {

// Drives a running CAD host through its automation members and turns each outcome into a ComResult
// that holds either a value or the CallOutcome explaining its absence. connect attaches to an
// instance that is already running, and the other methods start from the application pointer it
// obtained. Document-level calls go through activeDocument first, so if the user switches drawings
// between two calls, the second reaches the new drawing. invoke and getObject do the late-bound
// work under the one stored retry policy, and returned VARIANTs are converted here before a caller
// sees them.
template <typename T>
ComResult<T> failed(const CallOutcome &outcome)
{
    return {std::nullopt, outcome};
}

template <typename T>
ComResult<T> succeeded(T value)
{
    return {std::move(value), CallOutcome{}};
}

// A value of a type the caller cannot use.
CallOutcome typeMismatchOutcome()
{
    CallOutcome outcome;
    outcome.result = DISP_E_TYPEMISMATCH;
    return outcome;
}

// The length comes from the BSTR's own prefix, so embedded zero characters survive. A null BSTR,
// which COM treats as an empty string, gives an empty result.
std::wstring textOf(const VARIANT &value)
{
    return value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
}

} // namespace

// Dispatch can refuse an argument by itself, or the host can raise the same code inside an
// exception. Both count, so the second attempt in setVariable covers either route.
bool isTypeMismatch(const CallOutcome &outcome)
{
    return outcome.result == DISP_E_TYPEMISMATCH
        || (outcome.result == DISP_E_EXCEPTION && outcome.hostCode == DISP_E_TYPEMISMATCH);
}

std::unique_ptr<ComApplication> ComApplication::connect(const std::wstring &progId, HRESULT *failure, RetryPolicy retry)
{
    HRESULT ignored = S_OK;
    HRESULT &result = failure ? *failure : ignored;
    CLSID classId{};
    result = CLSIDFromProgID(progId.c_str(), &classId);
    if (FAILED(result))
        return nullptr;
    ComRef<IUnknown> running;
    // Looks only among objects registered as running; it does not start the host.
    result = GetActiveObject(classId, nullptr, running.put());
    if (FAILED(result))
        return nullptr;
    ComRef<IDispatch> application;
    // The queried pointer carries a reference of its own, so it stays valid when `running` is
    // released on return.
    result = running->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(application.put()));
    if (FAILED(result))
        return nullptr;
    return std::unique_ptr<ComApplication>(new ComApplication(std::move(application), retry));
}

ComApplication::ComApplication(ComRef<IDispatch> application, RetryPolicy retry)
    : m_application(std::move(application))
    , m_retry(retry)
{ }

ComResult<std::wstring> ComApplication::caption()
{
    std::vector<Variant> none;
    Variant value;
    const CallOutcome outcome
        = invoke(m_application.get(), L"Caption", DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, &value, m_retry);
    if (!outcome.ok())
        return failed<std::wstring>(outcome);
    if (FAILED(VariantChangeType(value.get(), value.get(), 0, VT_BSTR)))
        return failed<std::wstring>(typeMismatchOutcome());
    return succeeded(textOf(*value.get()));
}

ComResult<long> ComApplication::documentCount()
{
    ComRef<IDispatch> documents;
    CallOutcome outcome = getObject(m_application.get(), L"Documents", documents, m_retry);
    if (!outcome.ok())
        return failed<long>(outcome);
    std::vector<Variant> none;
    Variant value;
    outcome = invoke(documents.get(), L"Count", DISPATCH_PROPERTYGET | DISPATCH_METHOD, none, &value, m_retry);
    if (!outcome.ok())
        return failed<long>(outcome);
    // Converted in place, so a count delivered in another numeric type still ends up in lVal: a
    // VT_I2 of 3 becomes a VT_I4 of 3.
    if (FAILED(VariantChangeType(value.get(), value.get(), 0, VT_I4)))
        return failed<long>(typeMismatchOutcome());
    return succeeded<long>(value.get()->lVal);
}

ComResult<ComDone> ComApplication::open(const std::wstring &drawingPath)
{
    ComRef<IDispatch> documents;
    CallOutcome outcome = getObject(m_application.get(), L"Documents", documents, m_retry);
    if (!outcome.ok())
        return failed<ComDone>(outcome);
    std::vector<Variant> arguments;
    arguments.push_back(Variant::text(drawingPath));
    // Takes whatever Open returns, so that a returned object's reference is released when this
    // method ends.
    Variant ignored;
    outcome = invoke(documents.get(), L"Open", DISPATCH_METHOD, arguments, &ignored, m_retry);
    return outcome.ok() ? succeeded(ComDone{}) : failed<ComDone>(outcome);
}

CallOutcome ComApplication::activeDocument(ComRef<IDispatch> &document)
{
    CallOutcome outcome = getObject(m_application.get(), L"ActiveDocument", document, m_retry);
    outcome.noActiveDocument = !outcome.ok();
    return outcome;
}

ComResult<ComDone> ComApplication::setVariable(const std::wstring &name, const ComValue &value)
{
    ComRef<IDispatch> document;
    CallOutcome outcome = activeDocument(document);
    if (!outcome.ok())
        return failed<ComDone>(outcome);
    // Variant can be moved but not copied, so each attempt is given a fresh one and builds its own
    // argument list. Both attempts use the document fetched above.
    auto send = [&](Variant converted) {
        std::vector<Variant> arguments;
        arguments.push_back(Variant::text(name));
        arguments.push_back(std::move(converted));
        return invoke(document.get(), L"SetVariable", DISPATCH_METHOD, arguments, nullptr, m_retry);
    };
    if (const auto *text = std::get_if<std::wstring>(&value)) {
        outcome = send(Variant::text(*text));
    } else if (const auto *number = std::get_if<std::int16_t>(&value)) {
        // An int16 of 5 goes out as VT_I2 first; if its type is refused, it is sent once more as
        // the real 5.0. Any other failure is reported without a second attempt.
        outcome = send(Variant::int16(*number));
        // The host keeps its USERR variables as reals and refuses a 16-bit number for them.
        if (isTypeMismatch(outcome))
            outcome = send(Variant::real(*number));
    } else {
        outcome = send(Variant::real(std::get<double>(value)));
    }
    return outcome.ok() ? succeeded(ComDone{}) : failed<ComDone>(outcome);
}

ComResult<ComValue> ComApplication::getVariable(const std::wstring &name)
{
    ComRef<IDispatch> document;
    CallOutcome outcome = activeDocument(document);
    if (!outcome.ok())
        return failed<ComValue>(outcome);
    std::vector<Variant> arguments;
    arguments.push_back(Variant::text(name));
    Variant value;
    outcome = invoke(document.get(), L"GetVariable", DISPATCH_METHOD, arguments, &value, m_retry);
    if (!outcome.ok())
        return failed<ComValue>(outcome);
    // ComValue has no 32-bit integer, so types other than these three are read as text: a VT_I4 of
    // 70000 comes back as the string "70000". Single-precision reals are widened to double.
    switch (value.type()) {
    case VT_I2:
        return succeeded<ComValue>(std::int16_t(value.get()->iVal));
    case VT_R8:
        return succeeded<ComValue>(value.get()->dblVal);
    case VT_R4:
        return succeeded<ComValue>(double(value.get()->fltVal));
    default:
        if (FAILED(VariantChangeType(value.get(), value.get(), 0, VT_BSTR)))
            return failed<ComValue>(typeMismatchOutcome());
        return succeeded<ComValue>(textOf(*value.get()));
    }
}

ComResult<ComDone> ComApplication::sendCommand(const std::wstring &text)
{
    ComRef<IDispatch> document;
    CallOutcome outcome = activeDocument(document);
    if (!outcome.ok())
        return failed<ComDone>(outcome);
    std::vector<Variant> arguments;
    // The text is handed over as given, with nothing appended, so any terminator the command needs
    // must already be in it.
    arguments.push_back(Variant::text(text));
    outcome = invoke(document.get(), L"SendCommand", DISPATCH_METHOD, arguments, nullptr, m_retry);
    return outcome.ok() ? succeeded(ComDone{}) : failed<ComDone>(outcome);
}

} // namespace comhost
