// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/programidentity.h"

#include <QString>

#include <memory>

// What the program asks of the desktop's window manager: bring a window to the front by its title,
// and find the application window below the program's own. Each platform has its own backend (X11
// here, Win32 on Windows); where the display gives no such access, the null backend does nothing
// and says so through isAvailable(). User-interface thread.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    virtual bool isAvailable() const = 0;

    // Brings to the front the top-level window whose title equals `title`, else the first (from the
    // top of the stacking order) whose title begins with it. False when none has such a title, and
    // for an empty title.
    virtual bool activateWindowByTitle(const QString &title) = 0;

    // The title of the first top-level window, from the top of the stacking order, that has a
    // non-empty title, is visible, has no owner, and whose title is not exactly `ownTitle`; empty
    // text when none qualifies.
    virtual QString nextApplicationWindowTitle(const QString &ownTitle) = 0;
};

// The backend for the display the program runs on; the null backend when there is none to reach.
std::unique_ptr<WindowSystem> createWindowSystem();

// The application window below the program's own, for the roll-up: the first visible, unowned, titled
// top-level window that is not titled exactly "Tessarin"; empty when none qualifies.
inline QString nextApplicationWindow(WindowSystem &windows)
{
    return windows.nextApplicationWindowTitle(kApplicationTitle.toString());
}
