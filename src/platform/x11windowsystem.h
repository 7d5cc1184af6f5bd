// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/windowsystem.h"

#include <QList>

#include <cstdint>

struct xcb_connection_t;

// Window operations on an X11 display through xcb. Top-level windows come from the window manager's
// _NET_CLIENT_LIST_STACKING (EWMH) where one runs, else from the root window's children, which are
// the top-level windows themselves when no window manager reparents them. Titles are _NET_WM_NAME,
// else WM_NAME; "owned" is WM_TRANSIENT_FOR; "visible" is a viewable map state that the window
// manager has not marked hidden. The program's own windows are those Qt made for it in this
// process: their ids are the client windows the window manager lists.
class X11WindowSystem : public WindowSystem
{
public:
    // Connects to `displayName` (nullptr: $DISPLAY).
    explicit X11WindowSystem(const char *displayName = nullptr);
    ~X11WindowSystem() override;

    X11WindowSystem(const X11WindowSystem &) = delete;
    X11WindowSystem &operator=(const X11WindowSystem &) = delete;

    bool isAvailable() const override { return m_connection != nullptr; }
    bool activateWindowByTitle(const QString &title) override;
    std::optional<WindowHandle> nextApplicationWindow() override;
    bool activateWindow(WindowHandle window) override;

private:
    using Window = std::uint32_t;
    using Atom = std::uint32_t;

    // The names asked about on every walk, looked up once, in one round trip, when connecting.
    struct Atoms
    {
        Atom clientListStacking = 0;
        Atom wmName = 0;
        Atom utf8String = 0;
        Atom wmState = 0;
        Atom wmStateHidden = 0;
        Atom activeWindow = 0;
    };
    void internAtoms();
    QList<Window> topLevelWindowsTopFirst() const;
    QString titleOf(Window window) const;
    bool isVisible(Window window) const;
    bool hasOwner(Window window) const;
    void activate(Window window);

    xcb_connection_t *m_connection = nullptr;
    Window m_root = 0;
    Atoms m_atoms;
};
