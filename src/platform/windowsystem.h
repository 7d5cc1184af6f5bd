// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// A top-level window of the display, as its window system names it (an X11 window, a Win32 HWND).
using WindowHandle = quintptr;

// What the program asks of the desktop's window manager: bring a window to the front by its title,
// and find and bring forward the application window below the program's own. Each platform has its
// own backend (X11 here, Win32 on Windows); where the display gives no such access, the null backend
// does nothing and says so through isAvailable(). User-interface thread.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    virtual bool isAvailable() const = 0;

    // Brings to the front the top-level window whose title equals `title`, else the first (from the
    // top of the stacking order) whose title begins with it. False when none has such a title, and
    // for an empty title.
    virtual bool activateWindowByTitle(const QString &title) = 0;

    // The first top-level window, from the top of the stacking order, that has a non-empty title, is
    // visible, has no owner and is not one of this program's own (told by identity, never by title);
    // none when no window qualifies. For the roll-up, which hands the drafter to the window below.
    virtual std::optional<WindowHandle> nextApplicationWindow() = 0;
    // Brings that window to the front; false when it is gone.
    virtual bool activateWindow(WindowHandle window) = 0;
};

// The backend for the display the program runs on; the null backend when there is none to reach.
std::unique_ptr<WindowSystem> createWindowSystem();
