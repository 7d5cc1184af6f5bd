// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "machine.h"

#include <cstdint>
#include <string>

// What a built-in takes of its arguments, checked as AutoLISP checks them: the argument itself when it
// has the type asked for, else AutoLISP's "bad argument type" error. Shared by the built-ins' files.
namespace autolisp::argument {

using Args = const Arguments &;

inline const std::string &text(Machine &m, const Value &value)
{
    if (!isA(value, Type::String))
        m.badArgument("stringp", value);
    return value->text;
}

inline double number(Machine &m, const Value &value)
{
    if (!isNumber(value))
        m.badArgument("numberp:", value);
    return numberOf(value);
}

inline std::int32_t integer(Machine &m, const Value &value)
{
    if (!isA(value, Type::Integer))
        m.badArgument("fixnump:", value);
    return value->integer;
}

inline Value list(Machine &m, const Value &value)
{
    if (!isList(value))
        m.badArgument("listp", value);
    return value;
}

inline Value checkedString(Machine &m, std::string value)
{
    if (value.size() > Machine::kMaxStringBytes)
        m.fail("insufficient string space");
    m.requireSpace(kValueObjectBytes + value.size());
    return makeString(std::move(value));
}

} // namespace autolisp::argument
