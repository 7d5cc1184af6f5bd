// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Whether one of the program's windows with `name` (its object name) is open: visible, or minimized.
// Blanks around the name do not count; letter case does. User-interface thread.
bool isWindowOpen(const QString &name);
