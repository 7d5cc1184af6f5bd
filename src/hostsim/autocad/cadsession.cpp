// SPDX-License-Identifier: GPL-3.0-or-later
#include "cadsession.h"

#include "names.h"

namespace autocadmodel {

using autolisp::isA;
using autolisp::Type;
using autolisp::Value;

CadSession::CadSession(Picking picking, std::string drawingName)
    : m_picking(picking)
    , m_drawing(std::move(drawingName))
    , m_commandLine(m_drawing, [this](const std::string &line) { say(line); })
    , m_machine(*this)
{ }

CadSession::~CadSession()
{
    // A routine still waiting for the drafter is cancelled, as closing the drawing would.
    while (m_routineWaiting)
        resumeRoutine(std::nullopt);
    if (m_routineThread.joinable())
        m_routineThread.join();
}

bool CadSession::loadRoutine(std::string_view source, std::string *error)
{
    bool loaded = false;
    runRoutine([&] { return loaded = m_machine.load(source, error); });
    deliver();
    return loaded;
}

void CadSession::type(std::string_view text)
{
    for (const char c : text) {
        if (c == '\x1b' || c == '\x03') {
            m_typing.clear();
            cancelEverything();
        } else if (c == '\r' || c == '\n' || (c == ' ' && (m_typing.empty() || m_typing[0] != '('))) {
            const std::string typed = std::move(m_typing);
            m_typing.clear();
            submit(typed);
        } else {
            m_typing += c;
        }
    }
    deliver();
}

void CadSession::pickPoint()
{
    if (m_routineWaiting && m_commandLine.wantsPoint())
        resumeRoutine(Input::picked(nextPick()));
    else if (!m_routineRunning && m_commandLine.wantsPoint())
        m_commandLine.answer(Input::picked(nextPick()));
    deliver();
}

Point CadSession::nextPick()
{
    ++m_picks;
    return {10.0 * m_picks, 10.0 * m_picks, 0};
}

void CadSession::submit(const std::string &typed)
{
    if (m_routineWaiting) {
        resumeRoutine(Input::typed(typed)); // the answer to the prompt the routine left to the drafter
        return;
    }
    if (m_commandLine.active()) {
        m_commandLine.answer(Input::typed(typed));
        return;
    }
    if (typed.empty()) {
        if (!m_lastCommand.empty())
            submit(m_lastCommand);
        return;
    }
    if (typed[0] == '(') {
        say("Command: " + typed);
        runLisp([&] { return m_machine.evaluateTyped(typed); });
        return;
    }
    m_lastCommand = typed;
    if (m_commandLine.start(typed))
        return;
    const std::string name = CommandLine::commandName(typed);
    const Value function = m_machine.valueOf("C:" + name);
    say("Command: " + typed);
    if (!isA(function, Type::UserFunction) && !isA(function, Type::Subr)) {
        say(unknownCommand(name));
        return;
    }
    runLisp([&] { return m_machine.runCommandFunction("C:" + name); });
}

void CadSession::runLisp(const std::function<std::optional<Value>()> &evaluate)
{
    runRoutine([&] {
        // As at AutoCAD's command line, the value a command or an expression returns is shown.
        const std::optional<Value> result = evaluate();
        if (result && *result != m_machine.quietValue()) {
            print("\n");
            print(autolisp::printed(*result, true));
        }
        return result.has_value();
    });
}

void CadSession::cancelEverything()
{
    if (m_routineWaiting)
        resumeRoutine(std::nullopt);
    else if (m_commandLine.active())
        m_commandLine.cancel();
    else
        say("*Cancel*");
}

void CadSession::say(const std::string &line)
{
    flushPartialLine();
    m_unreportedLines.push_back(line);
}

void CadSession::print(const std::string &text)
{
    for (const char c : text) {
        if (c == '\n') {
            if (!m_partialLine.empty())
                flushPartialLine();
        } else {
            m_partialLine += c;
        }
    }
}

void CadSession::flushPartialLine()
{
    if (m_partialLine.empty())
        return;
    m_unreportedLines.push_back(std::move(m_partialLine));
    m_partialLine.clear();
}

void CadSession::deliver()
{
    // Lines are written on the routine's thread too; they reach the callbacks on the caller's, in
    // order. An insertion is reported once nothing more can happen to it in this round: the command
    // line is idle or waits for the drafter.
    flushPartialLine();
    const std::vector<std::string> lines = std::move(m_unreportedLines);
    m_unreportedLines.clear();
    for (const std::string &line : lines) {
        if (lineWritten)
            lineWritten(line);
    }
    for (; m_reportedInsertions < m_drawing.insertions.size(); ++m_reportedInsertions) {
        if (insertionFinished)
            insertionFinished(m_drawing.insertions[m_reportedInsertions]);
    }
}

// The routine's thread and ours take turns: whoever does not have the turn waits for it.
void CadSession::runRoutine(std::function<bool()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_routineRunning = true;
        m_routineHasTurn = true;
    }
    m_routineThread = std::thread([this, work = std::move(work)] {
        {
            std::unique_lock lock(m_mutex);
            m_turnChanged.wait(lock, [this] { return m_routineHasTurn; });
        }
        // A command the routine started is cancelled with it when an error ends the routine.
        if (!work() && m_commandLine.active())
            m_commandLine.cancel();
        std::lock_guard lock(m_mutex);
        m_routineRunning = false;
        m_routineHasTurn = false;
        m_turnChanged.notify_all();
    });
    waitForOurTurn();
}

void CadSession::waitForOurTurn()
{
    bool finished = false;
    {
        std::unique_lock lock(m_mutex);
        m_turnChanged.wait(lock, [this] { return !m_routineHasTurn; });
        finished = !m_routineRunning;
    }
    if (finished && m_routineThread.joinable())
        m_routineThread.join();
}

void CadSession::resumeRoutine(std::optional<Input> input)
{
    {
        std::lock_guard lock(m_mutex);
        m_userInput = std::move(input);
        m_routineHasTurn = true;
    }
    m_turnChanged.notify_all();
    waitForOurTurn();
}

std::optional<Input> CadSession::waitForUser()
{
    flushPartialLine();
    std::unique_lock lock(m_mutex);
    m_routineWaiting = true;
    m_routineHasTurn = false;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return m_routineHasTurn; });
    m_routineWaiting = false;
    return std::move(m_userInput);
}

// --- AutoLISP's view of the drawing ---

Value CadSession::getVariable(const std::string &name)
{
    const std::optional<VariableValue> value = variable(name);
    if (!value)
        return nullptr;
    if (const auto *text = std::get_if<std::string>(&*value))
        return autolisp::makeString(*text);
    if (const auto *number = std::get_if<std::int32_t>(&*value))
        return autolisp::makeInteger(*number);
    return autolisp::makeReal(std::get<double>(*value));
}

std::optional<std::string> CadSession::setVariable(const std::string &name, const Value &value)
{
    // setvar takes an integer for a real variable too; anything else must have the variable's type.
    std::optional<VariableValue> typed;
    const std::optional<VariableValue> current = variable(name);
    if (isA(value, Type::String))
        typed = value->text;
    else if (isA(value, Type::Integer) && !(current && std::holds_alternative<double>(*current)))
        typed = value->integer;
    else if (autolisp::isNumber(value))
        typed = autolisp::numberOf(value);
    if (typed && setVariable(name, *typed) == Access::Done)
        return std::nullopt;
    return "AutoCAD variable setting rejected: \"" + name + "\" " + autolisp::printed(value, true);
}

CadSession::Access CadSession::setVariable(const std::string &name, const VariableValue &value)
{
    const auto found = m_drawing.variables.find(upperCase(name));
    if (found == m_drawing.variables.end())
        return Access::Unknown;
    if (found->second.readOnly)
        return Access::ReadOnly;
    if (found->second.value.index() != value.index())
        return Access::WrongType;
    if (const auto *number = std::get_if<std::int32_t>(&value);
        number && (*number < found->second.minimum || *number > found->second.maximum))
        return Access::WrongType;
    if (found->first == "CLAYER") {
        const Layer *layer = m_drawing.findLayer(std::get<std::string>(value));
        if (!layer)
            return Access::WrongType;
        found->second.value = layer->name;
        return Access::Done;
    }
    found->second.value = value;
    return Access::Done;
}

std::optional<VariableValue> CadSession::variable(const std::string &name) const
{
    const auto found = m_drawing.variables.find(upperCase(name));
    if (found == m_drawing.variables.end())
        return std::nullopt;
    return found->second.value;
}

std::optional<std::string> CadSession::commandInput(const Value &argument)
{
    // `pause` hands the prompt to the drafter.
    if (isA(argument, Type::String) && argument->text == "\\") {
        if (!m_commandLine.active())
            return std::nullopt;
        for (;;) {
            if (m_picking == Picking::Immediate) {
                m_commandLine.answer(m_commandLine.wantsPoint() ? Input::picked(nextPick()) : Input::typed({}));
                return std::nullopt;
            }
            const std::optional<Input> input = waitForUser();
            if (!input) {
                m_commandLine.cancel();
                return "Function cancelled";
            }
            if (m_commandLine.answer(*input))
                return std::nullopt;
        }
    }
    Input input;
    if (!argument) {
        return std::nullopt; // nil is passed over
    } else if (isA(argument, Type::String)) {
        input = Input::typed(argument->text);
    } else if (autolisp::isNumber(argument)) {
        input = Input::typed(isA(argument, Type::Integer) ? std::to_string(argument->integer)
                                                          : numberText(argument->real));
    } else if (isA(argument, Type::EntityName)) {
        input = Input::selected(argument->integer);
    } else if (isA(argument, Type::List)) {
        const std::vector<Value> items = autolisp::listItems(argument);
        if (items.size() < 2 || items.size() > 3 || !autolisp::isNumber(items[0]) || !autolisp::isNumber(items[1])
            || (items.size() == 3 && !autolisp::isNumber(items[2])))
            return "bad argument type: point " + autolisp::printed(argument, true);
        input = Input::picked({autolisp::numberOf(items[0]), autolisp::numberOf(items[1]),
                               items.size() == 3 ? autolisp::numberOf(items[2]) : 0});
    } else {
        return "bad argument type: " + autolisp::printed(argument, true);
    }

    if (m_commandLine.active()) {
        m_commandLine.answer(input);
        return std::nullopt;
    }
    if (input.kind == Input::Kind::Enter)
        return std::nullopt;
    if (input.kind != Input::Kind::Text || !m_commandLine.start(input.text)) {
        say(unknownCommand(CommandLine::commandName(input.echo())));
        return "Function cancelled";
    }
    return std::nullopt;
}

void CadSession::cancelCommand()
{
    if (m_commandLine.active())
        m_commandLine.cancel();
}

Value CadSession::tableSearch(const std::string &table, const std::string &name)
{
    using autolisp::cons;
    using autolisp::makeInteger;
    using autolisp::makeString;
    if (table == "BLOCK") {
        if (const BlockDefinition *block = m_drawing.findBlock(name))
            return autolisp::makeList({cons(makeInteger(0), makeString("BLOCK")),
                                       cons(makeInteger(2), makeString(block->name)),
                                       cons(makeInteger(70), makeInteger(block->xref ? 4 : 0)),
                                       cons(makeInteger(1), makeString(block->file))});
    } else if (table == "LAYER") {
        if (const Layer *layer = m_drawing.findLayer(name))
            return autolisp::makeList(
                {cons(makeInteger(0), makeString("LAYER")), cons(makeInteger(2), makeString(layer->name)),
                 cons(makeInteger(70), makeInteger(0)), cons(makeInteger(62), makeInteger(layer->colour))});
    }
    return nullptr;
}

Value CadSession::lastEntity()
{
    for (auto insertion = m_drawing.insertions.rbegin(); insertion != m_drawing.insertions.rend(); ++insertion) {
        if (!insertion->exploded)
            return autolisp::makeEntityName(insertion->handle);
    }
    return nullptr;
}

} // namespace autocadmodel
