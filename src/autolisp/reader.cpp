// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader.h"

#include "machine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace autolisp {
namespace {

// Deeper nesting than any real routine has; a reader that recursed without end would crash the host.
constexpr int kMaxDepth = 200;

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '\'' || c == '"' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r'
        || c == '\f' || c == '\v';
}

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// An integer or a real when all of `token` is one, as AutoLISP reads numbers.
Value numberFrom(const std::string &token)
{
    if (token.empty() || token == "." || token == "+" || token == "-")
        return nullptr;
    bool integral = true;
    for (size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        if ((c == '+' || c == '-') && i == 0)
            continue;
        if (c < '0' || c > '9')
            integral = false;
    }
    if (integral) {
        errno = 0;
        const long long number = std::strtoll(token.c_str(), nullptr, 10);
        if (errno == 0 && number >= std::numeric_limits<std::int32_t>::min()
            && number <= std::numeric_limits<std::int32_t>::max())
            return makeInteger(std::int32_t(number));
    }
    char *end = nullptr;
    const double real = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || token.find_first_of("xXnNiI") != std::string::npos)
        return nullptr;
    return makeReal(real);
}

} // namespace

Reader::Reader(Machine &machine, std::string_view text)
    : m_machine(machine)
    , m_text(text)
{ }

bool Reader::next(Value &form)
{
    skipBlanks();
    if (m_position >= m_text.size())
        return false;
    if (m_text[m_position] == ')') {
        ++m_position;
        throw ReadError("extra right paren on input");
    }
    form = readForm(0);
    return true;
}

void Reader::skipBlanks()
{
    while (m_position < m_text.size()) {
        const char c = m_text[m_position];
        if (c == ';') {
            if (m_position + 1 < m_text.size() && m_text[m_position + 1] == '|') {
                const size_t end = m_text.find("|;", m_position + 2);
                m_position = end == std::string_view::npos ? m_text.size() : end + 2;
            } else {
                const size_t end = m_text.find('\n', m_position);
                m_position = end == std::string_view::npos ? m_text.size() : end + 1;
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++m_position;
        } else {
            return;
        }
    }
}

Value Reader::readForm(int depth)
{
    if (depth > kMaxDepth)
        throw ReadError("malformed list on input");
    skipBlanks();
    if (m_position >= m_text.size())
        throw ReadError("malformed list on input");
    const char c = m_text[m_position];
    if (c == '(') {
        ++m_position;
        return readList(depth + 1);
    }
    if (c == '\'') {
        ++m_position;
        Value quoted = readForm(depth + 1);
        made(2);
        return makeList({m_machine.symbol("QUOTE"), std::move(quoted)});
    }
    if (c == '"') {
        ++m_position;
        return readString();
    }
    if (c == ')')
        throw ReadError("extra right paren on input");
    return readAtom();
}

Value Reader::readList(int depth)
{
    std::vector<Value> items;
    Value tail;
    for (;;) {
        skipBlanks();
        if (m_position >= m_text.size())
            throw ReadError("malformed list on input");
        if (m_text[m_position] == ')') {
            ++m_position;
            break;
        }
        // A lone dot before the last item makes a dotted pair.
        if (m_text[m_position] == '.' && !items.empty()
            && (m_position + 1 >= m_text.size() || isDelimiter(m_text[m_position + 1]))) {
            ++m_position;
            tail = readForm(depth);
            skipBlanks();
            if (m_position >= m_text.size() || m_text[m_position] != ')')
                throw ReadError("malformed list on input");
            ++m_position;
            break;
        }
        items.push_back(readForm(depth));
    }
    made(items.size());
    Value list = tail;
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        list = cons(*item, list);
    return list;
}

Value Reader::readString()
{
    std::string text;
    while (m_position < m_text.size()) {
        const char c = m_text[m_position++];
        if (c == '"') {
            m_machine.charge(1 + (long long)text.size() / Machine::kBytesPerStep);
            m_machine.requireSpace(text.size());
            return makeString(std::move(text));
        }
        if (c != '\\') {
            text += c;
            continue;
        }
        if (m_position >= m_text.size())
            break;
        const char escaped = m_text[m_position++];
        switch (escaped) {
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'e':
            text += '\x1b';
            break;
        default:
            if (escaped >= '0' && escaped <= '7') { // \nnn: a character by its octal code
                int code = escaped - '0';
                for (int digits = 1;
                     digits < 3 && m_position < m_text.size() && m_text[m_position] >= '0' && m_text[m_position] <= '7';
                     ++digits)
                    code = code * 8 + (m_text[m_position++] - '0');
                text += char(code & 0xff);
            } else {
                text += escaped; // \\ and \" and anything else: the character itself
            }
        }
    }
    throw ReadError("malformed string on input");
}

void Reader::made(std::size_t cells)
{
    m_machine.charge(Machine::kStepsPerCellMade * (long long)cells);
    m_machine.requireSpace(cells * kValueObjectBytes);
}

Value Reader::readAtom()
{
    std::string token;
    while (m_position < m_text.size() && !isDelimiter(m_text[m_position]))
        token += m_text[m_position++];
    m_machine.charge(1 + (long long)token.size() / Machine::kBytesPerStep);
    if (Value number = numberFrom(token))
        return number;
    for (char &c : token)
        c = upper(c);
    if (token == "NIL")
        return nullptr;
    return m_machine.symbol(token);
}

} // namespace autolisp
