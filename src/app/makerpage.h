#pragma once

#include <QStringView>

// The program's web page: the main window's link and the web catalog's credit line point to it.
inline constexpr QStringView kMakerPage = u"https://tessarin.example/";
