// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing.h"

#include <functional>
#include <memory>
#include <string>

// A model of AutoCAD's command line for the commands an insertion routine uses, prompt by prompt as
// their command-line versions ask (AutoCAD Command Reference: -LAYER, -INSERT, -XREF, EXPLODE,
// REDRAW). A command starts from its name at the Command prompt and takes one answer a prompt; an
// answer a prompt cannot use is refused with AutoCAD's message and the prompt asks again. Every
// prompt with its answer goes to the history, whatever CMDECHO says, so that a script can read what
// happened. Plain C++ without Qt; one thread at a time.
namespace autocadmodel {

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
    CommandLine &m_commandLine;
};

class CommandLine
{
public:
    // `say` receives each finished line of the history.
    CommandLine(Drawing &drawing, std::function<void(const std::string &)> say);
    ~CommandLine();

    Drawing &drawing() { return m_drawing; }
    void say(const std::string &line) { m_say(line); }

    bool active() const { return m_command != nullptr; }
    std::string prompt() const;
    bool wantsPoint() const;

    // The command name as typed, with AutoCAD's prefixes ("._-INSERT"): false when no command of the
    // model has that name (the caller then tries the routine's commands).
    static std::string commandName(const std::string &typed);
    bool start(const std::string &typed);
    // An answer to the active command's prompt; false when the prompt refused it and asks again.
    bool answer(const Input &input);
    // Escape: the active command ends, "*Cancel*".
    void cancel();

    // Called when a command has placed a block reference or an external reference.
    std::function<void(const Insertion &)> insertionMade;
    // Called when EXPLODE took a block reference apart.
    std::function<void(const Insertion &)> insertionExploded;

private:
    Drawing &m_drawing;
    std::function<void(const std::string &)> m_say;
    std::unique_ptr<NativeCommand> m_command;
};

// A point typed as AutoCAD reads one: "x,y" or "x,y,z".
std::optional<Point> pointFromText(const std::string &text);
// A number typed at a prompt, all of the text.
std::optional<double> numberFromText(const std::string &text);
std::string numberText(double value);
// AutoCAD's answer to a command name it does not know.
std::string unknownCommand(const std::string &name);

} // namespace autocadmodel
