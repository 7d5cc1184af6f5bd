// SPDX-License-Identifier: GPL-3.0-or-later
// AutoLISP's special forms: what takes its arguments as written (quote, setq, defun, lambda, if, cond,
// progn, and, or, while, repeat, foreach), beside the evaluator whose rules they are.
#include "machine.h"

namespace autolisp {
namespace {

Value evalBody(Machine &machine, const Arguments &forms, size_t first)
{
    Value result;
    for (size_t i = first; i < forms.size(); ++i)
        result = machine.eval(forms[i]);
    return result;
}

} // namespace

void installSpecialForms(Machine &machine)
{
    machine.defineSpecial("QUOTE", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 1, 1);
        return a[0];
    });
    machine.defineSpecial("FUNCTION", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 1);
        return isA(a[0], Type::List) ? m.eval(a[0]) : a[0];
    });
    machine.defineSpecial("SETQ", [](Machine &m, const Arguments &a) {
        if (a.size() % 2 != 0 || a.empty())
            m.fail("too few arguments");
        Value result;
        for (size_t i = 0; i < a.size(); i += 2) {
            if (!isA(a[i], Type::Symbol) || a[i] == m.symbol("T"))
                m.badArgument("symbolp", a[i]);
            result = m.eval(a[i + 1]);
            m.setValue(a[i]->text, result);
        }
        return result;
    });
    machine.defineSpecial("DEFUN", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 2);
        if (!isA(a[0], Type::Symbol))
            m.badArgument("symbolp", a[0]);
        m.setValue(a[0]->text, m.makeFunction(a[0]->text, a[1], makeList({a.begin() + 2, a.end()})));
        return a[0];
    });
    machine.defineSpecial("LAMBDA", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 1);
        return m.makeFunction("lambda", a[0], makeList({a.begin() + 1, a.end()}));
    });
    machine.defineSpecial("IF", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 2, 3);
        if (m.eval(a[0]))
            return m.eval(a[1]);
        return a.size() == 3 ? m.eval(a[2]) : nullptr;
    });
    machine.defineSpecial("COND", [](Machine &m, const Arguments &a) {
        for (const Value &clause : a) {
            if (!isA(clause, Type::List))
                m.badArgument("listp", clause);
            Value test = m.eval(clause->car);
            if (!test)
                continue;
            for (Value form = clause->cdr; isA(form, Type::List); form = form->cdr)
                test = m.eval(form->car);
            return test;
        }
        return Value();
    });
    machine.defineSpecial("PROGN", [](Machine &m, const Arguments &a) { return evalBody(m, a, 0); });
    machine.defineSpecial("AND", [](Machine &m, const Arguments &a) {
        for (const Value &form : a) {
            if (!m.eval(form))
                return Value();
        }
        return m.truth(true);
    });
    machine.defineSpecial("OR", [](Machine &m, const Arguments &a) {
        for (const Value &form : a) {
            if (m.eval(form))
                return m.truth(true);
        }
        return Value();
    });
    machine.defineSpecial("WHILE", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 1);
        Value result;
        while (m.eval(a[0])) {
            m.charge(1);
            result = evalBody(m, a, 1);
        }
        return result;
    });
    machine.defineSpecial("REPEAT", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 1);
        const Value count = m.eval(a[0]);
        if (!isA(count, Type::Integer))
            m.badArgument("fixnump:", count);
        Value result;
        for (std::int32_t i = 0; i < count->integer; ++i) {
            m.charge(1); // an empty body's turn costs too
            result = evalBody(m, a, 1);
        }
        return result;
    });
    machine.defineSpecial("FOREACH", [](Machine &m, const Arguments &a) {
        m.requireArguments(a, 2);
        if (!isA(a[0], Type::Symbol))
            m.badArgument("symbolp", a[0]);
        const Value list = m.eval(a[1]);
        if (!isList(list))
            m.badArgument("listp", list);
        Value result;
        // foreach binds its name for the loop alone, as a local.
        const Value saved = m.valueOf(a[0]->text);
        struct Restore
        {
            Machine &machine;
            std::string name;
            Value value;
            ~Restore() { machine.setValue(name, value); }
        } restore{m, a[0]->text, saved};
        for (const Value &item : listItems(list)) {
            m.charge(1);
            m.setValue(a[0]->text, item);
            result = evalBody(m, a, 2);
        }
        return result;
    });
}

} // namespace autolisp
