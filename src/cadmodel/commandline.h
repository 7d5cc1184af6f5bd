// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing.h"
#include "messages.h"
#include "undohistory.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// A model of AutoCAD's command line for the commands an insertion routine uses, prompt by prompt as
// their command-line versions ask (AutoCAD Command Reference: -LAYER, -INSERT, -XREF, EXPLODE,
// REDRAW, UNDO, U). A command starts from its name at the Command prompt and takes one answer a prompt; an
// answer a prompt cannot use is refused with AutoCAD's message and the prompt asks again; a command
// that cannot go on ends, and what was queued after it reaches the Command prompt. Every prompt with
// its answer goes to the history, whatever CMDECHO says, so that a script can read what happened.
//
// Where AutoCAD's documentation leaves a point open, the model takes the reading that forgives a
// routine least (docs/host-protocol.md lists them). Plain C++ without Qt; one thread at a time.
namespace autocadmodel {

class FileTable;

// One answer at a prompt: typed text, a picked point, an entity, or Enter alone.
struct Input
{
    enum class Kind { Text, Point, Entity, Enter };
    Kind kind = Kind::Enter;
    std::string text;
    Point point;
    std::int32_t entity = 0;

    static Input typed(std::string text);
    static Input picked(Point point);
    static Input selected(std::int32_t entity);
    // As the command line echoes it after the prompt.
    std::string echo() const;
};

class CommandLine;

// One command in progress: its current prompt and how it takes an answer.
class NativeCommand
{
public:
    enum class Step { More, Done, Refused };

    explicit NativeCommand(CommandLine &commandLine)
        : m_commandLine(commandLine)
    { }
    virtual ~NativeCommand() = default;
    virtual std::string prompt() const = 0;
    virtual bool wantsPoint() const { return false; }
    virtual Step take(const Input &input) = 0;

protected:
    Step refuse(const std::string &message);
    CommandLine &m_commandLine;
};

class CommandLine
{
public:
    // `say` receives each finished line of the history, and whether the drafter is shown it: with
    // CMDECHO 0 the prompts of a command a program runs, and the answers given there, are not.
    using Say = std::function<void(const std::string &line, bool hidden)>;
    CommandLine(Drawing &drawing, const FileTable &files, const Messages &messages, Say say);
    ~CommandLine();

    Drawing &drawing() { return m_drawing; }
    const FileTable &files() const { return m_files; }
    const Messages &messages() const { return m_messages; }
    // A message of a command: shown whatever CMDECHO says.
    void say(const std::string &line) { m_say(line, false); }

    bool active() const { return m_command != nullptr; }
    // The active command's name ("-INSERT"); empty when none is.
    const std::string &activeName() const { return m_activeName; }
    std::string prompt() const;
    bool wantsPoint() const;
    // Whether the active command was started by a program ((command), a script) rather than typed.
    bool startedByProgram() const { return m_startedByProgram; }

    // The command name as typed, without AutoCAD's prefixes ("._-INSERT" gives "-INSERT").
    static std::string commandName(const std::string &typed);
    // Starts the command named; false when no command of the model has that name (the caller then
    // tries the routine's commands).
    bool start(const std::string &typed, bool byProgram);
    // An answer to the active command's prompt; false when the prompt refused it and asks again.
    bool answer(const Input &input);
    // Escape: the active command ends, "*Cancel*".
    void cancel();
    // A change the drafter makes outside these commands (a LINE drawn): a step U takes back.
    void recordCommand(const std::string &name) { m_undo.recordCommand(name, m_drawing); }
    UndoHistory &undoHistory() { return m_undo; }
    // The work the commands did since it was last taken, in turns of a wildcard match.
    void addWork(long long turns) { m_work += turns; }
    long long takeWork() { return std::exchange(m_work, 0); }

    // Called when a command has placed a block reference or an external reference.
    std::function<void(const Insertion &)> insertionMade;
    // Called when EXPLODE took a block reference apart.
    std::function<void(const Insertion &)> insertionExploded;

private:
    std::string m_activeName;
    long long m_work = 0;
    // A prompt with its answer, or a command's name at the Command prompt: hidden from the drafter
    // when a program runs the command with CMDECHO 0. The stricter reading of a point the reference
    // leaves open: a prompt where a `pause` waits for the drafter is hidden too.
    void echo(const std::string &line, bool byProgram);
    void finish();
    void updateUndoControl();

    Drawing &m_drawing;
    const FileTable &m_files;
    const Messages &m_messages;
    Say m_say;
    std::unique_ptr<NativeCommand> m_command;
    bool m_startedByProgram = false;
    UndoHistory m_undo;
};

// A point typed as AutoCAD reads one: "x,y" or "x,y,z".
std::optional<Point> pointFromText(const std::string &text);
// A number typed at a prompt, all of the text.
std::optional<double> numberFromText(const std::string &text);
std::string numberText(double value);
// An option keyword as AutoCAD takes it: the capitals of `keyword` are the shortest form ("LOck":
// "LO", "LOC", "LOCK"), any case, with an underscore in front for the English name.
bool isKeyword(const Input &input, const std::string &keyword);

} // namespace autocadmodel
