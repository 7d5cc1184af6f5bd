// SPDX-License-Identifier: GPL-3.0-or-later
// AutoLISP's own built-in functions, each as AutoCAD's AutoLISP reference describes it, for what
// routines like ours call: arithmetic and comparison, lists, strings and wildcards, printing, eval and
// read. AutoCAD's functions are in autocadbuiltins.cpp.
#include "arguments.h"
#include "machine.h"
#include "names.h"
#include "printer.h"
#include "reader.h"
#include "wildcard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <vector>

namespace autolisp {
namespace {

using namespace argument;

std::string lowerCase(std::string value)
{
    for (char &c : value) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return value;
}

// AutoLISP's integers are 32 bits and wrap around.
std::int32_t wrapped(std::int64_t value)
{
    return std::int32_t(std::uint32_t(std::uint64_t(value)));
}

// AutoLISP's arithmetic: integers while every operand is one, reals from the first real on.
template <typename IntegerStep, typename RealStep>
Value arithmetic(Machine &m, Args a, Value start, IntegerStep integerStep, RealStep realStep)
{
    if (a.empty())
        return start;
    Value result = a[0];
    number(m, result);
    if (a.size() == 1)
        return result; // the one-operand cases are handled by the callers
    for (size_t i = 1; i < a.size(); ++i) {
        number(m, a[i]);
        if (isA(result, Type::Integer) && isA(a[i], Type::Integer))
            result = makeInteger(integerStep(m, result->integer, a[i]->integer));
        else
            result = makeReal(realStep(m, numberOf(result), numberOf(a[i])));
    }
    return result;
}

// Charged as the comparison goes, and the rest once it is done.
bool equalCounted(Machine &m, const Value &a, const Value &b)
{
    ComparisonWork work;
    work.charge = [&m](long long steps) { m.charge(steps); };
    const bool equal = equalValues(a, b, &work);
    m.charge(work.cells + work.bytes / Machine::kBytesPerStep - work.charged);
    return equal;
}

// Two values as = and < compare them: numbers by value, strings by their bytes.
int compare(Machine &m, const Value &left, const Value &right, bool orderOnly)
{
    if (isNumber(left) && isNumber(right)) {
        const double x = numberOf(left), y = numberOf(right);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isA(left, Type::String) && isA(right, Type::String))
        return left->text.compare(right->text) < 0 ? -1 : (left->text == right->text ? 0 : 1);
    if (orderOnly)
        m.badArgument("numberp:", isNumber(left) || isA(left, Type::String) ? right : left);
    return equalCounted(m, left, right) && !isA(left, Type::List) ? 0 : 2;
}

template <typename Test>
Value comparison(Machine &m, Args a, bool orderOnly, Test test)
{
    m.requireArguments(a, 1);
    for (size_t i = 1; i < a.size(); ++i) {
        if (!test(compare(m, a[i - 1], a[i], orderOnly)))
            return nullptr;
    }
    return m.truth(true);
}

// The cell `index` places on; each cell walked is a step.
Value nthCell(Machine &m, Value cell, size_t index)
{
    long long walked = 0;
    for (; index > 0 && isA(cell, Type::List); --index, ++walked)
        cell = cell->cdr;
    m.charge(walked);
    return cell;
}

Value carOf(Machine &m, const Value &value)
{
    if (!isList(value))
        m.badArgument("consp", value);
    return value ? value->car : nullptr;
}

Value cdrOf(Machine &m, const Value &value)
{
    if (!isList(value))
        m.badArgument("consp", value);
    return value ? value->cdr : nullptr;
}

// The items of a list handed to a built-in, a step for each cell walked.
std::vector<Value> items(Machine &m, const Value &value)
{
    std::vector<Value> found = listItems(list(m, value));
    m.charge((long long)found.size());
    return found;
}

// A new list of `items`, once there is room for it.
Value madeList(Machine &m, const std::vector<Value> &items)
{
    m.requireSpace(items.size() * kValueObjectBytes);
    m.charge((long long)items.size() * Machine::kStepsPerCellMade);
    return makeList(items);
}

// Which bytes a set of characters (vl-string-translate's, the trims') holds: looked up at once.
std::array<bool, 256> byteSet(const std::string &characters)
{
    std::array<bool, 256> set{};
    for (const char c : characters)
        set[static_cast<unsigned char>(c)] = true;
    return set;
}

// Where `pattern` first occurs in `text` at or after `from`, in time linear in both (Knuth, Morris
// and Pratt): std::string::find starts afresh at each place, which a routine's 512-kilobyte "aaa...ab"
// makes quadratic.
std::size_t findFrom(std::string_view text, std::string_view pattern, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    if (pattern.empty())
        return from;
    std::vector<std::size_t> border(pattern.size(), 0); // the longest proper border of each prefix
    for (std::size_t i = 1, k = 0; i < pattern.size(); ++i) {
        while (k > 0 && pattern[i] != pattern[k])
            k = border[k - 1];
        if (pattern[i] == pattern[k])
            ++k;
        border[i] = k;
    }
    for (std::size_t i = from, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != pattern[k])
            k = border[k - 1];
        if (text[i] == pattern[k])
            ++k;
        if (k == pattern.size())
            return i + 1 - k;
    }
    return std::string_view::npos;
}

// What princ and its kind print, within the string space.
std::string printedWithin(Machine &m, const Value &value, bool escape)
{
    std::string text = printed(value, escape, Machine::kMaxStringBytes);
    if (text.size() > Machine::kMaxStringBytes)
        m.fail("insufficient string space");
    m.charge((long long)text.size() / Machine::kBytesPerStep);
    return text;
}

void installArithmetic(Machine &machine)
{
    machine.define("+", [](Machine &m, Args a) {
        return arithmetic(
            m, a, makeInteger(0),
            [](Machine &, std::int32_t x, std::int32_t y) { return wrapped(std::int64_t(x) + y); },
            [](Machine &, double x, double y) { return x + y; });
    });
    machine.define("-", [](Machine &m, Args a) {
        if (a.size() == 1)
            return isA(a[0], Type::Integer) ? makeInteger(wrapped(-std::int64_t(a[0]->integer)))
                                            : makeReal(-number(m, a[0]));
        return arithmetic(
            m, a, makeInteger(0),
            [](Machine &, std::int32_t x, std::int32_t y) { return wrapped(std::int64_t(x) - y); },
            [](Machine &, double x, double y) { return x - y; });
    });
    machine.define("*", [](Machine &m, Args a) {
        return arithmetic(
            m, a, makeInteger(0),
            [](Machine &, std::int32_t x, std::int32_t y) { return wrapped(std::int64_t(x) * y); },
            [](Machine &, double x, double y) { return x * y; });
    });
    machine.define("/", [](Machine &m, Args a) {
        return arithmetic(
            m, a, makeInteger(0),
            [](Machine &mm, std::int32_t x, std::int32_t y) {
                if (y == 0)
                    mm.fail("divide by zero");
                return wrapped(std::int64_t(x) / y);
            },
            [](Machine &mm, double x, double y) {
                if (y == 0)
                    mm.fail("divide by zero");
                return x / y;
            });
    });
    machine.define("REM", [](Machine &m, Args a) {
        m.requireArguments(a, 1);
        return arithmetic(
            m, a, makeInteger(0),
            [](Machine &mm, std::int32_t x, std::int32_t y) {
                if (y == 0)
                    mm.fail("divide by zero");
                return wrapped(std::int64_t(x) % y);
            },
            [](Machine &mm, double x, double y) {
                if (y == 0)
                    mm.fail("divide by zero");
                return std::fmod(x, y);
            });
    });
    machine.define("1+", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return isA(a[0], Type::Integer) ? makeInteger(wrapped(std::int64_t(a[0]->integer) + 1))
                                        : makeReal(number(m, a[0]) + 1);
    });
    machine.define("1-", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return isA(a[0], Type::Integer) ? makeInteger(wrapped(std::int64_t(a[0]->integer) - 1))
                                        : makeReal(number(m, a[0]) - 1);
    });
    machine.define("ABS", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return isA(a[0], Type::Integer) ? makeInteger(wrapped(std::llabs(std::int64_t(a[0]->integer))))
                                        : makeReal(std::fabs(number(m, a[0])));
    });
    const auto extreme = [](bool wantMax) {
        return [wantMax](Machine &m, Args a) {
            m.requireArguments(a, 1);
            Value best = a[0];
            bool real = false;
            for (const Value &value : a) {
                real = real || isA(value, Type::Real);
                if (wantMax ? number(m, value) > numberOf(best) : number(m, value) < numberOf(best))
                    best = value;
            }
            return real ? makeReal(numberOf(best)) : best;
        };
    };
    machine.define("MAX", extreme(true));
    machine.define("MIN", extreme(false));
    machine.define("FIX", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        const double value = std::trunc(number(m, a[0]));
        // Beyond the integers' range AutoLISP answers with the truncated real.
        if (!(value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()))
            return makeReal(value);
        return makeInteger(std::int32_t(value));
    });
    machine.define("FLOAT", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeReal(number(m, a[0]));
    });
    machine.define("ATOI", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        // As C's atoi: leading blanks, a sign and digits; "7 White" is 7, text without a number 0.
        const long long value = std::strtoll(text(m, a[0]).c_str(), nullptr, 10);
        return makeInteger(std::int32_t(std::clamp<long long>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max())));
    });
    machine.define("ATOF", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeReal(std::strtod(text(m, a[0]).c_str(), nullptr));
    });
    machine.define("ITOA", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeString(std::to_string(integer(m, a[0])));
    });
    machine.define("RTOS", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 3);
        const int precision = a.size() > 2 ? std::clamp(integer(m, a[2]), 0, 16) : 4;
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", precision, number(m, a[0]));
        return makeString(buffer);
    });

    const auto bitwise = [](std::int32_t start, std::int32_t (*step)(std::int32_t, std::int32_t)) {
        return [=](Machine &m, Args a) {
            std::int32_t result = start;
            for (const Value &value : a)
                result = step(result, integer(m, value));
            return makeInteger(result);
        };
    };
    machine.define("LOGAND", bitwise(-1, [](std::int32_t x, std::int32_t y) { return x & y; }));
    machine.define("LOGIOR", bitwise(0, [](std::int32_t x, std::int32_t y) { return x | y; }));
    machine.define("~", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeInteger(~integer(m, a[0]));
    });

    machine.define("=", [](Machine &m, Args a) { return comparison(m, a, false, [](int c) { return c == 0; }); });
    machine.define("/=", [](Machine &m, Args a) { return comparison(m, a, false, [](int c) { return c != 0; }); });
    machine.define("<", [](Machine &m, Args a) { return comparison(m, a, true, [](int c) { return c < 0; }); });
    machine.define(">", [](Machine &m, Args a) { return comparison(m, a, true, [](int c) { return c > 0; }); });
    machine.define("<=", [](Machine &m, Args a) { return comparison(m, a, true, [](int c) { return c <= 0; }); });
    machine.define(">=", [](Machine &m, Args a) { return comparison(m, a, true, [](int c) { return c >= 0; }); });
}

void installPredicatesAndLists(Machine &machine)
{
    machine.define("NOT", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(!a[0]);
    });
    machine.define("NULL", machine.valueOf("NOT")->builtin);
    machine.define("ATOM", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(!isA(a[0], Type::List));
    });
    machine.define("LISTP", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(isList(a[0]));
    });
    machine.define("NUMBERP", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(isNumber(a[0]));
    });
    machine.define("BOUNDP", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(isA(a[0], Type::Symbol) && m.valueOf(a[0]->text));
    });
    machine.define("EQ", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        const bool same = a[0] == a[1]
            || (a[0] && a[1] && a[0]->type == a[1]->type && !isA(a[0], Type::List) && equalCounted(m, a[0], a[1]));
        return m.truth(same);
    });
    machine.define("EQUAL", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 3);
        if (a.size() == 3 && isNumber(a[0]) && isNumber(a[1]))
            return m.truth(std::fabs(numberOf(a[0]) - numberOf(a[1])) <= number(m, a[2]));
        return m.truth(equalCounted(m, a[0], a[1]));
    });
    machine.define("TYPE", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        if (!a[0])
            return nullptr;
        switch (a[0]->type) {
        case Type::Integer:
            return m.symbol("INT");
        case Type::Real:
            return m.symbol("REAL");
        case Type::String:
            return m.symbol("STR");
        case Type::Symbol:
            return m.symbol("SYM");
        case Type::List:
            return m.symbol("LIST");
        case Type::Subr:
            return m.symbol("SUBR");
        case Type::UserFunction:
            return m.symbol("USUBR");
        case Type::EntityName:
            return m.symbol("ENAME");
        case Type::CatchAllError:
            return m.symbol("VL-CATCH-ALL-APPLY-ERROR");
        }
        return nullptr;
    });

    // car, cdr and their compositions: the letters between C and R, applied from the right.
    for (const std::string name : {"CAR", "CDR", "CADR", "CDDR", "CAAR", "CDAR", "CADDR"}) {
        machine.define(name, [path = name.substr(1, name.size() - 2)](Machine &m, Args a) {
            m.requireArguments(a, 1, 1);
            Value value = a[0];
            for (auto step = path.rbegin(); step != path.rend(); ++step)
                value = *step == 'A' ? carOf(m, value) : cdrOf(m, value);
            return value;
        });
    }
    machine.define("CONS", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        m.requireSpace(kValueObjectBytes);
        m.charge(Machine::kStepsPerCellMade);
        return cons(a[0], a[1]);
    });
    machine.define("LIST", [](Machine &m, Args a) { return madeList(m, a); });
    machine.define("APPEND", [](Machine &m, Args a) {
        std::vector<Value> joined;
        for (const Value &part : a) {
            const std::vector<Value> more = items(m, part);
            m.requireSpace((joined.size() + more.size()) * kValueObjectBytes);
            joined.insert(joined.end(), more.begin(), more.end());
        }
        return madeList(m, joined);
    });
    machine.define("LENGTH", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeInteger(std::int32_t(items(m, a[0]).size()));
    });
    machine.define("NTH", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        const std::int32_t index = integer(m, a[0]);
        const Value cell = index < 0 ? nullptr : nthCell(m, list(m, a[1]), size_t(index));
        return isA(cell, Type::List) ? cell->car : nullptr;
    });
    machine.define("LAST", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        const std::vector<Value> found = items(m, a[0]);
        return found.empty() ? nullptr : found.back();
    });
    machine.define("REVERSE", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        std::vector<Value> found = items(m, a[0]);
        std::reverse(found.begin(), found.end());
        return madeList(m, found);
    });
    machine.define("MEMBER", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        for (Value cell = list(m, a[1]); isA(cell, Type::List); cell = cell->cdr) {
            if (equalCounted(m, cell->car, a[0]))
                return cell;
        }
        return Value();
    });
    machine.define("ASSOC", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        for (const Value &item : items(m, a[1])) {
            if (isA(item, Type::List) && equalCounted(m, item->car, a[0]))
                return item;
        }
        return Value();
    });
    machine.define("MAPCAR", [](Machine &m, Args a) {
        m.requireArguments(a, 2);
        std::vector<std::vector<Value>> lists;
        size_t shortest = std::numeric_limits<size_t>::max();
        for (size_t i = 1; i < a.size(); ++i) {
            lists.push_back(items(m, a[i]));
            shortest = std::min(shortest, lists.back().size());
        }
        std::vector<Value> results;
        for (size_t i = 0; i < shortest; ++i) {
            m.charge(1);
            Arguments arguments;
            for (const auto &found : lists)
                arguments.push_back(found[i]);
            results.push_back(m.apply(a[0], arguments));
        }
        return madeList(m, results);
    });
    machine.define("SUBST", [](Machine &m, Args a) {
        m.requireArguments(a, 3, 3);
        std::vector<Value> found = items(m, a[2]);
        for (Value &item : found) {
            if (equalCounted(m, item, a[1]))
                item = a[0];
        }
        return madeList(m, found);
    });
    // The error-trapping functions (AutoLISP Reference: vl-catch-all-apply and its two companions).
    machine.define("VL-CATCH-ALL-APPLY", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        return m.applyCatchingErrors(a[0], items(m, a[1]));
    });
    machine.define("VL-CATCH-ALL-ERROR-P", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.truth(isA(a[0], Type::CatchAllError));
    });
    machine.define("VL-CATCH-ALL-ERROR-MESSAGE", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        if (!isA(a[0], Type::CatchAllError))
            m.badArgument("vl-catch-all-apply-error-p", a[0]);
        return makeString(a[0]->text);
    });
    machine.define("APPLY", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        return m.apply(a[0], items(m, a[1]));
    });
    machine.define("EVAL", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return m.eval(a[0]);
    });
    machine.define("SET", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        if (!isA(a[0], Type::Symbol) || a[0] == m.symbol("T"))
            m.badArgument("symbolp", a[0]);
        m.setValue(a[0]->text, a[1]);
        return a[1];
    });
    machine.define("READ", [](Machine &m, Args a) {
        m.requireArguments(a, 0, 1);
        if (a.empty())
            return Value();
        Reader reader(m, text(m, a[0]));
        Value form;
        try {
            if (!reader.next(form))
                return Value();
        } catch (const ReadError &error) {
            m.fail(error.what());
        }
        return form;
    });
    machine.define("EXIT", [](Machine &m, Args) -> Value { m.fail("quit / exit abort"); });
    machine.define("QUIT", machine.valueOf("EXIT")->builtin);
}

void installStrings(Machine &machine)
{
    machine.define("STRCAT", [](Machine &m, Args a) {
        std::string result;
        for (const Value &part : a) {
            result += text(m, part);
            if (result.size() > Machine::kMaxStringBytes)
                m.fail("insufficient string space");
        }
        return checkedString(m, std::move(result));
    });
    machine.define("STRLEN", [](Machine &m, Args a) {
        size_t length = 0;
        for (const Value &part : a)
            length += text(m, part).size();
        return makeInteger(std::int32_t(length));
    });
    machine.define("SUBSTR", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 3);
        const std::string &value = text(m, a[0]);
        const std::int32_t start = integer(m, a[1]);
        if (start < 1)
            m.fail("bad argument value: positive " + std::to_string(start));
        const std::int32_t length = a.size() > 2 ? integer(m, a[2]) : std::numeric_limits<std::int32_t>::max();
        if (size_t(start) > value.size() || length < 0)
            return makeString({});
        return checkedString(m, value.substr(size_t(start) - 1, size_t(length)));
    });
    machine.define("STRCASE", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 2);
        const bool lower = a.size() > 1 && a[1];
        return checkedString(m, lower ? lowerCase(text(m, a[0])) : upperCase(text(m, a[0])));
    });
    machine.define("WCMATCH", [](Machine &m, Args a) {
        m.requireArguments(a, 2, 2);
        // A match may backtrack; it works within what is left of the command's budget.
        const long long budget = m.stepsLeft() * Machine::kBytesPerStep;
        long long left = budget;
        const bool matched = wildcardMatch(text(m, a[0]), text(m, a[1]), left);
        m.charge((budget - left) / Machine::kBytesPerStep + (left < 0 ? 1 : 0));
        return m.truth(matched);
    });
    machine.define("CHR", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeString(std::string(1, char(integer(m, a[0]) & 0xff)));
    });
    machine.define("ASCII", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        const std::string &value = text(m, a[0]);
        return makeInteger(value.empty() ? 0 : static_cast<unsigned char>(value[0]));
    });
    // The character codes of a string, as a list (a byte each: the model's strings are UTF-8).
    machine.define("VL-STRING->LIST", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        const std::string &value = text(m, a[0]);
        std::vector<Value> codes;
        codes.reserve(value.size());
        m.requireSpace(value.size() * 2 * kValueObjectBytes);
        for (const char c : value)
            codes.push_back(makeInteger(static_cast<unsigned char>(c)));
        return madeList(m, codes);
    });
    machine.define("VL-STRING-TRANSLATE", [](Machine &m, Args a) {
        m.requireArguments(a, 3, 3);
        // Each character of the source set becomes the one at its place in the destination set; one
        // without a counterpart (a shorter destination set) stays as it is.
        const std::string &from = text(m, a[0]);
        const std::string &to = text(m, a[1]);
        std::array<int, 256> counterpart;
        counterpart.fill(-1);
        for (size_t at = from.size(); at-- > 0;) // the first place of a character counts
            counterpart[static_cast<unsigned char>(from[at])]
                = at < to.size() ? static_cast<unsigned char>(to[at]) : -2;
        std::string result = text(m, a[2]);
        for (char &c : result) {
            const int replaced = counterpart[static_cast<unsigned char>(c)];
            if (replaced >= 0)
                c = char(replaced);
        }
        return checkedString(m, std::move(result));
    });
    const auto trimmer = [](bool left, bool right) {
        return [=](Machine &m, Args a) {
            m.requireArguments(a, 2, 2);
            const std::array<bool, 256> set = byteSet(text(m, a[0]));
            const std::string &value = text(m, a[1]);
            size_t begin = 0, end = value.size();
            while (left && begin < end && set[static_cast<unsigned char>(value[begin])])
                ++begin;
            while (right && end > begin && set[static_cast<unsigned char>(value[end - 1])])
                --end;
            return checkedString(m, value.substr(begin, end - begin));
        };
    };
    machine.define("VL-STRING-LEFT-TRIM", trimmer(true, false));
    machine.define("VL-STRING-RIGHT-TRIM", trimmer(false, true));
    machine.define("VL-STRING-TRIM", trimmer(true, true));
    machine.define("VL-STRING-SEARCH", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 2, 3);
        const size_t from = a.size() > 2 ? size_t(std::max(0, integer(m, a[2]))) : 0;
        const size_t found = findFrom(text(m, a[1]), text(m, a[0]), from);
        return found == std::string::npos ? nullptr : makeInteger(std::int32_t(found));
    });
    machine.define("VL-FILENAME-BASE", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return makeString(baseNameOf(text(m, a[0])));
    });
    machine.define("VL-FILENAME-DIRECTORY", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        const std::string &path = text(m, a[0]);
        const size_t slash = path.find_last_of("\\/");
        return makeString(slash == std::string::npos ? std::string() : path.substr(0, slash));
    });
    machine.define("VL-FILENAME-EXTENSION", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        const std::string name = fileNameOf(text(m, a[0]));
        const size_t dot = name.find_last_of('.');
        return dot == std::string::npos ? nullptr : makeString(name.substr(dot));
    });
    machine.define("VL-PRINC-TO-STRING", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return checkedString(m, printedWithin(m, a[0], false));
    });
    machine.define("VL-PRIN1-TO-STRING", [](Machine &m, Args a) {
        m.requireArguments(a, 1, 1);
        return checkedString(m, printedWithin(m, a[0], true));
    });
}

void installOutput(Machine &machine)
{
    const auto printer = [](bool escape, const char *before, const char *after) {
        return [=](Machine &m, Args a) -> Value {
            m.requireArguments(a, 0, 2);
            if (a.empty())
                return m.quietValue();
            m.autocad().print(before + printedWithin(m, a[0], escape) + after);
            return a[0];
        };
    };
    machine.define("PRINC", printer(false, "", ""));
    machine.define("PRIN1", printer(true, "", ""));
    machine.define("PRINT", printer(true, "\n", " "));
    machine.define("TERPRI", [](Machine &m, Args) -> Value {
        m.autocad().print("\n");
        return nullptr;
    });
    machine.define("PROMPT", [](Machine &m, Args a) -> Value {
        m.requireArguments(a, 1, 1);
        m.autocad().print(text(m, a[0]));
        return nullptr;
    });
}

} // namespace

void installBuiltins(Machine &machine)
{
    installArithmetic(machine);
    installPredicatesAndLists(machine);
    installStrings(machine);
    installOutput(machine);
}

} // namespace autolisp
