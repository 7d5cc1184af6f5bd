// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTextStream;

// Text from a library (descriptions, file names) on its way to a terminal: its control characters
// would move the cursor, recolour the screen or retitle the window, so they are shown escaped
// ("\x1B"). Output to a file or a pipe stays as it is, for scripts.
QString escapedForTerminal(const QString &text);

// Whether standard output, or the error stream, is a terminal; whether standard input is one, that
// is, a person types what the tool reads.
bool standardOutputIsTerminal();
bool standardErrorIsTerminal();
bool standardInputIsTerminal();
