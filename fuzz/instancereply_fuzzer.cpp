// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as what arrives on the instance channel, either side: a short line is taken,
// anything else refused, and never more is looked at than such a line could be.
#include "app/instancechannel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView received(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArrayView expected : {QByteArrayView("close\n"), QByteArrayView("closed\n")}) {
        const InstanceChannel::Message message = InstanceChannel::messageIn(received, expected);
        if (message == InstanceChannel::Message::Expected && !received.startsWith(expected))
            std::abort();
        if (message == InstanceChannel::Message::Incomplete && received.size() > 64)
            std::abort();
    }
    return 0;
}
