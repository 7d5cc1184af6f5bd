// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "value.h"

#include <cstddef>
#include <cstdint>
#include <string>

// How AutoLISP writes values as text: princ, prin1, print and the values shown at the command line.
namespace autolisp {

// How princ (`escape` false) and prin1 (`escape` true) print a value. Printing stops soon after `limit`
// bytes: a text longer than `limit` has been cut.
std::string printed(const Value &value, bool escape, std::size_t limit = SIZE_MAX);
// A real as AutoLISP prints it by default: six significant digits, always with a decimal point.
std::string printedReal(double number);
// A value as an error message shows it: cut after a thousand characters.
std::string printedForError(const Value &value);

} // namespace autolisp
