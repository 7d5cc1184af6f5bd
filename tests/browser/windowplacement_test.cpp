// SPDX-License-Identifier: GPL-3.0-or-later
// A window saved where no screen is now opens on the nearest screen; one on a screen stays put.
#include "browser/windowplacement.h"

#include <QTest>

#include <cmath>
#include <limits>

class WindowPlacementTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void placesTheWindow_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<QPoint>("placed");
        // Two monitors side by side; the window is 200 x 600.
        QTest::newRow("on the first screen") << 100.0 << 50.0 << QPoint(100, 50);
        QTest::newRow("on the second screen") << 2000.0 << 100.0 << QPoint(2000, 100);
        QTest::newRow("half off the right edge") << 2500.0 << 100.0 << QPoint(2500, 100);
        QTest::newRow("a monitor that was unplugged") << 4000.0 << 100.0 << QPoint(2360, 100);
        QTest::newRow("above every screen") << 100.0 << -900.0 << QPoint(100, 0);
        QTest::newRow("far away") << 1e30 << 1e30 << QPoint(2360, 480);
        QTest::newRow("no number") << std::nan("") << 10.0 << QPoint(0, 10);
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 10.0 << QPoint(0, 10);
        QTest::newRow("plus infinity") << 10.0 << std::numeric_limits<double>::infinity() << QPoint(10, 0);
        QTest::newRow("2^31, one past int") << 2147483648.0 << -2147483649.0 << QPoint(2360, 0);
    }
    void placesTheWindow()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 640, 1080)};
        QTEST(placeOnScreen(x, y, QSize(200, 600), screens), "placed");
    }
};

QTEST_GUILESS_MAIN(WindowPlacementTest)
#include "windowplacement_test.moc"
