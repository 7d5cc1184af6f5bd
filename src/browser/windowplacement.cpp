// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowplacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Beyond any desktop; keeps the conversion to int defined for whatever the position file holds.
constexpr double kFarAway = 1e6;

int clampedPixel(double value)
{
    if (!std::isfinite(value))
        return std::numeric_limits<int>::min() / 2;
    return int(std::clamp(value, -kFarAway, kFarAway));
}

// The strip a user grabs to move the window: it must be reachable.
QRect titleStrip(QPoint topLeft, QSize window)
{
    return QRect(topLeft, QSize(std::max(window.width(), 1), 24));
}

} // namespace

QPoint placeOnScreen(double savedX, double savedY, QSize window, const QList<QRect> &screens)
{
    const QPoint saved(clampedPixel(savedX), clampedPixel(savedY));
    if (screens.isEmpty())
        return saved;
    for (const QRect &screen : screens) {
        if (screen.intersects(titleStrip(saved, window)))
            return saved;
    }
    QPoint best = saved;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const QRect &screen : screens) {
        const int x
            = std::clamp(saved.x(), screen.left(), std::max(screen.left(), screen.right() - window.width() + 1));
        const int y
            = std::clamp(saved.y(), screen.top(), std::max(screen.top(), screen.bottom() - window.height() + 1));
        const double distance = std::hypot(double(x) - saved.x(), double(y) - saved.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = QPoint(x, y);
        }
    }
    return best;
}

QPoint placeOnScreen(double savedX, double savedY, QSize window)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    return placeOnScreen(savedX, savedY, window, screens);
}
