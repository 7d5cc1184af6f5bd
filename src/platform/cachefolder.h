// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where the program keeps what it remembers for the user between runs (the library cache): on the
// user's own disk, never in a library. $XDG_CACHE_HOME/tessarin (else ~/.cache/tessarin) on Linux,
// %LOCALAPPDATA%\Tessarin on Windows, or the folder the CacheFolder policy names (platform/policies.h).
// Created when missing, for its owner alone (a policy's folder as it is); empty text when it cannot be.
QString userCacheFolder();
