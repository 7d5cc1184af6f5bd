// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// AutoCAD's wildcards, as wcmatch reads them and as the command line reads a name list ("Enter name
// list of layer(s)"): # a digit, @ a letter, . neither, * any run, ? any character, ~ at the start
// negates, [...] and [~...] character classes, ` takes the next character as it is, and a comma
// separates alternatives. Written here because no library knows these rules. Bytes, letter case
// counting, as wcmatch compares (the command line upper-cases both sides first). Plain C++.
namespace autolisp {

// Whether `text` matches one of the comma-separated `patterns`. A star backtracks, so a match may take
// up to the product of the two lengths in steps: it takes at most `budget` steps (less what it did
// is left there) and, when that ran out, gives false with `budget` below zero.
bool wildcardMatch(std::string_view text, std::string_view patterns, long long &budget);

// Whether `text` holds a character that a wildcard pattern reads as more than itself.
bool hasWildcards(std::string_view text);

} // namespace autolisp
