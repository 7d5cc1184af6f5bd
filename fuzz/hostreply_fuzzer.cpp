// SPDX-License-Identifier: GPL-3.0-or-later
// Parses arbitrary bytes as a host's reply line and the value inside it: a malformed or hostile
// host must give a failed call, never a crash.
#include "host/hostprotocol.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView line(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<hostprotocol::Reply> reply = hostprotocol::parseReply(line)) {
        if (const std::optional<HostValue> value = hostprotocol::valueFromJson(reply->result))
            (void)hostValueText(*value);
    }
    return 0;
}
