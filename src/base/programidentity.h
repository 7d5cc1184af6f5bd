// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// Who the program is to the desktop and to the pages it writes.

// The title of the program's task-list window and of message boxes that name no title of their own.
inline constexpr QStringView kApplicationTitle = u"Tessarin";

// The program's web page: the main window's link and the web catalog's credit line point to it.
inline constexpr QStringView kMakerPage = u"https://tessarin.example/";

// What --version prints: the program's name and version, its licence and the licence's disclaimer.
inline QString versionText(QStringView program)
{
    return program.toString()
        + QStringLiteral(" " TESSARIN_VERSION "\n"
                         "Copyright (C) the Tessarin developers\n"
                         "Licence: GPL-3.0-or-later, the GNU General Public License, version 3 "
                         "or (at your option) any later version <https://www.gnu.org/licenses/>.\n"
                         "This is free software: you may change and share it under that "
                         "licence.\n"
                         "There is NO WARRANTY, to the extent permitted by applicable law.\n");
}
