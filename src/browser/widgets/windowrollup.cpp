// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowrollup.h"

#include "platform/windowsystem.h"
#include "widgets/controlnames.h"
#include "widgets/controlplacement.h"
#include "widgets/twips.h"
#include "widgets/windowopen.h"

#include <QAction>
#include <QFont>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <optional>

WindowRollUp::WindowRollUp(QWidget &window, QAction &state, HeightsTwips heights, WindowSystem *windowSystem)
    : QObject(&window)
    , m_window(window)
    , m_state(state)
    , m_heights(heights)
    , m_windowSystem(windowSystem)
    , m_rollUpBar(placeButton(&window, controlname::mainwindow::rollUpBar, {}, twipsRect(55, 9180, 5655, 125)))
    , m_restoreBar(placeButton(&window, controlname::mainwindow::restoreBar, {}, twipsRect(55, 10, 5655, 125)))
{
    // The strip is all the rolled-up window shows, so its bar takes the whole of it, edge to edge: a
    // target of 9 pixels is hard enough to hit without a margin around it.
    m_restoreBar->setGeometry(0, 0, window.width(), twipsToPixels(heights.rolled));
    m_rollUpBar->setToolTip(QStringLiteral("Minimize Tessarin"));
    m_rollUpBar->setCursor(Qt::SizeVerCursor);
    // Nothing else tells a drafter who has not seen the window roll up what the strip is.
    m_restoreBar->setText(QStringLiteral("Tessarin: click here to bring the window back"));
    m_restoreBar->setToolTip(QStringLiteral("Maximize Tessarin\nClick to bring the whole window back"));
    QFont stripFont = m_restoreBar->font();
    stripFont.setPixelSize(std::max(6, m_restoreBar->height() - 2));
    m_restoreBar->setFont(stripFont);
    m_restoreBar->setCursor(Qt::PointingHandCursor);
    m_restoreBar->hide();
    for (QPushButton *bar : {m_rollUpBar, m_restoreBar}) {
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QPushButton::clicked, this, &WindowRollUp::toggle);
    }
    connect(&m_state, &QAction::toggled, this, &WindowRollUp::show);
    window.installEventFilter(this);
}

void WindowRollUp::hideWhenRolledUp(QWidget *widget)
{
    m_fullWindowOnly << widget;
}

void WindowRollUp::turnOverOnDoubleClick(QObject *piece)
{
    m_doubleClickPieces << piece;
    piece->installEventFilter(this);
}

void WindowRollUp::setCompanion(QWidget *window)
{
    m_companion = window;
}

bool WindowRollUp::isRolledUp() const
{
    return m_state.isChecked();
}

void WindowRollUp::setRolledUp(bool rolledUp)
{
    m_state.setChecked(rolledUp);
}

void WindowRollUp::toggle()
{
    m_state.toggle();
}

void WindowRollUp::handOver()
{
    m_state.toggle();
}

void WindowRollUp::show(bool rolledUp)
{
    const bool companionOpen = m_companion && isWindowOpen(m_companion->objectName());
    if (rolledUp) {
        if (companionOpen)
            m_companion->showMinimized();
        for (QWidget *widget : std::as_const(m_fullWindowOnly))
            widget->hide();
        m_restoreBar->show();
        m_restoreBar->raise();
        m_window.repaint();
        m_window.setFixedHeight(twipsToPixels(m_heights.rolled));
        if (m_windowSystem) {
            if (const std::optional<WindowHandle> below = m_windowSystem->nextApplicationWindow())
                m_windowSystem->activateWindow(*below);
        }
    } else {
        if (companionOpen)
            m_companion->showNormal();
        for (QWidget *widget : std::as_const(m_fullWindowOnly))
            widget->show();
        m_restoreBar->hide();
        m_window.setFixedHeight(twipsToPixels(m_heights.full));
    }
}

// The window only ever has its two heights: anything else (a window manager's own resizing) brings back
// the full window.
void WindowRollUp::keepOneOfTheTwoHeights()
{
    const int expected = twipsToPixels(isRolledUp() ? m_heights.rolled : m_heights.full);
    if (m_window.height() != expected && m_window.windowState() == Qt::WindowNoState) {
        if (isRolledUp())
            setRolledUp(false);
        else
            show(false);
    }
}

bool WindowRollUp::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Resize) {
        keepOneOfTheTwoHeights();
        return false;
    }
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (watched == &m_window || m_doubleClickPieces.contains(watched))) {
        toggle();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
