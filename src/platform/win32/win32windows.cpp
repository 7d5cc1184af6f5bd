// SPDX-License-Identifier: GPL-3.0-or-later
#include "win32windows.h"

#include <vector>

namespace win32windows {
namespace {

// The top-level windows in window order, top first. Taken as a list before acting on any, since
// activating or closing a window reorders the rest.
std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT))
        windows.push_back(window);
    return windows;
}

bool bringToFront(HWND window)
{
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    BringWindowToTop(window);
    return true;
}

} // namespace

std::wstring windowTitle(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring title(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, title.data(), length + 1);
    title.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return title;
}

bool activateWindowByTitle(const std::wstring &title)
{
    // Every title begins with the empty one: a host that gives no caption activates nothing.
    if (title.empty())
        return false;
    const std::vector<HWND> windows = topLevelWindows();
    for (HWND window : windows) {
        if (windowTitle(window) == title)
            return bringToFront(window);
    }
    for (HWND window : windows) {
        const std::wstring candidate = windowTitle(window);
        if (!candidate.empty() && candidate.compare(0, title.size(), title) == 0)
            return bringToFront(window);
    }
    return false;
}

HWND nextApplicationWindow(DWORD passedOverProcess)
{
    for (HWND window : topLevelWindows()) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == passedOverProcess || windowTitle(window).empty() || !IsWindowVisible(window)
            || GetWindow(window, GW_OWNER) != nullptr)
            continue;
        return window;
    }
    return nullptr;
}

bool activateWindow(HWND window)
{
    return IsWindow(window) && bringToFront(window);
}

int closeWindowsTitled(const std::wstring &title, DWORD waitMs)
{
    int visited = 0;
    for (HWND window : topLevelWindows()) {
        if (windowTitle(window) != title)
            continue;
        ++visited;
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, waitMs, &ignored);
    }
    return visited;
}

} // namespace win32windows
