// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QPushButton;
class QWidget;
class WindowSystem;

// The main window's roll-up: the full window, or a strip that keeps only the restore bar, so that the
// host's drawing shows beneath. The state is the Roll Up action's checked state and nothing else; this
// shows it, and turns it over for the drafter's gestures (the two bars, a double-click on the window or
// one of its quiet pieces) and for a hand-over to another window. Rolling up hands the desktop to the
// next window that is not ours (the host, as a rule). User-interface thread.
class WindowRollUp : public QObject
{
    Q_OBJECT

public:
    struct HeightsTwips
    {
        int full;
        int rolled;
    };

    // Places the two bars on `window`; `windowSystem` may be null (nothing is brought forward then).
    WindowRollUp(QWidget &window, QAction &state, HeightsTwips heights, WindowSystem *windowSystem);

    // A widget only the full window shows.
    void hideWhenRolledUp(QWidget *widget);
    // A piece of the window that a double-click rolls up, as it does the window's own background.
    void turnOverOnDoubleClick(QObject *piece);
    // A window of ours minimized with the roll-up and shown again with it, while it is open.
    void setCompanion(QWidget *window);

    bool isRolledUp() const;
    void setRolledUp(bool rolledUp);
    // The drafter's own gestures turn the roll-up over.
    void toggle();
    // The drafter is handed to another window (the host, the help, a browser): the window rolls up, or,
    // rolled up already, comes back: every hand-over turns it over.
    void handOver();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(bool rolledUp);
    void keepOneOfTheTwoHeights();

    QWidget &m_window;
    QAction &m_state;
    HeightsTwips m_heights;
    WindowSystem *m_windowSystem;
    QPushButton *m_rollUpBar;
    QPushButton *m_restoreBar;
    QList<QWidget *> m_fullWindowOnly;
    QList<QObject *> m_doubleClickPieces;
    QPointer<QWidget> m_companion;
};
