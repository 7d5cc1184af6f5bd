// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QAction;
class QWidget;

// The main window's commands, one QAction each, shared by its keys, its picture buttons and its
// menus: a key, a click and a menu entry of the same command cannot drift apart. The window connects
// what each does; roll-up and unlock are checkable and show their state. User-interface thread.
class WindowActions : public QObject
{
    Q_OBJECT

public:
    // Actions whose keys work anywhere in `window` are added to it.
    explicit WindowActions(QWidget *window);

    QAction *const refresh;
    QAction *const search;
    QAction *const rollUp; // checked while rolled up
    // Escape: leaves a field being edited, else rolls the window up or down.
    QAction *const escape;
    QAction *const unlock; // checked while unlocked, as the lock button stays pressed
    QAction *const help;
    QAction *const information;
    // Enter on the page list: the page's activation, which inserts while locked.
    QAction *const insert;

    // The lock button's picture for `locked`.
    void showLocked(bool locked);
};
