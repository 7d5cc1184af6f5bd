#pragma once

#include <QStringView>

// Who the program is to the desktop and to the pages it writes.

// The title of the program's task-list window and of message boxes that name no title of their own.
inline constexpr QStringView kApplicationTitle = u"Tessarin";

// The program's web page: the main window's link and the web catalog's credit line point to it.
inline constexpr QStringView kMakerPage = u"https://tessarin.example/";
