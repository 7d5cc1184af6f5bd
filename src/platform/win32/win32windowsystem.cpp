// SPDX-License-Identifier: GPL-3.0-or-later
// The window-system layer of the Windows build, over the Win32 operations of win32windows.
#include "platform/windowsystem.h"

#include "platform/win32/win32windows.h"

namespace {

class Win32WindowSystem : public WindowSystem
{
public:
    bool isAvailable() const override { return true; }

    bool activateWindowByTitle(const QString &title) override
    {
        return win32windows::activateWindowByTitle(title.toStdWString());
    }

    std::optional<WindowHandle> nextApplicationWindow() override
    {
        if (HWND window = win32windows::nextApplicationWindow(GetCurrentProcessId()))
            return reinterpret_cast<WindowHandle>(window);
        return std::nullopt;
    }

    bool activateWindow(WindowHandle window) override
    {
        return win32windows::activateWindow(reinterpret_cast<HWND>(window));
    }
};

} // namespace

std::unique_ptr<WindowSystem> createWindowSystem()
{
    return std::make_unique<Win32WindowSystem>();
}
