// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The rules between the block settings that every editor of them keeps: the settings panel as the user
// ticks and types, and the command-line tool as a script sets keys. Pure functions.
namespace settingsrules {

enum class Switch { Scale, Explode, XrefAttach };

// The key of a switch in the side file.
constexpr QStringView keyOf(Switch which)
{
    switch (which) {
    case Switch::Scale:
        return u"Scale";
    case Switch::Explode:
        return u"Explode";
    case Switch::XrefAttach:
        return u"XrefAttach";
    }
    return {};
}

// The switch a key names, letter case aside; nothing for a key that is no switch.
inline std::optional<Switch> switchOf(QStringView key)
{
    for (const Switch which : {Switch::Scale, Switch::Explode, Switch::XrefAttach}) {
        if (key.compare(keyOf(which), Qt::CaseInsensitive) == 0)
            return which;
    }
    return std::nullopt;
}

// An inserted drawing is exploded or attached as a reference, never both: ticking one of the two unticks
// the other. "Use Dimscale" goes with either.
constexpr std::optional<Switch> switchClearedBy(Switch ticked)
{
    switch (ticked) {
    case Switch::Explode:
        return Switch::XrefAttach;
    case Switch::XrefAttach:
        return Switch::Explode;
    case Switch::Scale:
        break;
    }
    return std::nullopt;
}

// A drawing with a command runs it instead of being inserted, so the layer, its colour and the switches
// only apply, and can only be edited, while the command is empty.
inline bool insertionOptionsApply(const QString &command)
{
    return command.isEmpty();
}

// The colour entries the panel offers: AutoCAD's colour numbers, the first nine with their names.
QStringList colourEntries();

// The colour number a colour entry stands for: a number from 1 to 255 alone ("42"), or as the panel's
// list gives it, with its name ("7 White", letter case aside); nothing for anything else ("Red",
// "999", "255,0,0", "7 Purple"), which the insertion routine would not hand to AutoCAD.
std::optional<int> colourNumber(QStringView entry);

// A true colour as -LAYER's Truecolor option takes it: red, green and blue from 0 to 255, separated by
// commas ("255,0,0"; blanks around the numbers allowed); nothing for anything else.
std::optional<QString> trueColour(QStringView entry);

// A colour as it is stored, whoever typed it (the panel, the command line): a colour number from 1 to 9
// or one of AutoCAD's names for 1 to 7 ("3", "green") as the list gives it ("3 Green"), 10 to 255 as the
// number, a true colour as "R,G,B"; anything else as typed, blanks around it taken off, for
// check() to refuse.
QString storedColour(QStringView typed);

// Whether `value` may go under `key` (one of the side file's keys, in its own spelling); else why not,
// in words for the drafter. A side file holds Windows-1252 text only, and AutoCAD refuses a layer
// name with any of < > / \ " : ; ? * | = , ` or longer than 255 characters. A colour is empty (the layer
// keeps its own), a colour number (colourNumber) or a true colour (trueColour).
Result<> check(QStringView key, const QString &value);

} // namespace settingsrules
