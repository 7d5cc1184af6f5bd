// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/hostprotocol.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

class HostProtocolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesReplies()
    {
        const auto ok = hostprotocol::parseReply("{\"id\":7,\"ok\":true,\"result\":\"Host - [a.dwg]\"}");
        QVERIFY(ok && ok->ok);
        QCOMPARE(ok->id, 7);
        QCOMPARE(ok->result.toString(), u"Host - [a.dwg]"_s);

        const auto failed = hostprotocol::parseReply(
            "{\"id\":8,\"ok\":false,\"error\":{\"code\":\"NoDocument\",\"message\":\"none\"}}");
        QVERIFY(failed && !failed->ok);
        QCOMPARE(failed->error.code, HostErrorCode::NoDocument);
        QCOMPARE(failed->error.message, u"none"_s);
    }

    void rejectsMalformedReplies_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("not json") << QByteArray("hello");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("no ok") << QByteArray("{\"id\":1,\"result\":1}");
        QTest::newRow("ok not a bool") << QByteArray("{\"id\":1,\"ok\":\"yes\"}");
        QTest::newRow("unknown error code") << QByteArray("{\"id\":1,\"ok\":false,\"error\":{\"code\":\"Nope\"}}");
        QTest::newRow("error without code") << QByteArray("{\"id\":1,\"ok\":false}");
        QTest::newRow("oversized") << QByteArray("{\"id\":1,\"ok\":true,\"result\":\"" + QByteArray(70000, 'x')
                                                 + "\"}");
    }
    void rejectsMalformedReplies()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!hostprotocol::parseReply(line));
    }

    void valuesKeepTheirType_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << QByteArray("{\"type\":\"string\",\"v\":\"7 White\"}") << true << u"7 White"_s;
        QTest::newRow("int16") << QByteArray("{\"type\":\"int16\",\"v\":-32768}") << true << u"-32768"_s;
        QTest::newRow("int16 too large") << QByteArray("{\"type\":\"int16\",\"v\":32768}") << false << QString();
        QTest::newRow("int16 far out of range")
            << QByteArray("{\"type\":\"int16\",\"v\":-3.2e45}") << false << QString();
        QTest::newRow("int16 with a fraction") << QByteArray("{\"type\":\"int16\",\"v\":1.5}") << false << QString();
        QTest::newRow("int16 given as text") << QByteArray("{\"type\":\"int16\",\"v\":\"1\"}") << false << QString();
        QTest::newRow("real") << QByteArray("{\"type\":\"real\",\"v\":1.5}") << true << u"1.5"_s;
        QTest::newRow("real given as text") << QByteArray("{\"type\":\"real\",\"v\":\"1\"}") << false << QString();
    }
    void valuesKeepTheirType()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, valid);
        const std::optional<HostValue> value = hostprotocol::valueFromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(value.has_value(), valid);
        if (valid) {
            QTEST(hostValueText(*value), "text");
            QCOMPARE(hostprotocol::valueToJson(*value), QJsonDocument::fromJson(json).object());
        }
    }
};

QTEST_GUILESS_MAIN(HostProtocolTest)
#include "hostprotocol_test.moc"
