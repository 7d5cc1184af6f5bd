// SPDX-License-Identifier: GPL-3.0-or-later
#include "clickaim.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include <utility>

void ClickAim::aim(int place, QString target)
{
    m_place = place;
    m_target = place >= 0 ? std::move(target) : QString();
}

std::optional<QString> ClickAim::takeFor(int place)
{
    if (place < 0 || place != m_place)
        return std::nullopt;
    m_place = -1;
    return std::exchange(m_target, QString());
}

ItemViewClickAim::ItemViewClickAim(QAbstractItemView *view, TargetAt targetAt)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
    , m_targetAt(std::move(targetAt))
{
    m_viewport->installEventFilter(this);
}

bool ItemViewClickAim::eventFilter(QObject *watched, QEvent *event)
{
    // The event's type first: the viewport still has events while the view is being destroyed, when
    // the view can no longer be asked anything.
    if ((event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const int row = m_view->indexAt(mouse->position().toPoint()).row();
    if (event->type() == QEvent::MouseButtonPress) {
        m_aim.aim(row, row >= 0 ? m_targetAt(row) : QString());
        return false; // the view selects as usual
    }
    const std::optional<QString> target = m_aim.takeFor(row);
    if (!target)
        return false; // the view takes it as a press, which aims anew
    Q_EMIT doubleClicked(*target);
    return true;
}
