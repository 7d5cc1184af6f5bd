// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminaltext.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

QString escapedForTerminal(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        // C0, DEL and C1: C1 codes such as U+009B (CSI) act on some terminals too.
        if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            shown += QStringLiteral("\\x") + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        else
            shown += character;
    }
    return shown;
}

namespace {

bool isTerminal(std::FILE *stream)
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(::fileno(stream)) != 0;
#endif
}

} // namespace

bool standardOutputIsTerminal()
{
    return isTerminal(stdout);
}

bool standardErrorIsTerminal()
{
    return isTerminal(stderr);
}

bool standardInputIsTerminal()
{
    return isTerminal(stdin);
}
