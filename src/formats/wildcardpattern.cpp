// SPDX-License-Identifier: GPL-3.0-or-later
#include "wildcardpattern.h"

// Matches text against a pattern with *, ?, # and [lists], one UTF-16 unit per token and with
// letter case counting. The constructor cuts the pattern at its stars into pieces, each a run of
// tokens, or stores an error text and stops at a malformed list. matches() then places the pieces
// in the text from left to right, with pieceMatchesAt() testing one position and accepts() one
// character.
bool WildcardPattern::Token::accepts(char16_t c) const
{
    switch (kind) {
    case Kind::AnyCharacter:
        return true;
    case Kind::Digit:
        return c >= u'0' && c <= u'9';
    case Kind::Literal:
        return c == literal;
    case Kind::List:
        for (const Range &range : ranges) {
            if (c >= range.first && c <= range.last)
                return !negated;
        }
        return negated;
    }
    return false;
}

WildcardPattern::WildcardPattern(QStringView pattern)
{
    m_pieces.emplace_back();
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        Token token;
        switch (c) {
        case u'*':
            m_hasStar = true;
            // A star opens a new piece unless the last is still empty, so "a**b" gives the same
            // two pieces as "a*b". The first piece is the exception: "*b" needs an empty head
            // before its star. A pattern with a star thus has at least two pieces.
            if (!m_pieces.back().empty() || m_pieces.size() == 1)
                m_pieces.emplace_back();
            continue;
        case u'?':
            token.kind = Token::Kind::AnyCharacter;
            break;
        case u'#':
            token.kind = Token::Kind::Digit;
            break;
        case u'[': {
            const qsizetype close = pattern.indexOf(u']', i + 1);
            if (close < 0) {
                m_errorText = QStringLiteral("The \"[\" at position %1 of the search text is never closed with \"]\".")
                                  .arg(i + 1);
                return;
            }
            QStringView list = pattern.sliced(i + 1, close - i - 1);
            // The loop's own step then moves past the "]".
            i = close;
            if (list.isEmpty())
                continue; // "[]" stands for the empty text: it adds no token
            token.kind = Token::Kind::List;
            // A "!" alone in the list is an ordinary character: "[!]" matches "!".
            if (list.front() == u'!' && list.size() > 1) {
                token.negated = true;
                list = list.sliced(1);
            }
            for (qsizetype k = 0; k < list.size(); ++k) {
                const char16_t first = list[k].unicode();
                // A "-" makes a range only with a character on both sides. "a-c-" gives the range
                // a to c, then "-" itself.
                if (k + 2 < list.size() && list[k + 1] == u'-') {
                    const char16_t last = list[k + 2].unicode();
                    if (last < first) {
                        m_errorText = QStringLiteral("The range \"%1\" in the search text runs backwards.")
                                          .arg(list.sliced(k, 3));
                        return;
                    }
                    token.ranges.push_back({first, last});
                    k += 2;
                } else {
                    token.ranges.push_back({first, first});
                }
            }
            break;
        }
        default:
            token.literal = c;
            break;
        }
        m_pieces.back().push_back(std::move(token));
    }
}

bool WildcardPattern::pieceMatchesAt(const Piece &piece, QStringView text, qsizetype at)
{
    // The caller makes sure that the whole piece fits into the text from `at` on.
    for (std::size_t k = 0; k < piece.size(); ++k) {
        if (!piece[k].accepts(text[at + qsizetype(k)].unicode()))
            return false;
    }
    return true;
}

bool WildcardPattern::matches(QStringView text) const
{
    if (!isValid())
        return false;
    const Piece &head = m_pieces.front();
    const auto headLength = qsizetype(head.size());
    if (!m_hasStar)
        return text.size() == headLength && pieceMatchesAt(head, text, 0);

    // With stars: the head is tied to the start, the tail to the end, and every piece between them
    // goes to its leftmost place after the one before; a later place could only leave less room.
    const Piece &tail = m_pieces.back();
    const auto tailLength = qsizetype(tail.size());
    // The length test keeps head and tail from sharing characters: "ab*ba" needs four, so "aba"
    // fails. It also keeps both comparisons inside the text.
    if (text.size() < headLength + tailLength || !pieceMatchesAt(head, text, 0))
        return false;
    qsizetype position = headLength;
    // For "a*bc*d" and "axbcbcd" the middle spans 1 to 6: "bc" is found at 2, and the tail is
    // tested at 6.
    const qsizetype middleEnd = text.size() - tailLength;
    for (std::size_t p = 1; p + 1 < m_pieces.size(); ++p) {
        const Piece &piece = m_pieces[p];
        const auto length = qsizetype(piece.size());
        while (position + length <= middleEnd && !pieceMatchesAt(piece, text, position))
            ++position;
        // The loop above also ends when no room is left, which means the piece was not found.
        if (position + length > middleEnd)
            return false;
        position += length;
    }
    return pieceMatchesAt(tail, text, middleEnd);
}
