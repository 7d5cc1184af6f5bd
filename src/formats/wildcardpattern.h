// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The wildcard rules of the description search, matched against a whole text:
//   ?        any one character
//   *        any run of characters, including none
//   #        any one digit 0-9
//   [list]   any one character of the list; "a-z" in a list is a range, and a "-" first or last in
//            the list stands for itself
//   [!list]  any one character not in the list ("[!]" alone is the list holding "!")
//   []       the empty text
// Every other character stands for itself, compared exactly; callers that ignore case turn both sides
// into upper case first. A "[" that is never closed, or a range whose ends are reversed, makes the
// pattern invalid: it matches nothing and says why.
//
// A regular expression would need escaping and would backtrack on long runs of "*"; this matcher
// splits the pattern at its stars and places each fixed-length piece at its leftmost fit, which is
// exact for these rules and never revisits a placed piece, so a long pattern against a long text
// costs a few passes over the text rather than exponential time.
//
// Immutable after construction; safe to share between threads.
class WildcardPattern
{
public:
    explicit WildcardPattern(QStringView pattern);

    bool isValid() const { return m_errorText.isEmpty(); }
    // Why the pattern is invalid, in words for the user; empty when it is valid.
    const QString &errorText() const { return m_errorText; }

    bool matches(QStringView text) const;

private:
    struct Range
    {
        char16_t first;
        char16_t last;
    };
    struct Token
    {
        enum class Kind { AnyCharacter, Digit, Literal, List };
        Kind kind = Kind::Literal;
        char16_t literal = 0;
        bool negated = false;
        std::vector<Range> ranges;

        bool accepts(char16_t c) const;
    };
    using Piece = std::vector<Token>; // a run of tokens between stars; each takes one character

    static bool pieceMatchesAt(const Piece &piece, QStringView text, qsizetype at);

    std::vector<Piece> m_pieces; // the pattern split at its stars
    bool m_hasStar = false;
    QString m_errorText;
};
