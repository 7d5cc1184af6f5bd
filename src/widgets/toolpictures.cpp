// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolpictures.h"

#include "widgets/twips.h"

#include <QPainter>
#include <QPainterPath>

namespace toolpictures {
namespace {

constexpr int kSize = 20;
const QColor kInk(40, 48, 64);
const QColor kAccent(0, 110, 190);

QPixmap draw(Picture picture)
{
    QPixmap pixmap(kSize * 2, kSize * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (picture) {
    case Picture::PreviousPage:
    case Picture::NextPage: {
        const bool next = picture == Picture::NextPage;
        QPainterPath arrow;
        arrow.moveTo(next ? 7 : 13, 4);
        arrow.lineTo(next ? 13 : 7, 10);
        arrow.lineTo(next ? 7 : 13, 16);
        p.setBrush(kInk);
        p.drawPath(arrow);
        break;
    }
    case Picture::Locked:
    case Picture::Unlocked: {
        p.setBrush(picture == Picture::Locked ? QColor(210, 160, 40) : QColor(120, 190, 90));
        p.drawRoundedRect(QRectF(4, 9, 12, 8), 1.5, 1.5);
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        shackle.moveTo(7, 9);
        shackle.lineTo(7, 6);
        shackle.arcTo(QRectF(7, 2, 6, 7), 180, -180);
        if (picture == Picture::Locked)
            shackle.lineTo(13, 9);
        p.drawPath(shackle);
        break;
    }
    case Picture::Refresh: {
        p.setPen(QPen(kAccent, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(4, 4, 12, 12), 60 * 16, 280 * 16);
        p.setBrush(kAccent);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(17, 5.5), QPointF(12, 8)}));
        break;
    }
    case Picture::Search:
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        p.drawLine(QPointF(12, 12), QPointF(17, 17));
        break;
    case Picture::Help:
    case Picture::Info: {
        p.setBrush(picture == Picture::Help ? kAccent : QColor(0, 140, 100));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(2, 2, 16, 16));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(2, 2, 16, 16), Qt::AlignCenter,
                   picture == Picture::Help ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    case Picture::Xref:
        p.drawRect(QRectF(3, 5, 9, 9));
        p.setPen(QPen(kAccent, 1.6, Qt::DashLine));
        p.drawRect(QRectF(8, 8, 9, 9));
        break;
    case Picture::Explode:
        p.drawRect(QRectF(7, 7, 6, 6));
        for (const auto &[x, y] : {std::pair{3.0, 3.0}, {17.0, 3.0}, {3.0, 17.0}, {17.0, 17.0}})
            p.drawLine(QPointF(x, y), QPointF(x < 10 ? 6 : 14, y < 10 ? 6 : 14));
        break;
    case Picture::Dimscale:
        p.drawLine(QPointF(3, 14), QPointF(17, 14));
        p.drawLine(QPointF(3, 11), QPointF(3, 17));
        p.drawLine(QPointF(17, 11), QPointF(17, 17));
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(3, 14), QPointF(6, 12.5), QPointF(6, 15.5)}));
        p.drawPolygon(QPolygonF({QPointF(17, 14), QPointF(14, 12.5), QPointF(14, 15.5)}));
        p.drawText(QRectF(3, 1, 14, 10), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    return pixmap;
}

} // namespace

QIcon icon(Picture picture)
{
    return QIcon(draw(picture));
}

QPixmap logo()
{
    // Drawn at twice its size for sharp screens.
    QPixmap pixmap(150 * 2, 35 * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A small tessellation of tiles, then the name.
        const QColor tiles[] = {QColor(0, 110, 190), QColor(230, 150, 40), QColor(90, 160, 80), QColor(200, 70, 60)};
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 2; ++column) {
                p.setBrush(tiles[row * 2 + column]);
                p.setPen(Qt::NoPen);
                p.drawRoundedRect(QRectF(4 + column * 14, 4 + row * 14, 12, 12), 2, 2);
            }
        }
        QFont font = p.font();
        font.setPixelSize(22);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(36, 0, 112, 35), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tessarin"));
    }
    // Where the whole layout is made smaller (widgets/twips.h), the same pixels show smaller.
    pixmap.setDevicePixelRatio(2 / layoutScale());
    return pixmap;
}

} // namespace toolpictures
