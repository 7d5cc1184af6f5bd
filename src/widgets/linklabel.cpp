// SPDX-License-Identifier: GPL-3.0-or-later
#include "linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    showHovered(true);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    showHovered(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (!rect().contains(event->position().toPoint()))
        return;
    Q_EMIT clicked();
    showHovered(false);
}

void LinkLabel::showHovered(bool hovered)
{
    QFont font = this->font();
    font.setUnderline(hovered);
    setFont(font);
    setStyleSheet(hovered ? QStringLiteral("color: #0000ff") : QStringLiteral("color: #000000"));
}
