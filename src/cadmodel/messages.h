// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// The texts the model's AutoCAD says in its own words that a routine may meet, in the language of
// the AutoCAD installed. A localised AutoCAD translates them (the German one says "Funktion
// abgebrochen" for "Function cancelled"), so a routine that compares them with English text breaks
// there; the model speaks German behind a switch to show it. Command names with "_" and option
// keywords with "_" stay English in every language. Plain C++ without Qt.
namespace autocadmodel {

enum class Language { English, German };

struct Messages
{
    std::string cancelled;  // the AutoLISP error when the drafter presses Escape
    std::string cancelLine; // what the command line shows for a command cancelled
    std::string unknownCommandStart;
    std::string unknownCommandEnd;
    std::string invalidKeyword;

    std::string unknownCommand(const std::string &name) const { return unknownCommandStart + name + unknownCommandEnd; }
};

// What AutoCAD keeps of its text window: 400 lines (the HistoryLines preference's initial value).
// The model keeps as many, and at most kHistoryBytes of text in them, so that a routine printing in a
// loop cannot fill the host's memory; a line longer than that is wrapped.
inline constexpr size_t kHistoryLines = 400;
inline constexpr size_t kHistoryBytes = 4 << 20;

inline const Messages &messagesFor(Language language)
{
    static const Messages english{"Function cancelled", "*Cancel*", "Unknown command \"", "\".  Press F1 for help.",
                                  "Invalid option keyword."};
    static const Messages german{"Funktion abgebrochen", "*Abbruch*", "Unbekannter Befehl \"",
                                 "\".  Drücken Sie F1, um Hilfe zu erhalten.", "Ungültige Option."};
    return language == Language::German ? german : english;
}

} // namespace autocadmodel
