// SPDX-License-Identifier: GPL-3.0-or-later
// AutoCAD's own AutoLISP functions, each as AutoCAD's AutoLISP reference describes it: getvar, setvar,
// command, command-s, findfile, snvalid, initget and getkword, vl-registry-read, tblsearch, tblobjname, entlast,
// entget, entmod, alert. They reach AutoCAD through the AutoCad interface (autocad.h).
#include "arguments.h"
#include "machine.h"
#include "names.h"

namespace autolisp {

using namespace argument;

void installAutoCadBuiltins(Machine &machine)
{
    machine.define("SNVALID", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 2);
        const bool pipe = a.size() > 1 && integer(m, a[1]) == 1;
        return m.truth(validSymbolName(text(m, a[0]), pipe));
    });
    machine.define("ALERT", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        m.autocad().print("\n[alert] " + text(m, a[0]));
        return nullptr;
    });
    // Loads AutoCAD's ActiveX functions; nothing to do here.
    machine.define("VL-LOAD-COM", [](Machine &, Args) -> Value { return nullptr; });

    machine.define("GETVAR", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.autocad().getVariable(upperCase(text(m, a[0])));
    });
    machine.define("SETVAR", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        if (const std::optional<std::string> refused = m.autocad().setVariable(upperCase(text(m, a[0])), a[1]))
            m.fail(*refused);
        return a[1];
    });
    machine.define("COMMAND", [](Machine &m, Args a) -> Value {
        if (a.empty())
            m.autocad().cancelCommand();
        for (const Value &argument : a) {
            const std::optional<std::string> error = m.autocad().commandInput(argument);
            m.charge(m.autocad().takeCommandWork());
            if (error)
                m.fail(*error);
        }
        return nullptr;
    });
    machine.define("COMMAND-S", [](Machine &m, Args a) -> Value {
        // The command must end within the call (AutoLISP Reference: command-s). A pause is left to the
        // command function: the stricter reading of what command-s takes.
        for (const Value &argument : a) {
            if (isA(argument, Type::String) && argument->text == "\\") {
                m.autocad().cancelCommand();
                m.fail(m.autocad().cancelledMessage());
            }
            const std::optional<std::string> error = m.autocad().commandInput(argument);
            m.charge(m.autocad().takeCommandWork());
            if (error)
                m.fail(*error);
        }
        if (m.autocad().commandActive()) {
            m.autocad().cancelCommand();
            m.fail(m.autocad().cancelledMessage());
        }
        return nullptr;
    });
    machine.define("INITGET", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 0, 2);
        std::string keywords;
        for (const Value &value : a) {
            if (isA(value, Type::String))
                keywords = value->text;
            else if (!isA(value, Type::Integer))
                m.badArgument("stringp", value);
        }
        m.setValue(" INITGET", makeString(keywords)); // a name no routine can spell
        return nullptr;
    });
    machine.define("GETKWORD", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 0, 1);
        const Value keywords = m.valueOf(" INITGET");
        m.setValue(" INITGET", nullptr); // initget holds for the next request alone
        const std::optional<std::string> answer = m.autocad().getKeyword(a.empty() ? std::string() : text(m, a[0]),
                                                                         keywords ? keywords->text : std::string());
        if (!answer)
            m.fail(m.autocad().cancelledMessage());
        return answer->empty() ? nullptr : makeString(*answer);
    });
    machine.define("FINDFILE", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        const std::optional<std::string> found = m.autocad().findFile(text(m, a[0]));
        return found ? makeString(*found) : nullptr;
    });
    machine.define("VL-REGISTRY-READ", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 2);
        return m.autocad().registryValue(text(m, a[0]), a.size() > 1 && a[1] ? text(m, a[1]) : std::string());
    });
    machine.define("TBLSEARCH", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 3);
        return m.autocad().tableSearch(upperCase(text(m, a[0])), text(m, a[1]));
    });
    machine.define("TBLOBJNAME", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        return m.autocad().tableObjectName(upperCase(text(m, a[0])), text(m, a[1]));
    });
    machine.define("ENTLAST", [](Machine &m, Args a) {
        m.requireArguments(a, 0, 0);
        return m.autocad().lastEntity();
    });
    machine.define("ENTGET", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 2);
        if (!isA(a[0], Type::EntityName))
            m.badArgument("lentityp", a[0]);
        return m.autocad().entityData(a[0]->integer);
    });
    machine.define("ENTMOD", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        list(m, a[0]);
        return m.autocad().modifyEntity(a[0]) ? nullptr : a[0];
    });
}

} // namespace autolisp
