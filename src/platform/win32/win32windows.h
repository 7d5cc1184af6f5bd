// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window operations the program needs of Windows itself: bring a window to the front by its title,
// find the application window below the program's own and bring it forward, and close the windows of an earlier
// instance. Plain C++ and Win32 with wide strings, no Qt; the Qt window-system layer wraps it. Windows only.

#include <windows.h>

#include <string>

namespace win32windows {

// The whole title of a window (GetWindowText with the length the window reports).
std::wstring windowTitle(HWND window);

// Brings to the front the top-level window whose title equals `title`, else the first, from the top of
// the window order, whose title begins with it; restores it when minimized. False when none has such
// a title.
bool activateWindowByTitle(const std::wstring &title);

// Walks the top-level windows from the top of the window order (the desktop's first child, then each
// next) and gives the first that has a non-empty title, is visible, has no owner and does not belong
// to the process `passedOverProcess` (the program's own: identity, not title); null when none
// qualifies.
HWND nextApplicationWindow(DWORD passedOverProcess);

// Brings `window` to the front, restoring it when minimized; false when it is no window (any more).
bool activateWindow(HWND window);

// Sends WM_CLOSE to every top-level window titled exactly `title`, one after the other, waiting up to
// `waitMs` for each to handle it (a hung one is passed over). Every such window is visited; the
// result is how many there were.
int closeWindowsTitled(const std::wstring &title, DWORD waitMs = 5000);

} // namespace win32windows
