// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/hostversion.h"

#include "testdir.h"

#include <QTest>

using namespace Qt::StringLiterals;

class HostVersionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("whole number, more lines") << QByteArray("15\r\nR2000\r\n") << u"AutoCAD.Application.15"_s;
        QTest::newRow("decimal") << QByteArray("15.1\n") << u"AutoCAD.Application.15.1"_s;
        QTest::newRow("blanks around") << QByteArray("  24.3 \t\n") << u"AutoCAD.Application.24.3"_s;
        QTest::newRow("trailing zeros dropped") << QByteArray("24.10") << u"AutoCAD.Application.24.1"_s;
        QTest::newRow("whole number written with zeros") << QByteArray("16.0\n") << u"AutoCAD.Application.16"_s;
    }
    void readsTheFirstLine()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, identifier);
        TestDir dir;
        const HostVersionRead read = readHostVersionFile(dir.write(u"AutoCAD.Version"_s, file));
        QVERIFY(read.version);
        QCOMPARE(hostIdentifier(*read.version), identifier);
    }

    void badFirstLinesAreErrorsNamingTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("empty first line") << QByteArray("\n15\n");
        QTest::newRow("words") << QByteArray("AutoCAD 2021\n");
        QTest::newRow("number then words") << QByteArray("24 please\n");
        QTest::newRow("infinity") << QByteArray("inf\n");
        QTest::newRow("negative") << QByteArray("-24\n");
        QTest::newRow("zero") << QByteArray("0\n");
    }
    void badFirstLinesAreErrorsNamingTheFile()
    {
        QFETCH(QByteArray, file);
        TestDir dir;
        const QString path = dir.write(u"AutoCAD.Version"_s, file);
        const HostVersionRead read = readHostVersionFile(path);
        QVERIFY(!read.version);
        QCOMPARE(read.error, HostVersionRead::Error::NotANumber);
        QVERIFY(read.errorText.contains(path));
    }

    void missingFile()
    {
        TestDir dir;
        const HostVersionRead read = readHostVersionFile(dir.path(u"AutoCAD.Version"_s));
        QCOMPARE(read.error, HostVersionRead::Error::FileMissing);
        QCOMPARE(read.errorText, u"Can't find AutoCAD Version!"_s);
    }

    void shortestDecimalForm()
    {
        QCOMPARE(hostVersionText(15), u"15"_s);
        QCOMPARE(hostVersionText(15.1), u"15.1"_s);
        QCOMPARE(hostVersionText(24.3), u"24.3"_s);
    }
};

QTEST_GUILESS_MAIN(HostVersionTest)
#include "hostversion_test.moc"
