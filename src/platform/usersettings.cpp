// SPDX-License-Identifier: GPL-3.0-or-later
#include "usersettings.h"

std::unique_ptr<QSettings> userSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tessarin"),
                                       QStringLiteral("Tessarin"));
}
