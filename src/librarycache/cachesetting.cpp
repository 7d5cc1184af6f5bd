// SPDX-License-Identifier: GPL-3.0-or-later
#include "cachesetting.h"

#include "platform/usersettings.h"

bool libraryCacheEnabled(bool noCacheOnCommandLine)
{
    return !noCacheOnCommandLine && userSettings()->value(QStringLiteral("Cache/Enabled"), true).toBool();
}
