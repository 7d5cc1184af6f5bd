// SPDX-License-Identifier: GPL-3.0-or-later
#include "cadsession.h"

#include "autolisp/names.h"
#include "autolisp/printer.h"

#include <algorithm>
#include <cmath>

namespace autocadmodel {

using autolisp::upperCase;

using autolisp::cons;
using autolisp::isA;
using autolisp::makeEntityName;
using autolisp::makeInteger;
using autolisp::makeList;
using autolisp::makeReal;
using autolisp::makeString;
using autolisp::Type;
using autolisp::Value;

namespace {

// Text as AutoLISP without Unicode holds it: each character outside Windows-1252 becomes "?".
std::string inAnsiCodePage(const std::string &utf8)
{
    // The characters Windows-1252 puts at 0x80-0x9F, beside Latin-1's 0xA0-0xFF.
    static const char32_t extras[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                      0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    std::string kept;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        char32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        const bool inPage = code < 0x80 || (code >= 0xA0 && code <= 0xFF)
            || std::find(std::begin(extras), std::end(extras), code) != std::end(extras);
        kept += inPage ? utf8.substr(i, length) : std::string("?");
        i += length;
    }
    return kept;
}

Value pair(int group, Value value)
{
    return cons(makeInteger(group), std::move(value));
}

Value pointValue(const Point &point)
{
    return makeList({makeReal(point.x), makeReal(point.y), makeReal(point.z)});
}

} // namespace

CadSession::CadSession(Options options)
    : m_options(std::move(options))
    , m_messages(messagesFor(m_options.language))
    , m_drawing(m_options.drawingName)
    , m_commandLine(m_drawing, m_files, m_messages, [this](const std::string &line, bool hidden) { say(line, hidden); })
    , m_machine(*this)
{
    m_drawing.findVariable("LISPSYS")->value = m_options.lispsys;
    m_drawing.variables["INSUNITS"].value = std::int32_t(m_options.metric ? 4 : 1);
}

CadSession::CadSession(Picking picking, std::string drawingName)
    : CadSession(Options{picking, std::move(drawingName), Language::English, 1})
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
    // One request of the client, one budget, however many commands the text holds.
    m_machine.beginRequest();
    for (const char c : text) {
        if (c == '\x1b' || c == '\x03') {
            m_typing.clear();
            // A routine's own wait is not for typed escapes to end (see the class comment).
            if (m_routineWaiting)
                continue;
            if (m_commandLine.active())
                m_commandLine.cancel();
            else
                say(m_messages.cancelLine);
        } else if (c == '\r' || c == '\n' || (c == ' ' && (m_typing.empty() || m_typing[0] != '('))) {
            const std::string typed = std::move(m_typing);
            m_typing.clear();
            submit(typed);
        } else {
            m_typing += c;
        }
    }
    m_machine.endRequest();
    deliver();
}

Drawing &CadSession::openAnotherDrawing(const std::string &name)
{
    return m_otherDrawings.emplace_back(name, m_drawing.profile);
}

std::int32_t CadSession::drawLine()
{
    m_commandLine.recordCommand("LINE");
    return m_drawing.drawLine();
}

void CadSession::pickPoint()
{
    if (m_routineWaiting && m_commandLine.wantsPoint())
        resumeRoutine(Input::picked(nextPick()));
    else if (!m_routineRunning && m_commandLine.wantsPoint())
        m_commandLine.answer(Input::picked(nextPick()));
    deliver();
}

void CadSession::cancelByDrafter()
{
    m_typing.clear();
    if (m_routineWaiting)
        resumeRoutine(std::nullopt);
    else if (m_commandLine.active())
        m_commandLine.cancel();
    else
        say(m_messages.cancelLine);
    deliver();
}

std::string CadSession::prompt() const
{
    return m_routineWaiting && !m_routinePrompt.empty() ? m_routinePrompt : m_commandLine.prompt();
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
    startCommand(typed);
}

void CadSession::startCommand(const std::string &typed)
{
    m_lastCommand = typed;
    if (m_commandLine.start(typed, false))
        return;
    const std::string name = CommandLine::commandName(typed);
    const Value function = m_machine.valueOf("C:" + name);
    say("Command: " + typed);
    if (!isA(function, Type::UserFunction) && !isA(function, Type::Subr)) {
        say(m_messages.unknownCommand(name));
        return;
    }
    m_lispCommand = name;
    runLisp([&] { return m_machine.runCommandFunction("C:" + name); });
}

void CadSession::runLisp(const std::function<std::optional<Value>()> &evaluate)
{
    runRoutine([&] {
        // As at AutoCAD's command line, the value a command or an expression returns is shown.
        const std::optional<Value> result = evaluate();
        if (result && *result != m_machine.quietValue()) {
            print("\n");
            print(autolisp::printed(*result, true, kHistoryBytes)); // cut where the history would be
        }
        return result.has_value();
    });
}

void CadSession::say(const std::string &line, bool hidden)
{
    flushPartialLine();
    keepLine(line, hidden);
}

void CadSession::keepLine(std::string line, bool hidden)
{
    m_unreportedBytes += line.size();
    m_unreportedLines.push_back({std::move(line), hidden});
    while (m_unreportedLines.size() > kHistoryLines
           || (m_unreportedBytes > kHistoryBytes && m_unreportedLines.size() > 1)) {
        m_unreportedBytes -= m_unreportedLines.front().text.size();
        m_unreportedLines.pop_front();
    }
}

void CadSession::print(const std::string &text)
{
    // A line at a time: a routine may print a megabyte in one go.
    constexpr size_t kWrapBytes = kHistoryBytes / 4;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\n'), rest.size());
        const size_t taken = std::min(end, kWrapBytes - m_partialLine.size());
        m_partialLine.append(rest.substr(0, taken));
        rest.remove_prefix(taken);
        if (m_partialLine.size() >= kWrapBytes) {
            flushPartialLine(); // wrapped
        } else if (!rest.empty() && rest.front() == '\n') {
            if (!m_partialLine.empty())
                flushPartialLine();
            rest.remove_prefix(1);
        }
    }
}

void CadSession::flushPartialLine()
{
    if (m_partialLine.empty())
        return;
    keepLine(std::move(m_partialLine));
    m_partialLine.clear();
}

void CadSession::deliver()
{
    // Lines are written on the routine's thread too; they reach the callbacks on the caller's, in
    // order. An insertion is reported once nothing more can happen to it in this round: the command
    // line is idle or waits for the drafter.
    flushPartialLine();
    const std::deque<HistoryLine> lines = std::move(m_unreportedLines);
    m_unreportedLines.clear();
    m_unreportedBytes = 0;
    for (const HistoryLine &line : lines) {
        if (lineWritten)
            lineWritten(line.text, line.hidden);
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

std::optional<Input> CadSession::waitForUser(std::string prompt)
{
    flushPartialLine();
    std::unique_lock lock(m_mutex);
    m_routinePrompt = std::move(prompt);
    m_routineWaiting = true;
    m_routineHasTurn = false;
    m_turnChanged.notify_all();
    m_turnChanged.wait(lock, [this] { return m_routineHasTurn; });
    m_routineWaiting = false;
    m_routinePrompt.clear();
    return std::move(m_userInput);
}

// --- AutoLISP's view of the drawing ---

Value CadSession::lispValue(const VariableValue &value) const
{
    if (const auto *text = std::get_if<std::string>(&value))
        return makeString(m_options.lispsys == 0 ? inAnsiCodePage(*text) : *text);
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return makeInteger(*number);
    return makeReal(std::get<double>(value));
}

Value CadSession::getVariable(const std::string &name)
{
    const std::optional<VariableValue> value = variable(name);
    return value ? lispValue(*value) : nullptr;
}

void CadSession::setRegistryValue(const std::string &key, const std::string &name, const VariableValue &value)
{
    m_registry[{upperCase(key), upperCase(name)}] = value;
}

Value CadSession::registryValue(const std::string &key, const std::string &name)
{
    const auto found = m_registry.find({upperCase(key), upperCase(name)});
    return found == m_registry.end() ? nullptr : lispValue(found->second);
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
    return "AutoCAD variable setting rejected: \"" + name + "\" " + autolisp::printedForError(value);
}

CadSession::Access CadSession::setVariable(const std::string &name, const VariableValue &value)
{
    const std::string upper = upperCase(name);
    SystemVariable *found = m_drawing.findVariable(upper);
    if (!found)
        return Access::Unknown;
    if (found->readOnly)
        return Access::ReadOnly;
    if (found->value.index() != value.index())
        return Access::WrongType;
    if (const auto *number = std::get_if<std::int32_t>(&value);
        number && (*number < found->minimum || *number > found->maximum))
        return Access::WrongType;
    if (upper == "CLAYER") {
        const Layer *layer = m_drawing.findLayer(std::get<std::string>(value));
        if (!layer || layer->frozen)
            return Access::WrongType;
        found->value = layer->name;
        return Access::Done;
    }
    found->value = value;
    return Access::Done;
}

std::optional<VariableValue> CadSession::variable(const std::string &name) const
{
    // CMDNAMES (System Variable): the names of the commands under way, an AutoLISP command's too
    // while its routine runs or waits, separated by apostrophes.
    if (upperCase(name) == "CMDNAMES") {
        std::string names = m_routineRunning || m_routineWaiting ? m_lispCommand : std::string();
        if (m_commandLine.active())
            names += (names.empty() ? "" : "'") + m_commandLine.activeName();
        return VariableValue(names);
    }
    const SystemVariable *found = m_drawing.findVariable(upperCase(name));
    if (!found)
        return std::nullopt;
    return found->value;
}

std::optional<std::string> CadSession::pauseAtCommandPrompt()
{
    // AutoLISP reference (command): a pause waits for the user wherever the command line is, the
    // Command prompt too; what is typed there starts a command.
    if (m_options.picking == Picking::Immediate)
        return std::nullopt;
    const std::optional<Input> input = waitForUser({});
    if (!input)
        return m_messages.cancelled;
    const std::string typed = input->kind == Input::Kind::Text ? input->text : m_lastCommand;
    // The routine's own commands cannot start while the routine runs: only AutoCAD's.
    if (!typed.empty() && !m_commandLine.start(typed, false))
        say(m_messages.unknownCommand(CommandLine::commandName(typed)));
    return std::nullopt;
}

std::optional<std::string> CadSession::commandInput(const Value &argument)
{
    // `pause` hands the prompt to the drafter.
    if (isA(argument, Type::String) && argument->text == "\\") {
        if (!m_commandLine.active())
            return pauseAtCommandPrompt();
        for (;;) {
            if (m_options.picking == Picking::Immediate) {
                m_commandLine.answer(m_commandLine.wantsPoint() ? Input::picked(nextPick()) : Input::typed({}));
                return std::nullopt;
            }
            const std::optional<Input> input = waitForUser({});
            if (!input) {
                m_commandLine.cancel();
                return m_messages.cancelled;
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
            return "bad argument type: point " + autolisp::printedForError(argument);
        input = Input::picked({autolisp::numberOf(items[0]), autolisp::numberOf(items[1]),
                               items.size() == 3 ? autolisp::numberOf(items[2]) : 0});
    } else {
        return "bad argument type: " + autolisp::printedForError(argument);
    }

    if (m_commandLine.active()) {
        m_commandLine.answer(input);
        return std::nullopt;
    }
    // At the Command prompt: Enter repeats the last command, as it does from the keyboard.
    if (input.kind == Input::Kind::Enter) {
        if (!m_lastCommand.empty() && m_commandLine.start(m_lastCommand, true))
            return std::nullopt;
        return std::nullopt;
    }
    if (input.kind != Input::Kind::Text || !m_commandLine.start(input.text, true)) {
        // Not documented: the stricter reading is that an unknown name ends the routine.
        say(m_messages.unknownCommand(CommandLine::commandName(input.echo())));
        return m_messages.cancelled;
    }
    m_lastCommand = input.text;
    return std::nullopt;
}

void CadSession::cancelCommand()
{
    if (m_commandLine.active())
        m_commandLine.cancel();
}

std::optional<std::string> CadSession::getKeyword(const std::string &prompt, const std::string &keywords)
{
    // The keywords of initget: blank-separated, each with its capitals as its shortest form.
    std::vector<std::string> words;
    for (size_t start = 0; start < keywords.size();) {
        const size_t end = std::min(keywords.find(' ', start), keywords.size());
        if (end > start)
            words.push_back(keywords.substr(start, end - start));
        start = end + 1;
    }
    std::string shown = prompt;
    while (!shown.empty() && shown.front() == '\n')
        shown.erase(0, 1);
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    for (;;) {
        if (m_options.picking == Picking::Immediate) {
            say(shown);
            return std::string();
        }
        const std::optional<Input> input = waitForUser(shown);
        if (!input)
            return std::nullopt;
        say(shown + (input->kind == Input::Kind::Text ? " " + input->text : std::string()));
        if (input->kind == Input::Kind::Enter)
            return std::string();
        for (const std::string &word : words) {
            if (isKeyword(*input, word))
                return word;
        }
        say(m_messages.invalidKeyword);
    }
}

std::optional<std::string> CadSession::findFile(const std::string &name)
{
    if (m_files.find(name))
        return name;
    return std::nullopt;
}

Value CadSession::tableSearch(const std::string &table, const std::string &name)
{
    if (table == "BLOCK") {
        if (const BlockDefinition *block = m_drawing.findBlock(name)) {
            std::vector<Value> record{pair(0, makeString("BLOCK")), pair(2, makeString(block->name)),
                                      pair(70, makeInteger(block->xref ? 4 | 32 : 0)), pair(10, pointValue({}))};
            // AutoLISP Reference (tblsearch), DXF Reference (BLOCK): group 1 is an external
            // reference's path, and only an external reference has one.
            if (block->xref)
                record.push_back(pair(1, makeString(block->file)));
            return makeList(record);
        }
    } else if (table == "LAYER") {
        if (const Layer *layer = m_drawing.findLayer(name)) {
            std::vector<Value> record{pair(0, makeString("LAYER")), pair(2, makeString(layer->name)),
                                      pair(70, makeInteger((layer->frozen ? 1 : 0) | (layer->locked ? 4 : 0))),
                                      pair(62, makeInteger(layer->off ? -layer->colour : layer->colour)),
                                      pair(6, makeString("Continuous"))};
            // DXF Reference (LAYER): group 420, the true colour, only where one was given.
            if (layer->trueColour >= 0)
                record.push_back(pair(420, makeInteger(layer->trueColour)));
            return makeList(record);
        }
    }
    return nullptr;
}

Value CadSession::tableObjectName(const std::string &table, const std::string &name)
{
    if (table == "LAYER") {
        if (const Layer *layer = m_drawing.findLayer(name))
            return makeEntityName(layer->handle);
    }
    return nullptr;
}

Value CadSession::lastEntity()
{
    const std::optional<std::int32_t> last = m_drawing.lastEntity();
    return last ? makeEntityName(*last) : nullptr;
}

Value CadSession::entityData(std::int32_t handle)
{
    const Value name = makeEntityName(handle);
    if (const Insertion *insertion = m_drawing.findInsertion(handle); insertion && !insertion->exploded)
        return makeList({pair(-1, name), pair(0, makeString("INSERT")), pair(8, makeString(insertion->layer)),
                         pair(2, makeString(insertion->block)), pair(10, pointValue(insertion->point)),
                         pair(41, makeReal(insertion->scale)), pair(42, makeReal(insertion->yScale)),
                         pair(50, makeReal(insertion->rotation * 3.14159265358979323846 / 180))});
    if (const DrawnObject *object = m_drawing.findDrawnObject(handle); object && !object->erased)
        return makeList({pair(-1, name), pair(0, makeString(object->type)), pair(8, makeString(object->layer))});
    if (const Layer *layer = m_drawing.findLayer(handle)) {
        Value record = tableSearch("LAYER", layer->name);
        return cons(pair(-1, name), record);
    }
    return nullptr;
}

std::optional<std::string> CadSession::modifyEntity(const Value &data)
{
    // entmod changes what the model keeps of a layer's record: its colour (negative: off). AutoLISP
    // Reference (symbol tables): "The 70 group of symbol table entries is ignored in entmod and entmake
    // operations", so a layer is neither thawed nor unlocked that way.
    std::optional<std::int32_t> handle;
    std::optional<std::int32_t> colour;
    for (const Value &item : autolisp::listItems(data)) {
        if (!isA(item, Type::List) || !isA(item->car, Type::Integer))
            return "bad DXF group: " + autolisp::printedForError(item);
        const std::int32_t group = item->car->integer;
        if (group == -1 && isA(item->cdr, Type::EntityName))
            handle = item->cdr->integer;
        else if (group == 62 && isA(item->cdr, Type::Integer))
            colour = item->cdr->integer;
    }
    Layer *layer = handle ? m_drawing.findLayer(*handle) : nullptr;
    if (!layer)
        return std::string("bad entity name");
    if (colour && (std::abs(*colour) < 1 || std::abs(*colour) > 255))
        return "bad DXF group: (62 . " + std::to_string(*colour) + ")";
    if (colour) {
        layer->off = *colour < 0;
        layer->colour = std::abs(*colour);
    }
    return std::nullopt;
}

} // namespace autocadmodel
