#include "platform/windows1252.h"

#include <QTest>

using namespace Qt::StringLiterals;

class Windows1252Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyByteSurvivesDecodeAndEncode()
    {
        QByteArray all;
        for (int byte = 0; byte < 256; ++byte)
            all.append(char(byte));
        QCOMPARE(windows1252::encode(windows1252::decode(all)), all);
    }

    void mapsTheHighControlsRange()
    {
        QCOMPARE(windows1252::decode("\x80\x8A\x9F"), u"€ŠŸ"_s);
        QCOMPARE(windows1252::encode(u"€Šdžł"), QByteArray("\x80\x8A""d\x9E?"));
    }

    void charactersOutsideTheCodePageBecomeOneQuestionMark()
    {
        QCOMPARE(windows1252::encode(u"a✓b𝄞c"), QByteArray("a?b?c"));
    }
};

QTEST_GUILESS_MAIN(Windows1252Test)
#include "windows1252_test.moc"
