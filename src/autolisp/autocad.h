// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "value.h"

#include <cstdint>
#include <optional>
#include <string>

namespace autolisp {

// What AutoLISP reaches in AutoCAD: system variables, files, the symbol tables and entities, the
// command line and the text window. The stand-in host's drawing model implements it.
class AutoCad
{
public:
    virtual ~AutoCad() = default;

    // A system variable's value (name in upper case); nil for a variable AutoCAD does not know.
    virtual Value getVariable(const std::string &name) = 0;
    // Sets a system variable; AutoCAD's words when it refuses ("AutoCAD variable setting rejected: ...").
    virtual std::optional<std::string> setVariable(const std::string &name, const Value &value) = 0;
    // One argument of `command`, as AutoCAD's command line takes it: a command name at the Command
    // prompt, else an answer to the active command's prompt (`pause` waits for the user). An error in
    // AutoLISP's words when the command line cannot go on ("Function cancelled").
    virtual std::optional<std::string> commandInput(const Value &argument) = 0;
    // The work the command line did for the arguments given since this was last asked (matching a
    // name list against the layers), in the machine's steps: the command that asked is charged it.
    virtual long long takeCommandWork() { return 0; }
    // `(command)` with no argument: cancels the command the routine started.
    virtual void cancelCommand() = 0;
    // Whether a command is in progress on the command line.
    virtual bool commandActive() = 0;
    // Asks the user for one of `keywords` (initget's list, blank-separated) after `prompt`: the keyword
    // chosen, an empty string for Enter alone; nothing when the user cancelled.
    virtual std::optional<std::string> getKeyword(const std::string &prompt, const std::string &keywords) = 0;
    // The error a cancel raises, in the language of this AutoCAD ("Function cancelled").
    virtual std::string cancelledMessage() = 0;
    // The file at `name` as findfile finds it; nothing when there is none.
    virtual std::optional<std::string> findFile(const std::string &name) = 0;
    // A value of the Windows registry (vl-registry-read): text or a whole number; nil when the key or
    // the value is not there.
    virtual Value registryValue(const std::string &key, const std::string &name) = 0;
    virtual Value tableSearch(const std::string &table, const std::string &name) = 0;
    // The entity name of a symbol table's record (tblobjname); nil when there is none.
    virtual Value tableObjectName(const std::string &table, const std::string &name) = 0;
    virtual Value lastEntity() = 0;
    // An entity's definition data (entget): a list of dotted pairs; nil for an entity not there.
    virtual Value entityData(std::int32_t handle) = 0;
    // Changes an entity as its definition data says (entmod); AutoCAD's words when it refuses.
    virtual std::optional<std::string> modifyEntity(const Value &data) = 0;
    // Text for the command line's history (princ and friends).
    virtual void print(const std::string &text) = 0;
};

} // namespace autolisp
