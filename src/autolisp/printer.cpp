// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer.h"

#include <cmath>
#include <cstdio>

namespace autolisp {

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

void printAt(std::string &out, const Value &value, bool escape, int depth, std::size_t limit)
{
    if (out.size() > limit)
        return;
    if (!value) {
        out += "nil";
        return;
    }
    switch (value->type) {
    case Type::Integer:
        out += std::to_string(value->integer);
        return;
    case Type::Real:
        out += printedReal(value->real);
        return;
    case Type::String:
        out += escape ? quoted(value->text) : value->text;
        return;
    case Type::Symbol:
        out += value->text;
        return;
    case Type::Subr:
        out += "#<SUBR @" + value->text + ">";
        return;
    case Type::UserFunction:
        out += "#<USUBR @" + value->text + ">";
        return;
    case Type::CatchAllError:
        out += "#<%catch-all-apply-error%>";
        return;
    case Type::EntityName: {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "<Entity name: %x>", unsigned(value->integer));
        out += buffer;
        return;
    }
    case Type::List: {
        if (depth >= kMaxPrintDepth) {
            out += "(...)";
            return;
        }
        out += '(';
        Value cell = value;
        for (bool first = true; isA(cell, Type::List) && out.size() <= limit; cell = cell->cdr, first = false) {
            if (!first)
                out += ' ';
            printAt(out, cell->car, escape, depth + 1, limit);
        }
        if (cell && out.size() <= limit) {
            out += " . ";
            printAt(out, cell, escape, depth + 1, limit);
        }
        out += ')';
        return;
    }
    }
}

} // namespace

std::string printed(const Value &value, bool escape, std::size_t limit)
{
    std::string out;
    printAt(out, value, escape, 0, limit);
    return out;
}

std::string printedForError(const Value &value)
{
    // A value in a message is cut where it would flood the command line.
    constexpr std::size_t kShown = 1000;
    std::string text = printed(value, true, kShown);
    if (text.size() > kShown)
        text.replace(kShown, std::string::npos, "...");
    return text;
}

} // namespace autolisp
