// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <optional>

// One line from standard input, without its line end; nothing at the end of the input. On a
// terminal, `prompt` goes to the error stream and what is typed is not shown, so that a password
// is not left on the screen or in the terminal's scroll-back.
// At most kLongestHiddenLine bytes of it are kept: a longer line comes back one byte longer, so that
// the caller can tell.
inline constexpr std::size_t kLongestHiddenLine = 4096;
std::optional<QString> readHiddenLine(const QString &prompt);
