// SPDX-License-Identifier: GPL-3.0-or-later
#include "lispvalue.h"

#include <cmath>
#include <cstdio>

namespace autolisp {

Object::~Object()
{
    std::vector<Value> pending;
    const auto takeIfLast = [&pending](Value &child) {
        if (child && child.use_count() == 1)
            pending.push_back(std::move(child));
    };
    takeIfLast(car);
    takeIfLast(cdr);
    while (!pending.empty()) {
        Value cell = std::move(pending.back());
        pending.pop_back();
        auto *object = const_cast<Object *>(cell.get()); // the last owner: nobody else sees it
        takeIfLast(object->car);
        takeIfLast(object->cdr);
    }
}

Value makeInteger(std::int32_t number)
{
    auto object = std::make_shared<Object>();
    object->type = Type::Integer;
    object->integer = number;
    return object;
}

Value makeReal(double number)
{
    auto object = std::make_shared<Object>();
    object->type = Type::Real;
    object->real = number;
    return object;
}

Value makeString(std::string text)
{
    auto object = std::make_shared<Object>();
    object->type = Type::String;
    object->text = std::move(text);
    return object;
}

Value makeEntityName(std::int32_t handle)
{
    auto object = std::make_shared<Object>();
    object->type = Type::EntityName;
    object->integer = handle;
    return object;
}

Value cons(Value car, Value cdr)
{
    auto object = std::make_shared<Object>();
    object->type = Type::List;
    object->car = std::move(car);
    object->cdr = std::move(cdr);
    return object;
}

Value makeList(const std::vector<Value> &items)
{
    Value list;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        list = cons(*item, list);
    return list;
}

double numberOf(const Value &number)
{
    return number->type == Type::Integer ? double(number->integer) : number->real;
}

std::vector<Value> listItems(Value list)
{
    std::vector<Value> items;
    for (; isA(list, Type::List); list = list->cdr)
        items.push_back(list->car);
    return items;
}

std::string printedReal(double number)
{
    if (std::isnan(number))
        return "-1.#IND";
    if (std::isinf(number))
        return number > 0 ? "1.#INF" : "-1.#INF";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", number);
    std::string text = buffer;
    if (text.find_first_of(".en") == std::string::npos)
        text += ".0";
    return text;
}

namespace {

std::string quoted(const std::string &text)
{
    std::string result = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\r':
            result += "\\r";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\x1b':
            result += "\\e";
            break;
        default:
            result += c;
        }
    }
    return result + '"';
}

// Deeper than this, a list prints as "(...)": a printer that recursed without end would crash the host.
constexpr int kMaxPrintDepth = 100;

std::string printedAt(const Value &value, bool escape, int depth)
{
    if (!value)
        return "nil";
    switch (value->type) {
    case Type::Integer:
        return std::to_string(value->integer);
    case Type::Real:
        return printedReal(value->real);
    case Type::String:
        return escape ? quoted(value->text) : value->text;
    case Type::Symbol:
        return value->text;
    case Type::Subr:
        return "#<SUBR @" + value->text + ">";
    case Type::UserFunction:
        return "#<USUBR @" + value->text + ">";
    case Type::EntityName: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "<Entity name: %x>", unsigned(value->integer));
        return buffer;
    }
    case Type::List: {
        if (depth >= kMaxPrintDepth)
            return "(...)";
        std::string text = "(";
        Value cell = value;
        for (bool first = true; isA(cell, Type::List); cell = cell->cdr, first = false) {
            if (!first)
                text += ' ';
            text += printedAt(cell->car, escape, depth + 1);
        }
        if (cell) {
            text += " . ";
            text += printedAt(cell, escape, depth + 1);
        }
        return text + ")";
    }
    }
    return {};
}

bool equalAt(Value a, Value b, int depth)
{
    for (;;) {
        if (a == b)
            return true;
        if (!a || !b)
            return false;
        if (isNumber(a) && isNumber(b))
            return numberOf(a) == numberOf(b);
        if (a->type != b->type)
            return false;
        switch (a->type) {
        case Type::String:
        case Type::Symbol:
            return a->text == b->text;
        case Type::EntityName:
            return a->integer == b->integer;
        case Type::List:
            if (depth >= kMaxPrintDepth || !equalAt(a->car, b->car, depth + 1))
                return false;
            a = a->cdr;
            b = b->cdr;
            break;
        default:
            return false;
        }
    }
}

} // namespace

std::string printed(const Value &value, bool escape)
{
    return printedAt(value, escape, 0);
}

bool equalValues(const Value &a, const Value &b)
{
    return equalAt(a, b, 0);
}

} // namespace autolisp
