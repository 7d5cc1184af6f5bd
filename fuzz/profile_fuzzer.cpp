// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and edits arbitrary bytes as a profile file: every lookup and every edit must stay inside the
// buffer, and an edit must leave a file in which the written value reads back.
#include "formats/profilefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ProfileDocument document = ProfileDocument::fromBytes(bytes);
    (void)document.readString(u"Block Settings", u"Description", u"default", 255);
    (void)document.value(u"", u"");

    // The first bytes of the input, as printable ASCII without quotes, double as the value to write.
    QString value;
    for (const char c : bytes.left(16)) {
        if (c > ' ' && c < 0x7F && c != '"' && c != '\'')
            value += QLatin1Char(c);
    }
    document.setValue(u"Block Settings", u"Layer", value);
    if (document.value(u"Block Settings", u"Layer") != value)
        std::abort();
    return 0;
}
