// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "autocad.h"
#include "value.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace autolisp {

class Reader;

// An AutoLISP error that ends the evaluation: *error* has been called already (or the default
// "; error: ..." printed). Caught where a command or a load began.
struct Abort
{ };

// A small AutoLISP evaluator, faithful where the routine shipped for AutoCAD depends on it: one
// namespace for functions and variables (built-ins are symbols' values, so a local named after one
// hides it), locals bound dynamically, *error* called with AutoCAD's message while the failing call's
// locals are still bound, then everything unwound.
//
// Bounded, so that a routine that never ends or a fuzzed input cannot take the host down: the nesting
// of calls (AutoCAD's "internal stack limit reached"), the memory values take (its "insufficient node
// space" and "insufficient string space"), and the work one command does: a step for every
// evaluation, every turn of a loop and every list cell a built-in walks, four for each cell it makes,
// and one for every 8 bytes of text it goes through or 8 turns of a wildcard match; and, whatever the
// steps weigh on this machine, a second. The budget is the model's own, as AutoCAD has none: far
// beyond what any insertion routine needs (ours takes about a thousand steps).
// Single-threaded: one thread at a time may use it.
class Machine
{
public:
    explicit Machine(AutoCad &autocad);

    AutoCad &autocad() { return m_autocad; }

    // The interned symbol of that name (upper case).
    Value symbol(const std::string &name);
    Value valueOf(const std::string &name) const;
    void setValue(const std::string &name, Value value);

    // Evaluates every form of `source` in order, as `load` does; false with AutoLISP's message when the
    // text could not be read or an evaluation failed (the forms before it keep their effect).
    bool load(std::string_view source, std::string *error = nullptr);
    // Calls the function bound to `name` with no arguments, as AutoCAD runs a command defined as
    // `c:NAME`; nothing when it failed (*error* has run then).
    std::optional<Value> runCommandFunction(const std::string &name);
    // Evaluates one expression typed at the command line.
    std::optional<Value> evaluateTyped(std::string_view text);

    Value eval(const Value &form);
    Value apply(const Value &function, const Arguments &arguments);
    // vl-catch-all-apply: `function` applied to `arguments`, or, for an error on the way, the error
    // object with its message; *error* is not called for it. The code that caught it gets the room
    // *error* would have had, so that it can go on after a budget was spent.
    Value applyCatchingErrors(const Value &function, const Arguments &arguments);

    // Raises an AutoLISP error: calls *error* (or prints "; error: ..."), then unwinds (throws Abort).
    [[noreturn]] void fail(const std::string &message);
    [[noreturn]] void badArgument(const char *predicate, const Value &value);
    // "too few arguments" or "too many arguments" unless `arguments` has from `least` to `most`.
    void requireArguments(const Arguments &arguments, size_t least, size_t most = SIZE_MAX);
    // T or nil.
    Value truth(bool value) { return value ? symbol("T") : nullptr; }

    void define(const std::string &name, Builtin builtin, bool special = false);
    // A form that gets its arguments as written (quote, setq, if, ...).
    void defineSpecial(const std::string &name, Builtin builtin);
    // (princ) with no argument returns a value that prints nothing: the "quiet" end of a command.
    const Value &quietValue() const { return m_quiet; }
    // Between these, the commands started share one budget: one request of the host's client (a text
    // of several commands, or a command repeated by Enter after Enter) may do what one command may.
    void beginRequest();
    void endRequest() { m_inRequest = false; }
    // The work one command (a load, a command function, a typed expression) may do.
    void setStepLimit(long long steps) { m_commandStepLimit = m_stepLimit = steps; }
    static constexpr long long kDefaultStepLimit = 1'000'000;
    // And the time one command may take, whatever its steps weigh here.
    void setCommandTime(std::chrono::milliseconds time) { m_commandTime = time; }
    static constexpr std::chrono::milliseconds kDefaultCommandTime{1000};
    // Counts `steps` of work against the command's budget; an error once it is spent.
    void charge(long long steps);
    // The work left to the command, in steps.
    long long stepsLeft() const { return m_stepLimit - m_steps; }
    // An error unless values may take `bytes` more memory.
    void requireSpace(std::size_t bytes);
    // What defun and lambda make of a parameter list ("(a b / c d)") and a body.
    Value makeFunction(const std::string &name, const Value &parameterList, const Value &body);

    static constexpr size_t kMaxStringBytes = 1 << 20;
    // What the values one command makes may take (lists, strings, symbols, functions), whatever
    // earlier commands keep; and what the values alive may take together, a command's and those kept.
    static constexpr std::int64_t kMaxCommandBytes = std::int64_t(128) << 20;
    static constexpr std::int64_t kMaxValueBytes = std::int64_t(256) << 20;
    // What commands may keep in variables between them: a command that leaves more behind fails,
    // and the variables it set take back what they held before it, so the next command runs.
    static constexpr std::int64_t kMaxKeptBytes = std::int64_t(128) << 20;
    // What a step stands for beside an evaluation, measured on the sanitizers' build: going through
    // this many bytes of text (or turns of a wildcard match), walking a list cell, or a fraction of
    // making one.
    static constexpr long long kBytesPerStep = 8;
    static constexpr long long kStepsPerCellMade = 4;

private:
    // The reader's next form; a read error is printed as AutoCAD prints it (and given in `error`).
    enum class Read { Form, End, Failed };
    Read readNext(Reader &reader, Value &form, std::string *error);
    Value callUser(const Value &function, const Arguments &arguments);
    // Runs one top-level form; an error ends it (after *error*), and what it bound is unwound.
    std::optional<Value> topLevel(const std::function<Value()> &work);

    // Each command's work starts from nothing.
    void startCommand();
    // A command's end: what it keeps is within kMaxKeptBytes, or the variables it set are taken back
    // (false, and AutoCAD's words printed).
    bool keepWithinBounds();
    // What *error*, or the code that caught an error, may still do once the budget is spent.
    void grantHeadroom();
    // What a top-level form, or the reading of one, leaves behind once it is over: no handler running,
    // no nesting, the command's own budget.
    void endTopLevel();

    class Nesting;

    AutoCad &m_autocad;
    std::unordered_map<std::string, Value> m_symbols;
    std::unordered_map<std::string, Value> m_values;
    Value m_quiet;
    int m_depth = 0;
    long long m_steps = 0;
    long long m_stepLimit = kDefaultStepLimit;        // this command's, raised for *error*
    long long m_commandStepLimit = kDefaultStepLimit; // every command's
    long long m_nextClockCheck = 0;
    std::chrono::milliseconds m_commandTime = kDefaultCommandTime;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    std::size_t m_handlerSpace = 0; // room *error* gets beyond the budget
    int m_depthLimit;               // the nesting allowed now: raised for *error*
    int m_catching = 0;             // vl-catch-all-apply calls under way
    std::int64_t m_commandStartBytes = 0;
    // The variables the command set (not those bound as locals), with what they held before it;
    // nothing for a variable that was not bound.
    std::unordered_map<std::string, std::optional<Value>> m_setByCommand;
    std::unordered_map<std::string, int> m_boundAsLocal; // how many calls bind each name now
    bool m_inErrorHandler = false;
    bool m_inRequest = false;
    bool m_requestBudgetSet = false; // the request's first command has set the budget

    friend class Binding;
};

void installSpecialForms(Machine &machine);    // quote, setq, defun, if, cond, foreach, ... (specialforms.cpp)
void installBuiltins(Machine &machine);        // arithmetic, lists, strings, printing (builtins.cpp)
void installAutoCadBuiltins(Machine &machine); // getvar, command, tblsearch, entget, ... (autocadbuiltins.cpp)

} // namespace autolisp
