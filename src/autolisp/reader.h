// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "value.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace autolisp {

// A reader failure, in AutoLISP's words ("malformed list on input").
struct ReadError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Reads AutoLISP forms out of text, one at a time, as `load` and `read` do: comments (`;` to the end of
// the line, `;| ... |;`), quote, strings with AutoLISP's escapes, integers (a whole number beyond 32 bits
// reads as a real), reals, dotted pairs and symbols (upper case). Symbols are interned by the machine.
class Reader
{
public:
    Reader(Machine &machine, std::string_view text);

    // The next form into `form`; false at the end of the text. Throws ReadError for text that is no
    // form, and Abort (the machine's error, *error* called) when reading spends the command's budget.
    bool next(Value &form);

private:
    void skipBlanks();
    Value readForm(int depth);
    Value readList(int depth);
    Value readString();
    Value readAtom();
    // What reading costs is charged to the command as it is read, and the memory of the cells it
    // makes asked for first: a megabyte of quotes is stopped within the budget, not after it.
    void made(std::size_t cells);

    Machine &m_machine;
    std::string_view m_text;
    size_t m_position = 0;
};

} // namespace autolisp
