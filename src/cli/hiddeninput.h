// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// One line from standard input, without its line end; nothing at the end of the input. On a
// terminal, `prompt` goes to the error stream and what is typed is not shown, so that a password
// is not left on the screen or in the terminal's scroll-back.
std::optional<QString> readHiddenLine(const QString &prompt);
