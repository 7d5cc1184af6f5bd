// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in host's AutoLISP reads a routine that a CAD manager edits: whatever the file holds,
// loading it and running its commands ends, in bounded time and memory, without a crash.
#include "cadmodel/cadsession.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    autocadmodel::CadSession session;
    session.setVariable("USERS5", std::string("Tessarin:start"));
    session.setVariable("USERS4", std::string("C:\\Blocks\\Door.dwg"));
    session.loadRoutine(std::string_view(reinterpret_cast<const char *>(data), size));
    // The commands a routine is most likely to define, run as Tessarin would hand them over.
    session.type("\x1b\x1b._Redraw\rTessarinIn\rtessarininfo\r");
    return 0;
}
