// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>

#include <memory>
#include <optional>
#include <variant>

// What the program asks of a running CAD host, by the members of its automation interface. One
// object stands for one connection, made by one event handler and dropped when the handler ends; the
// program keeps none between handlers, so a restarted host is reached without restarting the program.
//
// Every call can fail without ending the caller: a failure is a value. Calls block the calling
// thread until the host answers.

// A variable's value: text, a 16-bit whole number or a real; each keeps its type end to end.
using HostValue = std::variant<QString, qint16, double>;

// The failure codes a host answers with, plus the ones the client itself meets on the way.
enum class HostErrorCode {
    NoDocument, // no drawing is open: every document operation fails so
    UnknownVariable,
    TypeMismatch,
    FileNotFound,
    Busy, // the host stayed busy past the client's patience
    BadRequest,
    ConnectionLost, // the host went away, or its answer was malformed or too long
};

struct HostError
{
    HostErrorCode code = HostErrorCode::ConnectionLost;
    QString message;
};

// The outcome of one call: a value, or the failure.
template <typename T>
using HostResult = Result<T, HostError>;

struct Done
{ };
using HostCall = HostResult<Done>;

class HostApplication
{
public:
    virtual ~HostApplication() = default;

    // The application's `Caption`: the title of its main window.
    virtual HostResult<QString> caption() = 0;
    // `Documents` count, and `Documents.Open` with a drawing's full path.
    virtual HostResult<int> documentCount() = 0;
    virtual HostCall openDrawing(const QString &drawingPath) = 0;
    // `ActiveDocument` operations; the active document is looked up anew for every call.
    virtual HostCall setVariable(const QString &name, const HostValue &value) = 0;
    virtual HostResult<HostValue> getVariable(const QString &name) = 0;
    // Returns once the command has run, or as soon as it waits for the user.
    virtual HostCall sendCommand(const QString &text) = 0;
};

// Finds the running host registered under a host identifier ("AutoCAD.Application.24").
class HostConnector
{
public:
    virtual ~HostConnector() = default;
    // Nothing when no such host runs.
    virtual std::unique_ptr<HostApplication> connect(const QString &hostIdentifier) = 0;
};

// A value as text, the way the program compares variables.
QString hostValueText(const HostValue &value);
