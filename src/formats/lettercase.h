// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

// Letter case of names, as Qt changes and compares it. A walk asks this of every file name it meets,
// and Qt runs each character through the Unicode tables, which was a fifth of a cached search; nearly
// every file name is ASCII, which these take by a short road. Other text gets Qt's answer.

// What QString::toLower and toUpper give.
QString lowerCase(const QString &text);
QString upperCase(const QString &text);

// Whether `name` ends in `ending` (ASCII: ".dwg"), letters compared letter case aside. A character
// outside ASCII matches nothing in it: for the endings of drawings and side files that is Qt's answer
// too, no other character folding to their letters.
bool nameEndsWith(QStringView name, QLatin1StringView ending);
