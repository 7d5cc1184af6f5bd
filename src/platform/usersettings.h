// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// The user's own settings: an INI file in the user's configuration folder ($XDG_CONFIG_HOME/Tessarin/
// Tessarin.ini on Linux, %APPDATA%\Tessarin\Tessarin.ini on Windows), never in the program folder or a
// library. Each reader opens it afresh, so that several instances see each other's last writes.
std::unique_ptr<QSettings> userSettings();
