// SPDX-License-Identifier: GPL-3.0-or-later
#include "lettercase.h"

#include <optional>

namespace {

// Changes and compares letter case with plain arithmetic on ASCII text. lowerCase() and
// upperCase() try shiftedAscii() first and turn to Qt when it reports a character outside ASCII.
// nameEndsWith() compares in place and builds no string.
constexpr char16_t kCaseDistance = u'a' - u'A';

bool isAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

// `text` with each ASCII letter for which `isFrom` holds moved by `shift`; nothing when `text` is not
// all ASCII.
template <typename IsFrom>
std::optional<QString> shiftedAscii(const QString &text, IsFrom isFrom, int shift)
{
    qsizetype first = -1; // the first letter to change
    // Runs to the end even after the first letter is found, since a later character outside ASCII
    // must still send the whole text to Qt.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (first < 0 && isFrom(c))
            first = i;
    }
    if (first < 0)
        return text; // shared, as Qt's own answer is
    QString changed = text;
    // data() detaches `changed` from `text`, so the caller's string stays as it was. The loop
    // below can start at `first`, as nothing before it changes: "abC" lowered starts at index 2,
    // where 67 + 32 gives "c".
    QChar *characters = changed.data(); // the one copy
    for (qsizetype i = first; i < changed.size(); ++i) {
        if (isFrom(characters[i].unicode()))
            characters[i] = QChar(char16_t(characters[i].unicode() + shift));
    }
    return changed;
}

char16_t asciiLower(char16_t c)
{
    return isAsciiUpper(c) ? char16_t(c + kCaseDistance) : c;
}

} // namespace

QString lowerCase(const QString &text)
{
    std::optional<QString> ascii = shiftedAscii(text, isAsciiUpper, kCaseDistance);
    return ascii ? *std::move(ascii) : text.toLower();
}

QString upperCase(const QString &text)
{
    std::optional<QString> ascii = shiftedAscii(text, isAsciiLower, -kCaseDistance);
    return ascii ? *std::move(ascii) : text.toUpper();
}

bool nameEndsWith(QStringView name, QLatin1StringView ending)
{
    if (name.size() < ending.size())
        return false;
    const QStringView tail = name.last(ending.size());
    for (qsizetype i = 0; i < ending.size(); ++i) {
        const char16_t c = tail[i].unicode();
        if (c >= 0x80 || asciiLower(c) != asciiLower(char16_t(ending[i].unicode())))
            return false;
    }
    return true;
}
