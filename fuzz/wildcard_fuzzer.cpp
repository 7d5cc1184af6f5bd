// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the input into a pattern and a text and matches them: no input may read outside either or
// take more than linear passes over the text.
#include "formats/wildcardpattern.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(QChar(u'\n'));
    const QString pattern = split < 0 ? input : input.left(split);
    const QString text = split < 0 ? input : input.mid(split + 1);
    const WildcardPattern compiled(pattern);
    (void)compiled.matches(text);
    (void)compiled.matches(pattern);
    return 0;
}
