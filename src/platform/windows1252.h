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

} // namespace windows1252
