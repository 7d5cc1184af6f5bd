// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// Windows-1252, the 8-bit code page of the profile files that existing installations share with Windows.
//
// Qt's own converters know this code page only through ICU, and substitute characters it cannot hold
// differently from Windows; the files need "?" there, so the table is kept here. Pure functions, any thread.
namespace windows1252 {

QString decode(QByteArrayView bytes);

// Characters the code page cannot hold become "?".
QByteArray encode(QStringView text);

// For markup: characters the code page cannot hold become numeric character references ("&#8364;"), so
// that a browser or XML reader still shows them. With `asciiOnly` every character above 127 does, for
// files whose declared encoding is not this code page.
QByteArray encodeAsMarkup(QStringView text, bool asciiOnly = false);

} // namespace windows1252
