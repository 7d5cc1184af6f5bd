// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/windowsystem.h"

// For displays that give no access to other programs' windows: nothing is found, nothing is done.
class NullWindowSystem : public WindowSystem
{
public:
    bool isAvailable() const override { return false; }
    bool activateWindowByTitle(const QString &) override { return false; }
    std::optional<WindowHandle> nextApplicationWindow() override { return std::nullopt; }
    bool activateWindow(WindowHandle) override { return false; }
};
