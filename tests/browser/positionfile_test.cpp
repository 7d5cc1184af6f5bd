// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/positionfile.h"
#include "platform/privatefolder.h"

#include "testdir.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Pins down the exact bytes of the saved window position and what reading falls back to when the
// file or a value is unusable.
class PositionFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileIsTheOrigin()
    {
        TestDir dir;
        const WindowPositionTwips position = readWindowPosition(dir.path(u"TessarinPosition.ini"_s));
        QCOMPARE(position.x, 0.0f);
        QCOMPARE(position.y, 0.0f);
    }

    // Each coordinate falls back separately: the unreadable X becomes 0 while Y keeps its 3015.5.
    void valueThatIsNotANumberIsZero()
    {
        TestDir dir;
        const QString path = dir.write(u"TessarinPosition.ini"_s, "[Display]\r\nX=left\r\nY=3015.5\r\n");
        const WindowPositionTwips position = readWindowPosition(path);
        QCOMPARE(position.x, 0.0f);
        QCOMPARE(position.y, 3015.5f);
    }

    void writesTheFileWithShortestNumbers()
    {
        TestDir dir;
        const QString path = dir.path(u"TessarinPosition.ini"_s);
        QVERIFY(writeWindowPosition(path, {1440.0f, 3015.5f}));
        QCOMPARE(dir.read(u"TessarinPosition.ini"_s), QByteArray("[Display]\r\nX=1440\r\nY=3015.5\r\n"));
        // The second write must replace the first completely. As a float, 0.1 is really about
        // 0.100000001, so the expected text shows that only the digits needed to identify the
        // float are written.
        QVERIFY(writeWindowPosition(path, {-150.0f, 0.1f}));
        QCOMPARE(dir.read(u"TessarinPosition.ini"_s), QByteArray("[Display]\r\nX=-150\r\nY=0.1\r\n"));
    }

    void livesInThePrivateRuntimeFolder()
    {
        QCOMPARE(positionFilePath(), privateRuntimeFolder() + u"/TessarinPosition.ini"_s);
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(PositionFileTest)
#include "positionfile_test.moc"
