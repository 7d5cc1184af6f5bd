// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <utility>
#include <vector>

class WildcardPattern;

// The block settings of one drawing, kept in its side file (settings/sidefile.h), section "Block
// Settings"; each field has its key there (description under "Description").
struct BlockSettings
{
    QString description;                       // free text, one line; defaults to the drawing's file name
    qint16 scale = 0;                          // "Use Dimscale": 1 ticked, 0 not
    qint16 explode = 0;                        // "Explode on Insert"
    QString layer;                             // target layer, may be empty
    QString color = QStringLiteral("7 White"); // a colour entry of the panel, or what was typed
    QString command;                           // command run instead of inserting, may be empty
    qint16 xrefAttach = 0;                     // "Xref Drawing"

    // What a drawing without a side file has: its file name as the description, the rest as above.
    static BlockSettings defaultsFor(const QString &drawingPath);

    friend bool operator==(const BlockSettings &, const BlockSettings &) = default;
};

// The side file's section, and its seven keys in the order a created file holds them.
inline constexpr QStringView kBlockSettingsSection = u"Block Settings";
inline constexpr std::array<QStringView, 7> kBlockSettingsKeys = {
    u"Description", u"Scale", u"Explode", u"Layer", u"Color", u"Command", u"XrefAttach",
};

// The seven keys with the values a record writes for them, in file order.
std::vector<std::pair<QString, QString>> blockSettingsKeyValues(const BlockSettings &settings);

// One line for each setting `theirs` and `mine` hold differently, named as the panel names it, with
// both values: what a drafter weighs before writing over another seat's change.
QStringList blockSettingsDifferences(const BlockSettings &theirs, const BlockSettings &mine);

// The words for a drawing moved, renamed or deleted (by another seat) since it was shown.
QString drawingGoneMessage(const QString &drawingPath);

// The pattern a search text stands for: the text in upper case between two stars.
WildcardPattern descriptionPattern(const QString &searchText);
