// SPDX-License-Identifier: GPL-3.0-or-later
#include "x11windowsystem.h"

#include "platform/nullwindowsystem.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

} // namespace

X11WindowSystem::X11WindowSystem(const char *displayName)
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    m_connection = connection;
    m_root = screens.data->root;
    internAtoms();
}

X11WindowSystem::~X11WindowSystem()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11WindowSystem::internAtoms()
{
    const std::pair<Atom *, const char *> names[] = {
        {&m_atoms.clientListStacking, "_NET_CLIENT_LIST_STACKING"},
        {&m_atoms.wmName, "_NET_WM_NAME"},
        {&m_atoms.utf8String, "UTF8_STRING"},
        {&m_atoms.wmState, "_NET_WM_STATE"},
        {&m_atoms.wmStateHidden, "_NET_WM_STATE_HIDDEN"},
        {&m_atoms.activeWindow, "_NET_ACTIVE_WINDOW"},
    };
    // All requests first, then the replies: one round trip for the lot.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(names[i].second)), names[i].second);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        auto reply = owned(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        *names[i].first = reply ? reply->atom : Atom(XCB_ATOM_NONE);
    }
}

QList<X11WindowSystem::Window> X11WindowSystem::topLevelWindowsTopFirst() const
{
    QList<Window> windows;
    const Atom stacking = m_atoms.clientListStacking;
    if (stacking != XCB_ATOM_NONE) {
        auto reply = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, stacking, XCB_ATOM_WINDOW, 0, 65536), nullptr));
        if (reply && reply->format == 32 && reply->value_len > 0) {
            const auto *list = static_cast<const Window *>(xcb_get_property_value(reply.get()));
            for (int i = int(reply->value_len) - 1; i >= 0; --i)
                windows << list[i];
            return windows;
        }
    }
    // No window manager that keeps the list: the root's children, bottom first, are the windows.
    auto tree = owned(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
    if (!tree)
        return windows;
    const Window *children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i)
        windows << children[i];
    return windows;
}

QString X11WindowSystem::titleOf(Window window) const
{
    const auto read = [this, window](Atom property, Atom type) -> std::optional<QString> {
        auto reply = owned(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return std::nullopt;
        const char *bytes = static_cast<const char *>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        return type == XCB_ATOM_STRING ? QString::fromLatin1(bytes, length) : QString::fromUtf8(bytes, length);
    };
    if (std::optional<QString> title = read(m_atoms.wmName, m_atoms.utf8String))
        return *title;
    return read(XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or(QString());
}

bool X11WindowSystem::isVisible(Window window) const
{
    auto attributes = owned(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const Atom hidden = m_atoms.wmStateHidden;
    auto state = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_atoms.wmState, XCB_ATOM_ATOM, 0, 64), nullptr));
    if (state && state->format == 32) {
        const auto *atoms = static_cast<const Atom *>(xcb_get_property_value(state.get()));
        for (std::uint32_t i = 0; i < state->value_len; ++i) {
            if (atoms[i] == hidden)
                return false;
        }
    }
    return true;
}

bool X11WindowSystem::hasOwner(Window window) const
{
    auto reply = owned(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1),
        nullptr));
    return reply && reply->type != XCB_ATOM_NONE && reply->value_len > 0;
}

void X11WindowSystem::activate(Window window)
{
    // Ask the window manager, as a pager would; and raise it ourselves for a display without one.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_atoms.activeWindow;
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(m_connection);
}

bool X11WindowSystem::activateWindowByTitle(const QString &title)
{
    // Every title begins with the empty one: a host that gives no caption activates nothing.
    if (!m_connection || title.isEmpty())
        return false;
    std::optional<Window> prefixMatch;
    for (const Window window : topLevelWindowsTopFirst()) {
        const QString windowTitle = titleOf(window);
        if (windowTitle == title) {
            activate(window);
            return true;
        }
        if (!prefixMatch && windowTitle.startsWith(title))
            prefixMatch = window;
    }
    if (prefixMatch)
        activate(*prefixMatch);
    return prefixMatch.has_value();
}

std::optional<WindowHandle> X11WindowSystem::nextApplicationWindow()
{
    if (!m_connection)
        return std::nullopt;
    QSet<Window> own;
    for (const QWindow *window : QGuiApplication::allWindows()) {
        if (window->handle()) // asking a window without one for its id would make one
            own.insert(Window(window->winId()));
    }
    for (const Window window : topLevelWindowsTopFirst()) {
        if (own.contains(window) || titleOf(window).isEmpty())
            continue;
        if (isVisible(window) && !hasOwner(window))
            return WindowHandle(window);
    }
    return std::nullopt;
}

bool X11WindowSystem::activateWindow(WindowHandle window)
{
    if (!m_connection || !topLevelWindowsTopFirst().contains(Window(window)))
        return false;
    activate(Window(window));
    return true;
}

std::unique_ptr<WindowSystem> createWindowSystem()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11WindowSystem>();
        if (x11->isAvailable())
            return x11;
    }
    return std::make_unique<NullWindowSystem>();
}
