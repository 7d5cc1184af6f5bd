// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/windows1252.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the conversion between Windows-1252 bytes and Unicode text in both directions. Characters
// without a byte become a question mark in encode and a numeric reference in encodeAsMarkup.
class Windows1252Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteSurvivesDecodeAndEncode()
    {
        // The code page leaves a few bytes, such as 0x81, without a character; they too must come
        // back unchanged.
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte)
            all.append(char(byte));
        QCOMPARE(windows1252::encode(windows1252::decode(all)), all);
    }

    void mapsTheHighControlsRange()
    {
        QCOMPARE(windows1252::decode("\x80\x8A\x9F"), u"€ŠŸ"_s);
        // ł has no byte and becomes a question mark. The expected literal is split so that the d
        // is not read as part of \x8A.
        QCOMPARE(windows1252::encode(u"€Šdžł"),
                 QByteArray("\x80\x8A"
                            "d\x9E?"));
    }

    void charactersOutsideTheCodePageBecomeOneQuestionMark()
    {
        QCOMPARE(windows1252::encode(u"a✓b𝄞c"), QByteArray("a?b?c"));
    }

    void markupKeepsEveryCharacterAsAReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asciiOnly");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("code page") << u"é€?"_s << false << QByteArray("\xE9\x80?");
        QTest::newRow("outside") << u"a✓b"_s << false << QByteArray("a&#10003;b");
        // The two UTF-16 units give one reference with the whole code point, 119070 being U+1D11E.
        QTest::newRow("outside the basic plane") << u"𝄞"_s << false << QByteArray("&#119070;");
        QTest::newRow("ascii only") << u"é€?"_s << true << QByteArray("&#233;&#8364;?");
    }

    void markupKeepsEveryCharacterAsAReference()
    {
        QFETCH(QString, text);
        QFETCH(bool, asciiOnly);
        QFETCH(QByteArray, bytes);
        QCOMPARE(windows1252::encodeAsMarkup(text, asciiOnly), bytes);
    }
};

QTEST_GUILESS_MAIN(Windows1252Test)
#include "windows1252_test.moc"
