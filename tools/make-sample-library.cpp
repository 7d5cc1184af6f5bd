// SPDX-License-Identifier: GPL-3.0-or-later
// make-sample-library FOLDER: writes the small library the demo opens: a dozen drawings whose
// previews this program draws, each with its block settings. The drawings hold only what the preview
// reader looks at; they are samples for browsing, not CAD geometry.
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include "syntheticdrawing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

struct Sample
{
    const char *name;
    const char *description;
    const char *layer;
    const char *color;
    std::function<void(QPainter &)> draw; // on a 200 x 130 sheet
};

void door(QPainter &p)
{
    p.drawLine(40, 110, 160, 110);
    p.drawRect(60, 30, 6, 80);
    p.drawArc(QRectF(-14, 30, 160, 160), 0, 90 * 16);
}

void doubleDoor(QPainter &p)
{
    p.drawLine(20, 110, 180, 110);
    p.drawRect(40, 40, 5, 70);
    p.drawRect(155, 40, 5, 70);
    p.drawArc(QRectF(-25, 40, 140, 140), 0, 90 * 16);
    p.drawArc(QRectF(85, 40, 140, 140), 90 * 16, 90 * 16);
}

void window(QPainter &p)
{
    p.drawRect(40, 20, 120, 90);
    p.drawRect(48, 28, 104, 74);
    p.drawLine(100, 28, 100, 102);
    p.drawLine(48, 65, 152, 65);
}

void chair(QPainter &p)
{
    p.drawRoundedRect(70, 40, 60, 55, 6, 6);
    p.drawRoundedRect(66, 25, 68, 14, 4, 4);
    p.drawLine(70, 95, 66, 115);
    p.drawLine(130, 95, 134, 115);
}

void dining(QPainter &p)
{
    p.drawEllipse(QPointF(100, 65), 40, 28);
    for (int i = 0; i < 6; ++i) {
        const double angle = i * M_PI / 3;
        p.drawRect(QRectF(100 + 58 * std::cos(angle) - 9, 65 + 42 * std::sin(angle) - 7, 18, 14));
    }
}

void sink(QPainter &p)
{
    p.drawRoundedRect(45, 35, 110, 65, 8, 8);
    p.drawRoundedRect(55, 45, 90, 45, 14, 14);
    p.drawEllipse(QPointF(100, 67), 4, 4);
    p.drawLine(100, 30, 100, 45);
}

void toilet(QPainter &p)
{
    p.drawRect(70, 20, 60, 22);
    p.drawEllipse(QRectF(74, 42, 52, 70));
    p.drawEllipse(QRectF(82, 52, 36, 50));
}

void bath(QPainter &p)
{
    p.drawRect(30, 35, 140, 60);
    p.drawRoundedRect(38, 42, 124, 46, 20, 20);
    p.drawEllipse(QPointF(150, 65), 3, 3);
}

void stair(QPainter &p)
{
    p.drawRect(40, 15, 120, 100);
    for (int y = 25; y < 115; y += 10)
        p.drawLine(40, y, 160, y);
    p.drawLine(100, 110, 100, 25);
    p.drawLine(100, 25, 94, 35);
    p.drawLine(100, 25, 106, 35);
}

void tree(QPainter &p)
{
    for (int r = 45; r > 10; r -= 12)
        p.drawEllipse(QPointF(100, 65), r, r);
    for (int i = 0; i < 8; ++i) {
        const double angle = i * M_PI / 4;
        p.drawLine(QPointF(100, 65), QPointF(100 + 45 * std::cos(angle), 65 + 45 * std::sin(angle)));
    }
}

void car(QPainter &p)
{
    p.drawRoundedRect(25, 40, 150, 50, 18, 18);
    p.drawRoundedRect(70, 47, 60, 36, 6, 6);
    for (int x : {55, 145}) {
        p.drawRect(x - 12, 32, 24, 8);
        p.drawRect(x - 12, 90, 24, 8);
    }
}

void northArrow(QPainter &p)
{
    p.drawEllipse(QPointF(100, 70), 45, 45);
    QPainterPath arrow;
    arrow.moveTo(100, 20);
    arrow.lineTo(115, 95);
    arrow.lineTo(100, 80);
    arrow.lineTo(85, 95);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.drawText(QRectF(90, 0, 20, 18), Qt::AlignCenter, QStringLiteral("N"));
}

const Sample kSamples[] = {
    {"Door-Single-900.dwg", "Internal door, single leaf, 900 wide", "A-DOOR", "3 Green", door},
    {"Door-Double-1800.dwg", "Double door, glazing bar, 1800 wide", "A-DOOR", "3 Green", doubleDoor},
    {"Window-1200.dwg", "Casement window with glazing bars, 1200 x 900", "A-GLAZ", "4 Cyan", window},
    {"Chair.dwg", "Office chair, plan", "I-FURN", "6 Magenta", chair},
    {"Dining-Table-6.dwg", "Round dining table with six chairs", "I-FURN", "6 Magenta", dining},
    {"Sink.dwg", "Kitchen sink, single bowl", "P-SANR", "5 Blue", sink},
    {"WC.dwg", "WC pan with cistern", "P-SANR", "5 Blue", toilet},
    {"Bath-1700.dwg", "Bath 1700 x 700", "P-SANR", "5 Blue", bath},
    {"Stair-Straight.dwg", "Straight stair, 9 treads, arrow up", "A-STRS", "2 Yellow", stair},
    {"Tree-Deciduous.dwg", "Deciduous tree, 8 m canopy", "L-PLNT", "3 Green", tree},
    {"Car.dwg", "Car, plan, for parking layouts", "C-VEHC", "1 Red", car},
    {"North-Arrow.dwg", "North arrow", "G-ANNO", "7 White", northArrow},
};

QByteArray previewOf(const Sample &sample)
{
    QImage image(200, 130, QImage::Format_RGB32);
    image.fill(QColor(33, 40, 48)); // the dark model-space background previews are saved with
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(240, 240, 240), 1.6));
    sample.draw(painter);
    painter.end();
    return pngBytes(image);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        qWarning("usage: make-sample-library FOLDER");
        return 2;
    }
    const QDir folder(arguments[1]);
    if (!folder.mkpath(QStringLiteral(".")))
        return 1;
    for (const Sample &sample : kSamples) {
        SyntheticDrawing drawing = SyntheticDrawing::withImage(previewOf(sample), 6);
        drawing.version = "AC1032";
        const QString path = folder.filePath(QLatin1String(sample.name));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(drawing.bytes()) < 0)
            return 1;
        file.close();
        BlockSettings settings = BlockSettings::defaultsFor(path);
        settings.description = QLatin1String(sample.description);
        settings.layer = QLatin1String(sample.layer);
        settings.color = QLatin1String(sample.color);
        if (!SideFile::read(path).write(settings))
            return 1;
    }
    return 0;
}
