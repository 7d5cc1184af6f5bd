// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/lettercase.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The short road for ASCII must give exactly what Qt gives, and hand the rest to Qt.
class LetterCaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is plain text with no expected value, because the test slot asks Qt for the right
    // answer at run time.
    void changesCaseAsQtDoes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("mixed") << u"Door-Single 900.DWG"_s;
        QTest::newRow("lower already") << u"door.dwi"_s;
        QTest::newRow("upper already") << u"DOOR.DWI"_s;
        // '@' and '[' stand directly beside A and Z in ASCII, '`' and '{' beside a and z, so a
        // range check that is off by one would change one of them.
        QTest::newRow("the letters' neighbours") << u"@AZ[`az{"_s;
        QTest::newRow("accented") << u"Tür-Ärger.dwg"_s;
        // The upper case of ß is SS, so upperCase must be able to return more characters than it
        // was given.
        QTest::newRow("sharp s and final sigma") << u"straße ΟΔΟΣ.dwg"_s;
        // U+10400 takes two UTF-16 units and has a lower case of its own, so mapping one unit at a
        // time would miss it.
        QTest::newRow("outside the basic plane") << u"\U00010400x.dwg"_s;
    }
    void changesCaseAsQtDoes()
    {
        QFETCH(QString, text);
        QCOMPARE(lowerCase(text), text.toLower());
        QCOMPARE(upperCase(text), text.toUpper());
    }

    void endings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ends");
        QTest::newRow("as written") << u"Door.dwg"_s << true;
        QTest::newRow("upper case") << u"DOOR.DWG"_s << true;
        QTest::newRow("mixed") << u"door.DwG"_s << true;
        QTest::newRow("the ending alone") << u".dwg"_s << true;
        QTest::newRow("too short") << u"dwg"_s << false;
        QTest::newRow("another ending") << u"Door.dwi"_s << false;
        QTest::newRow("within the name") << u"Door.dwg.bak"_s << false;
        QTest::newRow("a letter's neighbour") << u"Door.dw@"_s << false;
        // U+FF27 is a letter G of another width, not a case variant of the ASCII one, so it must
        // not match.
        QTest::newRow("a full-width letter") << u"Door.dw\uFF27"_s << false;
    }
    void endings()
    {
        QFETCH(QString, name);
        QFETCH(bool, ends);
        QCOMPARE(nameEndsWith(name, QLatin1StringView(".dwg")), ends);
        // Qt's own comparison is held to the same column, which proves the expected values as well
        // as nameEndsWith.
        QCOMPARE(name.endsWith(QLatin1StringView(".dwg"), Qt::CaseInsensitive), ends);
    }
};

QTEST_GUILESS_MAIN(LetterCaseTest)
#include "lettercase_test.moc"
