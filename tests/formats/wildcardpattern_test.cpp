// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/wildcardpattern.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks that WildcardPattern compiles a pattern and matches it against the whole of a text, exact
// in case. Fixed rows cover the meaning of each token and the placing of the pieces between stars.
// Patterns that cannot be compiled must say why and match nothing. Random short cases are compared
// with a regular expression, and one very long pattern shows that many stars still get an answer.
class WildcardPatternTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchesWholeText_data();
    void matchesWholeText();
    void invalidPatternsMatchNothingAndSayWhy_data();
    void invalidPatternsMatchNothingAndSayWhy();
    void agreesWithARegularExpressionOnRandomCases();
    void longPatternsWithManyStarsAnswer();
};

void WildcardPatternTest::matchesWholeText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("literal") << u"DOOR"_s << u"DOOR"_s << true;
    QTest::newRow("literal is whole text") << u"DOOR"_s << u"DOORS"_s << false;
    QTest::newRow("case is exact") << u"DOOR"_s << u"door"_s << false;
    QTest::newRow("contains") << u"*DOOR*"_s << u"FRONT DOOR"_s << true;
    QTest::newRow("contains at start") << u"*DOOR*"_s << u"DOORWAY"_s << true;
    QTest::newRow("split word") << u"*DOOR*"_s << u"DO OR"_s << false;
    QTest::newRow("question mark") << u"*D?OR*"_s << u"FRONT DOOR"_s << true;
    QTest::newRow("question mark needs a character") << u"D?OR"_s << u"DOR"_s << false;
    QTest::newRow("star matches nothing") << u"A*B"_s << u"AB"_s << true;
    QTest::newRow("stars only") << u"***"_s << u""_s << true;
    QTest::newRow("empty pattern, empty text") << u""_s << u""_s << true;
    QTest::newRow("empty pattern, some text") << u""_s << u"x"_s << false;
    QTest::newRow("digit") << u"*#*"_s << u"DOOR 2"_s << true;
    QTest::newRow("digit needs a digit") << u"*#*"_s << u"DOOR"_s << false;
    QTest::newRow("list") << u"[BD]OOR"_s << u"BOOR"_s << true;
    QTest::newRow("list misses") << u"[BD]OOR"_s << u"FOOR"_s << false;
    QTest::newRow("range") << u"W[0-9]"_s << u"W7"_s << true;
    QTest::newRow("range misses") << u"W[0-5]"_s << u"W7"_s << false;
    QTest::newRow("negated list") << u"W[!0-9]"_s << u"WX"_s << true;
    QTest::newRow("negated list misses") << u"W[!0-9]"_s << u"W3"_s << false;
    // A hyphen makes a range only between two characters; at either edge of the list it stands for
    // itself.
    QTest::newRow("hyphen first is literal") << u"[-A]"_s << u"-"_s << true;
    QTest::newRow("hyphen last is literal") << u"[A-]"_s << u"-"_s << true;
    QTest::newRow("wildcards in a list are literal") << u"[*?#]"_s << u"?"_s << true;
    QTest::newRow("star in a list is no star") << u"[*]"_s << u"AB"_s << false;
    // An empty list takes up no character, so A[]B behaves like AB.
    QTest::newRow("empty list is the empty text") << u"A[]B"_s << u"AB"_s << true;
    // With nothing after it to negate, the exclamation mark is an ordinary member of the list.
    QTest::newRow("exclamation mark alone") << u"[!]"_s << u"!"_s << true;
    QTest::newRow("closing bracket alone is literal") << u"A]"_s << u"A]"_s << true;
    // The leftmost AB is at position 0, but no star follows the last piece, so it must sit at the
    // end, here at position 3.
    QTest::newRow("tail tied to the end") << u"*AB"_s << u"ABXAB"_s << true;
    QTest::newRow("tail tied to the end misses") << u"*AB"_s << u"ABXA"_s << false;
    // The head takes positions 0 and 1, and the tail needs 1 and 2. They would share the B, so a
    // text of three characters is too short for four literal ones.
    QTest::newRow("head and tail may not overlap") << u"AB*BA"_s << u"ABA"_s << false;
    QTest::newRow("middle pieces in order") << u"*A*B*C*"_s << u"XAYBZC"_s << true;
    QTest::newRow("middle pieces out of order") << u"*A*B*C*"_s << u"XCYBZA"_s << false;
    // Placing AA at the leftmost spot, 0, leaves AB free to end the text at position 3. Taking the
    // leftmost place never costs a later piece its room.
    QTest::newRow("leftmost place leaves room") << u"*AA*AB"_s << u"AAAAB"_s << true;
    QTest::newRow("non-ASCII") << u"*ÉTÉ*"_s << u"L'ÉTÉ"_s << true;
}

void WildcardPatternTest::matchesWholeText()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);
    const WildcardPattern compiled(pattern);
    QVERIFY(compiled.isValid());
    QCOMPARE(compiled.matches(text), expected);
}

void WildcardPatternTest::invalidPatternsMatchNothingAndSayWhy_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::newRow("never closed") << u"*[AB*"_s;
    QTest::newRow("open bracket alone") << u"["_s;
    QTest::newRow("range backwards") << u"[Z-A]"_s;
}

void WildcardPatternTest::invalidPatternsMatchNothingAndSayWhy()
{
    QFETCH(QString, pattern);
    const WildcardPattern compiled(pattern);
    QVERIFY(!compiled.isValid());
    QVERIFY(!compiled.errorText().isEmpty());
    // The pattern serves as its own text, which would match if a broken pattern were treated as
    // literal characters.
    QVERIFY(!compiled.matches(pattern));
    QVERIFY(!compiled.matches(QString()));
}

// The placement of pieces is the part easiest to get wrong; a regular expression built from the same
// tokens is an independent judge.
void WildcardPatternTest::agreesWithARegularExpressionOnRandomCases()
{
    // The two lists run in parallel: the same index must mean the same thing in both, as with ?
    // and the dot, or [!A] and [^A]. A new token needs its counterpart at the same place.
    const QStringList tokens = {u"A"_s, u"B"_s, u"1"_s, u"?"_s, u"*"_s, u"#"_s, u"[AB]"_s, u"[!A]"_s};
    const QStringList expressions = {u"A"_s, u"B"_s, u"1"_s, u"."_s, u".*"_s, u"[0-9]"_s, u"[AB]"_s, u"[^A]"_s};
    // With only three characters, short texts meet the patterns often enough to give both matches
    // and misses.
    const QString alphabet = u"AB1"_s;
    // The fixed seed gives the same cases on every run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        QString pattern;
        QString expression;
        // The bound is exclusive, giving 0 to 6 tokens here and 0 to 8 characters for the text
        // below, so empty patterns and texts occur too.
        const int length = random.bounded(7);
        for (int i = 0; i < length; ++i) {
            const int pick = random.bounded(int(tokens.size()));
            pattern += tokens[pick];
            expression += expressions[pick];
        }
        QString text;
        const int textLength = random.bounded(9);
        for (int i = 0; i < textLength; ++i)
            text += alphabet[random.bounded(int(alphabet.size()))];
        // Anchoring is needed because an unanchored expression would also accept a match inside
        // the text, while the pattern must cover all of it.
        const QRegularExpression judge(QRegularExpression::anchoredPattern(expression),
                                       QRegularExpression::DotMatchesEverythingOption);
        if (WildcardPattern(pattern).matches(text) != judge.match(text).hasMatch())
            QFAIL(qPrintable(u"pattern \"%1\" against \"%2\""_s.arg(pattern, text)));
    }
}

void WildcardPatternTest::longPatternsWithManyStarsAnswer()
{
    // Backtracking matchers take exponential time here; the time itself is measured in bench/.
    QString pattern;
    for (int i = 0; i < 500; ++i)
        pattern += u"*A"_s;
    // There are 999 letters A for 500 pieces, so the pieces can be placed in a vast number of
    // ways. A matcher that tries them all would not finish the first check, where the missing C
    // rules out every one.
    const QString text = QString(999, u'A') + u'B';
    QVERIFY(!WildcardPattern(QString(pattern + u'C')).matches(text));
    // Here the pieces can take the first 500 letters, the last star covers the rest, and B ends
    // the text.
    QVERIFY(WildcardPattern(QString(pattern + u"*B"_s)).matches(text));
}

QTEST_GUILESS_MAIN(WildcardPatternTest)
#include "wildcardpattern_test.moc"
