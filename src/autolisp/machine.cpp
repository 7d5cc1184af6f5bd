// SPDX-License-Identifier: GPL-3.0-or-later
#include "machine.h"

#include "printer.h"
#include "reader.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <utility>

namespace autolisp {
namespace {

// A quoted (lambda (...) ...) list is a function too: mapcar '(lambda ...) is common.
bool isLambdaList(const Value &value)
{
    return isA(value, Type::List) && isA(value->car, Type::Symbol) && value->car->text == "LAMBDA"
        && isA(value->cdr, Type::List);
}

// Deeper than any real routine goes; AutoCAD stops runaway recursion in much the same way.
constexpr int kMaxEvalDepth = 400;
// The nesting *error* may add where the error happened: a handler runs at the depth that failed,
// which is the limit itself after runaway recursion.
constexpr int kErrorHandlerDepth = 100;

// An error vl-catch-all-apply takes: unwinds to it, *error* not called.
struct Caught
{
    std::string message;
};
// What *error* may still do once the budget that ended a command is spent: print, restore, cancel.
constexpr long long kErrorHandlerSteps = 100'000;
constexpr std::size_t kErrorHandlerBytes = 1 << 20;
constexpr auto kErrorHandlerTime = std::chrono::milliseconds(100);
constexpr long long kStepsBetweenClockChecks = 4096;

} // namespace

// One level of nesting for the extent of an evaluation or a call.
class Machine::Nesting
{
public:
    explicit Nesting(Machine &machine)
        : m_depth(++machine.m_depth)
    {
        if (machine.m_depth > machine.m_depthLimit)
            machine.fail("internal stack limit reached");
    }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;
    ~Nesting() { --m_depth; }

private:
    int &m_depth;
};

// Binds symbols for the extent of a call and restores what they held, also when an error unwinds.
class Binding
{
public:
    explicit Binding(Machine &machine)
        : m_machine(machine)
    { }
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;
    ~Binding()
    {
        for (auto saved = m_saved.rbegin(); saved != m_saved.rend(); ++saved) {
            if (saved->bound)
                m_machine.m_values[saved->name] = saved->value;
            else
                m_machine.m_values.erase(saved->name);
            if (const auto local = m_machine.m_boundAsLocal.find(saved->name);
                local != m_machine.m_boundAsLocal.end()) {
                if (--local->second == 0)
                    m_machine.m_boundAsLocal.erase(local);
            }
        }
    }

    void bind(const Value &symbol, Value value)
    {
        ++m_machine.m_boundAsLocal[symbol->text];
        const auto found = m_machine.m_values.find(symbol->text);
        const bool bound = found != m_machine.m_values.end();
        m_saved.push_back({symbol->text, bound, bound ? found->second : nullptr});
        m_machine.m_values[symbol->text] = std::move(value);
    }

private:
    struct Saved
    {
        std::string name;
        bool bound;
        Value value;
    };
    Machine &m_machine;
    std::vector<Saved> m_saved;
};

Machine::Machine(AutoCad &autocad)
    : m_autocad(autocad)
    , m_depthLimit(kMaxEvalDepth)
{
    auto quiet = std::make_shared<Object>();
    quiet->type = Type::Symbol; // AutoLISP's null symbol: prints as nothing
    m_quiet = quiet;
    setValue("T", symbol("T"));
    setValue("PAUSE", makeString("\\"));
    setValue("PI", makeReal(3.14159265358979323846));
    installSpecialForms(*this);
    installBuiltins(*this);
    installAutoCadBuiltins(*this);
}

Value Machine::symbol(const std::string &name)
{
    auto &symbol = m_symbols[name];
    if (!symbol) {
        auto object = std::make_shared<Object>();
        object->type = Type::Symbol;
        object->text = name;
        account(*object);
        symbol = object;
    }
    return symbol;
}

Value Machine::valueOf(const std::string &name) const
{
    const auto found = m_values.find(name);
    return found == m_values.end() ? nullptr : found->second;
}

void Machine::setValue(const std::string &name, Value value)
{
    // A global's value before the command is remembered once, so that what the command keeps can be
    // taken back (keepWithinBounds).
    if (!m_boundAsLocal.contains(name) && !m_setByCommand.contains(name)) {
        const auto found = m_values.find(name);
        m_setByCommand.emplace(name, found == m_values.end() ? std::nullopt : std::optional<Value>(found->second));
    }
    m_values[name] = std::move(value);
}

void Machine::defineSpecial(const std::string &name, Builtin builtin)
{
    define(name, std::move(builtin), true);
}

void Machine::define(const std::string &name, Builtin builtin, bool special)
{
    auto subr = std::make_shared<Object>();
    subr->type = Type::Subr;
    subr->text = name;
    subr->builtin = std::move(builtin);
    subr->special = special;
    setValue(name, subr);
}

void Machine::grantHeadroom()
{
    m_stepLimit = std::max(m_stepLimit, m_steps + kErrorHandlerSteps);
    m_deadline = std::max(m_deadline, std::chrono::steady_clock::now() + kErrorHandlerTime);
    m_handlerSpace = kErrorHandlerBytes;
    m_depthLimit = std::max(m_depthLimit, m_depth + kErrorHandlerDepth);
}

void Machine::fail(const std::string &message)
{
    if (m_catching > 0 && !m_inErrorHandler)
        throw Caught{message};
    const Value handler = valueOf("*ERROR*");
    if (m_inErrorHandler || !(isA(handler, Type::UserFunction) || isA(handler, Type::Subr))) {
        m_autocad.print("\n; error: " + message);
        throw Abort{};
    }
    // The handler runs where the error happened: the failing call's locals are still bound. It gets a
    // little work, room and nesting of its own, when the error was that the command's were spent.
    m_inErrorHandler = true;
    grantHeadroom();
    try {
        apply(handler, {makeString(message)});
    } catch (const Abort &) { }
    throw Abort{};
}

Value Machine::applyCatchingErrors(const Value &function, const Arguments &arguments)
{
    // The depth is the caught call's: the handler that ran out of it is unwound.
    const int depth = m_depth;
    ++m_catching;
    try {
        Value result = apply(function, arguments);
        --m_catching;
        return result;
    } catch (const Caught &caught) {
        --m_catching;
        m_depth = depth;
        grantHeadroom();
        return makeCatchAllError(caught.message);
    } catch (...) {
        --m_catching;
        throw;
    }
}

void Machine::charge(long long steps)
{
    m_steps += steps;
    if (m_steps > m_stepLimit)
        fail("evaluation took too long");
    // Steps weigh differently on different machines and builds: the clock has the last word.
    if (m_steps >= m_nextClockCheck) {
        m_nextClockCheck = m_steps + kStepsBetweenClockChecks;
        if (std::chrono::steady_clock::now() > m_deadline)
            fail("evaluation took too long");
    }
}

void Machine::requireSpace(std::size_t bytes)
{
    const std::int64_t live = liveValueBytes() + std::int64_t(bytes);
    const auto room = std::int64_t(m_handlerSpace);
    if (live - m_commandStartBytes > kMaxCommandBytes + room || live > kMaxValueBytes + room)
        fail("insufficient node space");
}

bool Machine::keepWithinBounds()
{
    const bool within = liveValueBytes() <= kMaxKeptBytes;
    if (!within) {
        for (auto &[name, before] : m_setByCommand) {
            if (before)
                m_values[name] = std::move(*before);
            else
                m_values.erase(name);
        }
        m_autocad.print("\n; error: insufficient node space");
    }
    m_setByCommand.clear();
    return within;
}

void Machine::requireArguments(const Arguments &arguments, size_t least, size_t most)
{
    if (arguments.size() < least)
        fail("too few arguments");
    if (arguments.size() > most)
        fail("too many arguments");
}

void Machine::badArgument(const char *predicate, const Value &value)
{
    fail(std::string("bad argument type: ") + predicate + " " + printedForError(value));
}

void Machine::beginRequest()
{
    m_inRequest = true;
    m_requestBudgetSet = false;
}

void Machine::startCommand()
{
    m_setByCommand.clear();
    // A later command of the same request goes on with what its first one left.
    if (m_inRequest && std::exchange(m_requestBudgetSet, true)) {
        m_stepLimit = m_commandStepLimit;
        return;
    }
    m_commandStartBytes = liveValueBytes();
    m_steps = 0;
    m_stepLimit = m_commandStepLimit;
    m_nextClockCheck = kStepsBetweenClockChecks;
    m_deadline = std::chrono::steady_clock::now() + m_commandTime;
}

void Machine::endTopLevel()
{
    m_inErrorHandler = false;
    m_handlerSpace = 0;
    m_depth = 0;
    m_depthLimit = kMaxEvalDepth;
    m_catching = 0;
    m_stepLimit = std::min(m_stepLimit, m_commandStepLimit);
}

std::optional<Value> Machine::topLevel(const std::function<Value()> &work)
{
    m_depth = 0;
    m_depthLimit = kMaxEvalDepth;
    m_catching = 0;
    m_inErrorHandler = false;
    m_handlerSpace = 0;
    const auto ended = [this] { endTopLevel(); };
    try {
        std::optional<Value> result = work();
        ended();
        return result;
    } catch (const Abort &) {
        ended();
        return std::nullopt;
    } catch (const std::bad_alloc &) {
        // The heap itself ran out before the budget saw it: an error like any other, never the end
        // of the host. Whatever the failed allocation left half made has been unwound.
        ended();
        m_autocad.print("\n; error: insufficient node space");
        return std::nullopt;
    }
}

Machine::Read Machine::readNext(Reader &reader, Value &form, std::string *error)
{
    try {
        return reader.next(form) ? Read::Form : Read::End;
    } catch (const ReadError &failure) {
        m_autocad.print(std::string("\n; error: ") + failure.what());
        if (error)
            *error = failure.what();
        return Read::Failed;
    } catch (const Abort &) {
        // The reading spent the command's budget; the error has been told (*error* has run).
        endTopLevel();
        if (error)
            *error = "the text could not be read within the command's budget";
        return Read::Failed;
    } catch (const std::bad_alloc &) {
        endTopLevel();
        m_autocad.print("\n; error: insufficient node space");
        if (error)
            *error = "insufficient node space";
        return Read::Failed;
    }
}

bool Machine::load(std::string_view source, std::string *error)
{
    startCommand();
    const bool loaded = [&] {
        Reader reader(*this, source);
        for (;;) {
            Value form;
            if (const Read read = readNext(reader, form, error); read != Read::Form)
                return read == Read::End;
            if (!topLevel([&] { return eval(form); })) {
                if (error)
                    *error = "an expression failed";
                return false;
            }
        }
    }();
    if (!keepWithinBounds()) {
        if (error)
            *error = "insufficient node space";
        return false;
    }
    return loaded;
}

std::optional<Value> Machine::runCommandFunction(const std::string &name)
{
    startCommand();
    std::optional<Value> result = topLevel([&] { return apply(valueOf(name), {}); });
    return keepWithinBounds() ? result : std::nullopt;
}

std::optional<Value> Machine::evaluateTyped(std::string_view text)
{
    startCommand();
    std::optional<Value> result;
    {
        Reader reader(*this, text);
        Value form;
        switch (readNext(reader, form, nullptr)) {
        case Read::End:
            return nullptr;
        case Read::Failed:
            result = std::nullopt;
            break;
        case Read::Form:
            result = topLevel([&] { return eval(form); });
            break;
        }
    }
    return keepWithinBounds() ? result : std::nullopt;
}

Value Machine::eval(const Value &form)
{
    if (!form)
        return nullptr;
    charge(1);
    requireSpace(0);
    switch (form->type) {
    case Type::Symbol:
        return valueOf(form->text);
    case Type::List:
        break;
    default:
        return form;
    }

    const Nesting nesting(*this);
    const Value &head = form->car;
    const Value function = isA(head, Type::Symbol) ? valueOf(head->text) : eval(head);
    if (isA(function, Type::Subr) && function->special) {
        Arguments forms = listItems(form->cdr);
        charge((long long)forms.size()); // the walk over them; what each does counts where it is done
        return function->builtin(*this, forms);
    }
    const bool callable = isA(function, Type::Subr) || isA(function, Type::UserFunction) || isLambdaList(function);
    if (!callable) {
        if (!function && isA(head, Type::Symbol))
            fail("no function definition: " + head->text);
        fail("bad function: " + printedForError(function));
    }
    Arguments arguments;
    for (Value argument = form->cdr; isA(argument, Type::List); argument = argument->cdr)
        arguments.push_back(eval(argument->car));
    return apply(function, arguments);
}

Value Machine::apply(const Value &given, const Arguments &arguments)
{
    const Nesting nesting(*this);
    // A symbol stands for its value ('car); one bound to itself, or to another symbol in a ring,
    // would be followed for ever: each step counts.
    Value function = given;
    while (isA(function, Type::Symbol)) {
        charge(1);
        function = valueOf(function->text);
    }
    if (isA(function, Type::Subr)) {
        if (function->special)
            fail("bad function: " + printedForError(function));
        // A built-in's work grows with the text it is handed: every few bytes of it count a step.
        long long bytes = 0;
        for (const Value &argument : arguments) {
            if (isA(argument, Type::String))
                bytes += (long long)argument->text.size();
        }
        charge(bytes / kBytesPerStep);
        return function->builtin(*this, arguments);
    }
    if (isA(function, Type::UserFunction))
        return callUser(function, arguments);
    if (isLambdaList(function))
        return callUser(makeFunction("lambda", function->cdr->car, function->cdr->cdr), arguments);
    fail("bad function: " + printedForError(given));
}

Value Machine::makeFunction(const std::string &name, const Value &parameterList, const Value &body)
{
    if (!isList(parameterList))
        badArgument("listp", parameterList);
    auto definition = std::make_shared<Function>();
    bool locals = false;
    const std::vector<Value> items = listItems(parameterList);
    // The function, its definition, its symbols, and the body's list (made by the caller).
    long long bodyCells = 0;
    for (Value cell = body; isA(cell, Type::List); cell = cell->cdr)
        ++bodyCells;
    charge(kStepsPerCellMade * (long long)(2 + items.size() + bodyCells));
    for (const Value &item : items) {
        if (!isA(item, Type::Symbol))
            badArgument("symbolp", item);
        if (item->text == "/")
            locals = true;
        else
            (locals ? definition->locals : definition->parameters).push_back(item);
    }
    definition->body = body;
    auto object = std::make_shared<Object>();
    object->type = Type::UserFunction;
    object->text = name;
    object->function = std::move(definition);
    account(*object);
    return object;
}

Value Machine::callUser(const Value &function, const Arguments &arguments)
{
    const Function &definition = *function->function;
    if (arguments.size() < definition.parameters.size())
        fail("too few arguments");
    if (arguments.size() > definition.parameters.size())
        fail("too many arguments");
    Binding binding(*this);
    for (size_t i = 0; i < arguments.size(); ++i)
        binding.bind(definition.parameters[i], arguments[i]);
    for (const Value &local : definition.locals)
        binding.bind(local, nullptr);
    Value result;
    for (Value form = definition.body; isA(form, Type::List); form = form->cdr)
        result = eval(form->car);
    return result;
}

} // namespace autolisp
