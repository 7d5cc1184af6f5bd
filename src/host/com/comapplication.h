// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The CAD host's application object reached through COM: the running object registered under the host
// identifier ("AutoCAD.Application.24"), called late-bound by member name. One object is one
// connection, made by one event handler and released when it ends. Plain C++ and Win32, no Qt.
// Windows only; the calling thread must be in a single-threaded apartment (CoInitializeEx with
// COINIT_APARTMENTTHREADED, or OleInitialize as a GUI thread has).

#include "host/com/comdispatch.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace comhost {

// A variable's value as the automation interface carries it. The host keeps its USERR variables as
// reals, so a value read back can be a double.
using ComValue = std::variant<std::wstring, std::int16_t, double>;

template <typename T>
struct ComResult
{
    std::optional<T> value;
    CallOutcome failure;

    bool ok() const { return value.has_value(); }
};

struct ComDone
{ };

class ComApplication
{
public:
    // The running application under `progId`, or nothing with the reason in `failure`:
    // MK_E_UNAVAILABLE when the host is installed but not running, CO_E_CLASSSTRING when no such
    // identifier is registered.
    static std::unique_ptr<ComApplication> connect(const std::wstring &progId, HRESULT *failure = nullptr,
                                                   RetryPolicy retry = {});

    ComResult<std::wstring> caption();
    ComResult<long> documentCount();
    ComResult<ComDone> open(const std::wstring &drawingPath);
    // `ActiveDocument` is fetched anew for each of these.
    ComResult<ComDone> setVariable(const std::wstring &name, const ComValue &value);
    ComResult<ComValue> getVariable(const std::wstring &name);
    ComResult<ComDone> sendCommand(const std::wstring &text);

private:
    ComApplication(ComRef<IDispatch> application, RetryPolicy retry);
    CallOutcome activeDocument(ComRef<IDispatch> &document);

    ComRef<IDispatch> m_application;
    RetryPolicy m_retry;
};

// Whether a failed SetVariable refused the value's type, as the host does when a 16-bit number goes
// to a variable that holds a real.
bool isTypeMismatch(const CallOutcome &outcome);

} // namespace comhost
