// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "autolisp/machine.h"
#include "commandline.h"
#include "drawing.h"
#include "filetable.h"
#include "messages.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// One open drawing of the stand-in host's AutoCAD model, as automation reaches it: text typed into the
// command line (SendCommand), system variables read and set, and an AutoLISP routine loaded into it.
// A command the routine defines (`c:TessarinIn`) runs on a thread of its own, taking turns with the
// caller and never running beside it, so that a `pause` or a question can wait for the drafter as in
// AutoCAD: `type` returns as soon as the command line waits for the user, and what is typed next goes
// to that prompt. Plain C++ without Qt; the caller's thread alone calls the public functions.
//
// Escape typed while a routine waits at a `pause` or a question: the stricter reading of a point
// AutoCAD's documentation leaves open is that an escape sent through automation reaches the native
// command the routine runs, never the routine's own wait, which goes on waiting; only the drafter's
// own Escape (cancelByDrafter) cancels the routine ("Function cancelled", *error*).
namespace autocadmodel {

class CadSession : private autolisp::AutoCad
{
public:
    // Whether a `pause` is answered at once with a point the host picks, or waits for pickPoint().
    enum class Picking { Immediate, ByUser };

    struct Options
    {
        Picking picking = Picking::Immediate;
        std::string drawingName = "Drawing1.dwg";
        Language language = Language::English;
        // LISPSYS at start-up: 0 runs AutoLISP without Unicode, whose strings hold only the ANSI code
        // page's characters (here Windows-1252): text from the drawing loses the others to "?".
        std::int32_t lispsys = 1;
        // A new drawing from the metric template (acadiso.dwt): INSUNITS 4, else the imperial one's 1.
        bool metric = false;
    };

    explicit CadSession(Options options);
    explicit CadSession(Picking picking = Picking::Immediate, std::string drawingName = "Drawing1.dwg");
    ~CadSession() override;
    CadSession(const CadSession &) = delete;
    CadSession &operator=(const CadSession &) = delete;

    Drawing &drawing() { return m_drawing; }
    // Another drawing open beside the active one, sharing the session's registry variables; it stays
    // open as long as the session.
    Drawing &openAnotherDrawing(const std::string &name);
    FileTable &files() { return m_files; }
    autolisp::Machine &lisp() { return m_machine; }

    // Loads an AutoLISP file's text, as `load` does; false with AutoLISP's message when it failed.
    bool loadRoutine(std::string_view source, std::string *error = nullptr);

    // Text typed into the command line, as SendCommand types it: a carriage return, a line feed or a
    // blank ends an input, an escape character cancels the native command in progress. Returns when
    // the command line is idle again or waits for the drafter.
    void type(std::string_view text);
    // The drafter picks a point at a prompt that waits for one.
    void pickPoint();
    // The drafter draws a line on the current layer: a step of its own for U. Its handle.
    std::int32_t drawLine();
    // The drafter presses Escape: whatever waits, a routine's `pause` too, is cancelled.
    void cancelByDrafter();
    bool waitingForUser() const { return m_routineWaiting || (m_commandLine.active() && !m_routineRunning); }
    std::string prompt() const;

    // Automation's SetVariable and GetVariable: the value must have the variable's own type.
    enum class Access { Done, Unknown, WrongType, ReadOnly };
    Access setVariable(const std::string &name, const VariableValue &value);
    // The machine's registry as AutoLISP reads it: a value under a key ("HKEY_LOCAL_MACHINE\...");
    // names compare without case, as Windows' do.
    void setRegistryValue(const std::string &key, const std::string &name, const VariableValue &value);
    std::optional<VariableValue> variable(const std::string &name) const;

    // Each finished line of the command line's history, and each insertion once its command line
    // work is over (so an exploded one arrives exploded); both on the caller's thread, before the call
    // that caused them returns.
    // `hidden`: the drafter is not shown the line (a prompt of a routine's command with CMDECHO 0).
    std::function<void(const std::string &, bool hidden)> lineWritten;
    std::function<void(const Insertion &)> insertionFinished;

private:
    // autolisp::AutoCad
    autolisp::Value getVariable(const std::string &name) override;
    std::optional<std::string> setVariable(const std::string &name, const autolisp::Value &value) override;
    std::optional<std::string> commandInput(const autolisp::Value &argument) override;
    void cancelCommand() override;
    bool commandActive() override { return m_commandLine.active(); }
    // A wildcard's turns, as the machine counts them: eight to a step.
    long long takeCommandWork() override { return m_commandLine.takeWork() / autolisp::Machine::kBytesPerStep; }
    std::optional<std::string> getKeyword(const std::string &prompt, const std::string &keywords) override;
    std::string cancelledMessage() override { return m_messages.cancelled; }
    std::optional<std::string> findFile(const std::string &name) override;
    autolisp::Value registryValue(const std::string &key, const std::string &name) override;
    autolisp::Value tableSearch(const std::string &table, const std::string &name) override;
    autolisp::Value tableObjectName(const std::string &table, const std::string &name) override;
    autolisp::Value lastEntity() override;
    autolisp::Value entityData(std::int32_t handle) override;
    std::optional<std::string> modifyEntity(const autolisp::Value &data) override;
    void print(const std::string &text) override;

    // A value as AutoLISP sees it: text without Unicode loses what the ANSI code page lacks.
    autolisp::Value lispValue(const VariableValue &value) const;
    void submit(const std::string &typed);
    // Starts a command at the Command prompt: a native one, else one the routine defines.
    void startCommand(const std::string &typed);
    // Runs a command function or a typed expression on the routine's thread, showing its value.
    void runLisp(const std::function<std::optional<autolisp::Value>()> &evaluate);
    // A `pause` at the Command prompt: what the user types there is a command.
    std::optional<std::string> pauseAtCommandPrompt();
    void say(const std::string &line, bool hidden = false);
    // A finished line for the history, which keeps what AutoCAD's text window keeps.
    void keepLine(std::string line, bool hidden = false);
    void flushPartialLine();
    // Hands the lines and insertions of this round to the callbacks; the public calls end with it.
    void deliver();
    Point nextPick();

    // Turn-taking with the routine's thread.
    void runRoutine(std::function<bool()> work); // `work` says whether it ended without an error
    void waitForOurTurn();
    void resumeRoutine(std::optional<Input> input);       // nothing: the drafter cancelled
    std::optional<Input> waitForUser(std::string prompt); // on the routine's thread

    Options m_options;
    const Messages &m_messages;
    Drawing m_drawing;
    std::deque<Drawing> m_otherDrawings;
    FileTable m_files;
    CommandLine m_commandLine;
    autolisp::Machine m_machine;
    std::map<std::pair<std::string, std::string>, VariableValue> m_registry; // upper-case key and name
    std::string m_typing;                                                    // typed text not yet ended by Enter
    std::string m_lastCommand;                                               // Enter at the Command prompt repeats it
    std::string m_partialLine;
    std::string m_routinePrompt; // what the routine asks while it waits for the user, when not a command's
    struct HistoryLine
    {
        std::string text;
        bool hidden = false;
    };
    std::deque<HistoryLine> m_unreportedLines; // the last kHistoryLines of them
    size_t m_unreportedBytes = 0;
    size_t m_reportedInsertions = 0;
    int m_picks = 0;

    std::mutex m_mutex;
    std::condition_variable m_turnChanged;
    bool m_routineHasTurn = false;
    bool m_routineRunning = false;
    std::string m_lispCommand; // the AutoLISP command last started: under way while the routine is
    bool m_routineWaiting = false;
    std::optional<Input> m_userInput;
    std::thread m_routineThread;
};

} // namespace autocadmodel
