// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The values of the stand-in host's AutoLISP: nil, integers (32 bits, as AutoLISP's), reals, strings
// (UTF-8), symbols, lists, built-in and user functions, entity names and the errors
// vl-catch-all-apply caught. Values are immutable and
// shared; nil is the null pointer. Plain C++ without Qt, so the Windows test server links it too.
namespace autolisp {

class Machine;
struct Object;
struct Function;
using Value = std::shared_ptr<const Object>;
using Arguments = std::vector<Value>;
// A built-in gets its arguments evaluated, or as written for a special form (quote, setq, if, ...).
using Builtin = std::function<Value(Machine &, const Arguments &)>;

enum class Type { Integer, Real, String, Symbol, List, Subr, UserFunction, EntityName, CatchAllError };

struct Object
{
    Object() = default;
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;
    // Lets go of long and deep lists, and of functions whose bodies hold functions, without recursing
    // once per cell.
    ~Object();

    Type type = Type::Integer;
    std::int32_t integer = 0; // also an entity name's handle
    double real = 0;
    std::string text;                         // a string, a symbol's name (upper case), a function's name
                                              // or a caught error's message
    Value car, cdr;                           // a list cell
    Builtin builtin;                          // a Subr
    bool special = false;                     // a Subr that takes its arguments unevaluated
    std::shared_ptr<const Function> function; // a UserFunction
    std::size_t footprint = 0;                // what it counts in liveValueBytes()
};

// What one object takes, with the control block make_shared puts beside it.
inline constexpr std::size_t kValueObjectBytes = sizeof(Object) + 16;

// Roughly what the values alive in this process take: each object and its text. The evaluator's memory
// budget reads it, as AutoCAD's AutoLISP runs out of node and string space in its own heap.
std::int64_t liveValueBytes();
// Counts an object made by hand (a symbol, a function), once its text is set, in liveValueBytes().
void account(Object &object);

// What defun and lambda make: parameters and locals are bound dynamically while the body runs.
struct Function
{
    std::vector<Value> parameters; // symbols
    std::vector<Value> locals;     // symbols, bound to nil
    Value body;                    // a list of forms
};

Value makeInteger(std::int32_t number);
Value makeReal(double number);
Value makeString(std::string text);
Value makeEntityName(std::int32_t handle);
// What vl-catch-all-apply gives back for an error it caught, with the error's message.
Value makeCatchAllError(std::string message);
Value cons(Value car, Value cdr);
Value makeList(const std::vector<Value> &items);

inline bool isA(const Value &value, Type type)
{
    return value && value->type == type;
}
inline bool isList(const Value &value) // nil is the empty list
{
    return !value || value->type == Type::List;
}
inline bool isNumber(const Value &value)
{
    return isA(value, Type::Integer) || isA(value, Type::Real);
}
double numberOf(const Value &number); // an integer or a real, as a real

// The items of a proper list; a dotted tail is left out.
std::vector<Value> listItems(Value list);

// equal: the same structure and contents; eq: the same object (or the same symbol, integer or string
// contents where AutoLISP shares them).
// What a comparison went through, for a caller that counts work.
// What a comparison went through. With `charge`, that work is handed over as it goes, a few thousand
// steps at a time (a cell a step, 8 bytes of text a step), so that a comparison of lists that share
// their sub-lists, which can take longer than the host has, is stopped within it (`charge` throws).
struct ComparisonWork
{
    long long cells = 0;
    long long bytes = 0;
    std::function<void(long long steps)> charge;
    long long charged = 0; // the steps handed to `charge` so far
};
bool equalValues(const Value &a, const Value &b, ComparisonWork *work = nullptr);

} // namespace autolisp
