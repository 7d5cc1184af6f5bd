// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the library cache is in use. The user turns it off in the user's own settings
// (platform/usersettings.h):
//
//   [Cache]
//   Enabled=false        descriptions, previews and folder listings come from the library every time
//
// and the command line's --no-cache turns it off for one run.
bool libraryCacheEnabled(bool noCacheOnCommandLine);
