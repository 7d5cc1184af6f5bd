// SPDX-License-Identifier: GPL-3.0-or-later
// The colour index as AutoCAD shows it: rows of AutoCAD's own palette, one from each part of it.
#include "formats/acicolour.h"

#include <QTest>

class AciColourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void palette_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<uint>("colour");
        QTest::newRow("1 red") << 1 << 0xFF0000u;
        QTest::newRow("7 white") << 7 << 0xFFFFFFu;
        QTest::newRow("8 dark grey") << 8 << 0x808080u;
        QTest::newRow("10, full") << 10 << 0xFF0000u;
        QTest::newRow("11, half saturated") << 11 << 0xFF7F7Fu;
        QTest::newRow("23, darker, half") << 23 << 0xCC7F66u;         // 204,127,102
        QTest::newRow("29, darkest, half") << 29 << 0x4C2F26u;        // 76,47,38
        QTest::newRow("41, a quarter hue on") << 41 << 0xFFDF7Fu;     // 255,223,127
        QTest::newRow("60, past yellow") << 60 << 0xBFFF00u;          // 191,255,0
        QTest::newRow("150, blue") << 150 << 0x007FFFu;               // 0,127,255
        QTest::newRow("59, darkest yellow, half") << 59 << 0x4C4C26u; // 76,76,38
        QTest::newRow("251 grey") << 251 << 0x5B5B5Bu;                // 91
        QTest::newRow("255 white") << 255 << 0xFFFFFFu;
        QTest::newRow("0 is none") << 0 << 0u;
        QTest::newRow("256 is none") << 256 << 0u;
    }
    void palette()
    {
        QFETCH(int, number);
        QTEST(uint(aciColour(number)), "colour");
    }
};

QTEST_GUILESS_MAIN(AciColourTest)
#include "acicolour_test.moc"
