// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingsrules.h"

#include "formats/windows1252.h"

using namespace Qt::StringLiterals;

namespace settingsrules {

namespace {

constexpr QStringView kLayerForbidden = u"<>/\\\":;?*|=,`";
constexpr int kLayerNameLimit = 255;

// Each character once, in the order of the text, quoted: "С", "т".
QString listed(const QStringList &characters)
{
    QStringList quoted;
    for (const QString &character : characters) {
        const QString item = u'"' + character + u'"';
        if (!quoted.contains(item))
            quoted << item;
    }
    return quoted.join(QStringLiteral(", "));
}

// The text's characters one by one, a character beyond the 16-bit range whole.
QStringList charactersOf(const QString &text)
{
    QStringList characters;
    for (const char32_t character : text.toUcs4())
        characters << QString::fromUcs4(&character, 1);
    return characters;
}

Result<> checkLayerName(const QString &layer)
{
    QStringList forbidden;
    for (const QString &character : charactersOf(layer)) {
        if (kLayerForbidden.contains(character))
            forbidden << character;
    }
    if (!forbidden.isEmpty())
        return failure(QStringLiteral("AutoCAD does not allow %1 in a layer name.").arg(listed(forbidden)));
    if (layer.size() > kLayerNameLimit) {
        return failure(QStringLiteral("A layer name holds at most %1 characters; this one has %2.")
                           .arg(kLayerNameLimit)
                           .arg(layer.size()));
    }
    return {};
}

} // namespace

namespace {

// AutoCAD's names of the colours 1 to 7, which -LAYER takes for their numbers.
const QStringList kColourNames = {u"Red"_s, u"Yellow"_s, u"Green"_s, u"Cyan"_s, u"Blue"_s, u"Magenta"_s, u"White"_s};

// A colour in one of the forms the insertion routine takes as it is stored: a colour number, alone or
// as the list gives it; one of AutoCAD's colour names; a true colour written "R,G,B".
bool takenColour(const QString &value)
{
    if (colourNumber(value) || trueColour(value) == value)
        return true;
    return kColourNames.contains(value, Qt::CaseInsensitive);
}

} // namespace

QStringList colourEntries()
{
    QStringList entries = {QStringLiteral("1 Red"),   QStringLiteral("2 Yellow"),    QStringLiteral("3 Green"),
                           QStringLiteral("4 Cyan"),  QStringLiteral("5 Blue"),      QStringLiteral("6 Magenta"),
                           QStringLiteral("7 White"), QStringLiteral("8 Dark Grey"), QStringLiteral("9 Light Grey")};
    for (int number = 10; number <= 255; ++number)
        entries << QString::number(number);
    return entries;
}

std::optional<int> colourNumber(QStringView entry)
{
    const qsizetype blank = entry.indexOf(u' ');
    bool isNumber = false;
    const int number = entry.left(blank).toInt(&isNumber);
    if (!isNumber || number < 1 || number > 255 || entry.startsWith(u'+') || entry.startsWith(u'0'))
        return std::nullopt;
    if (blank < 0)
        return number;
    const QStringList entries = colourEntries();
    return number <= 9 && entry.compare(entries[number - 1], Qt::CaseInsensitive) == 0 ? std::optional(number)
                                                                                       : std::nullopt;
}

std::optional<QString> trueColour(QStringView entry)
{
    const QList<QStringView> parts = entry.split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    QStringList channels;
    for (const QStringView part : parts) {
        const QStringView digits = part.trimmed();
        bool isNumber = false;
        const int channel = digits.toInt(&isNumber);
        if (!isNumber || digits.isEmpty() || !digits.front().isDigit() || channel < 0 || channel > 255)
            return std::nullopt;
        channels << QString::number(channel);
    }
    return channels.join(u',');
}

QString storedColour(QStringView typed)
{
    const QStringView text = typed.trimmed();
    const QStringList entries = colourEntries();
    for (qsizetype i = 0; i < kColourNames.size(); ++i) {
        if (text.compare(kColourNames[i], Qt::CaseInsensitive) == 0)
            return entries[i];
    }
    if (const std::optional<int> number = colourNumber(text))
        return entries[*number - 1];
    if (const std::optional<QString> rgb = trueColour(text))
        return *rgb;
    return text.toString();
}

Result<> check(QStringView key, const QString &value)
{
    QStringList unwritable;
    for (const QString &character : charactersOf(value)) {
        if (character != u"?" && windows1252::encode(character) == "?")
            unwritable << character;
    }
    if (!unwritable.isEmpty()) {
        return failure(QStringLiteral("The drawing's settings file cannot hold %1: it is written in Windows-1252.")
                           .arg(listed(unwritable)));
    }
    if (key == u"Layer")
        return checkLayerName(value);
    if (key == u"Color" && !value.isEmpty() && !takenColour(value)) {
        return failure(
            QStringLiteral("\"%1\" is no colour AutoCAD takes: give a colour number from 1 to 255 (alone, or as "
                           "the list offers it: \"7 White\"), a colour's name from Red to White, or a true "
                           "colour as red, green and blue (\"255,0,0\").")
                .arg(value));
    }
    return {};
}

} // namespace settingsrules
