// SPDX-License-Identifier: GPL-3.0-or-later
#include "wildcard.h"

#include <cstddef>

namespace autolisp {
namespace {

bool matchPlain(std::string_view text, std::string_view pattern, long long &budget);

bool matchOne(std::string_view text, std::string_view pattern, long long &budget)
{
    // Each leading ~ negates what follows it; counted, not recursed, so that no pattern runs deep.
    bool negated = false;
    while (pattern.size() > 1 && pattern[0] == '~') {
        negated = !negated;
        pattern.remove_prefix(1);
    }
    return matchPlain(text, pattern, budget) != negated;
}

bool matchPlain(std::string_view text, std::string_view pattern, long long &budget)
{
    size_t t = 0, p = 0, starT = std::string_view::npos, starP = 0;
    const auto isAlpha = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    const auto isDigit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    while (t < text.size()) {
        if (--budget < 0)
            return false;
        bool matched = false;
        size_t advance = 1;
        if (p < pattern.size()) {
            const unsigned char c = text[t];
            switch (pattern[p]) {
            case '*':
                starT = t;
                starP = ++p;
                continue;
            case '?':
                matched = true;
                break;
            case '#':
                matched = isDigit(c);
                break;
            case '@':
                matched = isAlpha(c);
                break;
            case '.':
                matched = !isAlpha(c) && !isDigit(c);
                break;
            case '`':
                matched = p + 1 < pattern.size() && pattern[p + 1] == char(c);
                advance = 2;
                break;
            case '[': {
                size_t q = p + 1;
                const bool negate = q < pattern.size() && pattern[q] == '~';
                if (negate)
                    ++q;
                bool inClass = false;
                const size_t start = q;
                while (q < pattern.size() && (pattern[q] != ']' || q == start)) {
                    --budget; // a class is read again for each character it is tried on
                    if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
                        inClass = inClass
                            || (c >= static_cast<unsigned char>(pattern[q])
                                && c <= static_cast<unsigned char>(pattern[q + 2]));
                        q += 3;
                    } else {
                        inClass = inClass || static_cast<unsigned char>(pattern[q]) == c;
                        ++q;
                    }
                }
                matched = q < pattern.size() && inClass != negate;
                advance = q + 1 - p;
                break;
            }
            default:
                matched = pattern[p] == char(c);
            }
        }
        if (matched) {
            ++t;
            p += advance;
        } else if (starT != std::string_view::npos) {
            t = ++starT;
            p = starP;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool wildcardMatch(std::string_view text, std::string_view patterns, long long &budget)
{
    size_t start = 0;
    budget -= (long long)patterns.size();
    for (size_t i = 0; i <= patterns.size() && budget >= 0; ++i) {
        if (i < patterns.size() && patterns[i] == '`') {
            ++i;
            continue;
        }
        if (i == patterns.size() || patterns[i] == ',') {
            if (matchOne(text, patterns.substr(start, i - start), budget))
                return budget >= 0;
            start = i + 1;
        }
    }
    return false;
}

bool hasWildcards(std::string_view text)
{
    return text.find_first_of("#@.*?~[]`,") != std::string_view::npos;
}

} // namespace autolisp
