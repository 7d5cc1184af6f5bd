// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

// AutoLISP without Unicode (AutoCAD before 2021, or LISPSYS 0) holds text in the system's ANSI code
// page: a path with other characters reaches -INSERT with them turned into "?". These say whether a
// path gets through, and which form of it does. Any thread.
namespace ansipath {

// Whether every character of `text` is in the ANSI code page: on Windows the system's own
// (WideCharToMultiByte without best-fit substitutes); elsewhere Windows-1252, the code page of the
// Western European Windows most of our users run.
bool fits(QStringView text);

// The path's short (8.3) form where the volume keeps one and it fits the code page; empty where
// there is none (every other platform, and volumes with short names turned off).
QString shortForm(const QString &path);

} // namespace ansipath
