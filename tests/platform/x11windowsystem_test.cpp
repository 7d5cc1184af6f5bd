// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11windowsystem.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Another program's windows: made through a connection of their own, so that nothing of this
// process's Qt knows them, titled, owned or left unmapped as the case needs.
class ForeignWindows
{
public:
    ForeignWindows()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~ForeignWindows() { xcb_disconnect(m_connection); }
    ForeignWindows(const ForeignWindows &) = delete;
    ForeignWindows &operator=(const ForeignWindows &) = delete;

    // A top-level window titled `title` (none when empty), mapped when `shown`, transient for `owner`.
    xcb_window_t make(const QByteArray &title, bool shown = true, xcb_window_t owner = XCB_WINDOW_NONE)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_screen->root, 0, 0, 120, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_screen->root_visual, 0, nullptr);
        if (!title.isEmpty()) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                                std::uint32_t(title.size()), title.constData());
        }
        if (owner != XCB_WINDOW_NONE) {
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW,
                                32, 1, &owner);
        }
        if (shown)
            xcb_map_window(m_connection, window);
        xcb_flush(m_connection);
        return window;
    }

    void raise(xcb_window_t window)
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    const xcb_screen_t *m_screen = nullptr;
};

} // namespace

// Runs on a real X server (ctest starts it under xvfb-run, without a window manager, so the root's
// children are the windows): real top-level windows of this process and of another connection, seen
// through a connection of the layer's own.
class X11WindowSystemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void nextApplicationWindowIsNeverOurOwn();
    void nextApplicationWindowSkipsHiddenOwnedAndUntitled();
    void activationByHandle();
    void activationByExactThenPrefixTitle();

private:
    QWidget *window(const QString &title);
    void settle();

    std::vector<std::unique_ptr<QWidget>> m_windows;
};

void X11WindowSystemTest::initTestCase()
{
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
}

void X11WindowSystemTest::cleanup()
{
    m_windows.clear();
    settle();
}

QWidget *X11WindowSystemTest::window(const QString &title)
{
    m_windows.push_back(std::make_unique<QWidget>());
    QWidget *widget = m_windows.back().get();
    widget->setWindowTitle(title);
    widget->resize(200, 100);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget))
        qWarning("window %s was not exposed", qPrintable(title));
    settle();
    return widget;
}

void X11WindowSystemTest::settle()
{
    QGuiApplication::sync();
    QTest::qWait(50);
}

// Our windows on top, whatever they are titled (the main window's caption names the folder, the
// search window's its own), are passed over for the host's below them.
void X11WindowSystemTest::nextApplicationWindowIsNeverOurOwn()
{
    X11WindowSystem windows;
    QVERIFY(windows.isAvailable());
    ForeignWindows others;
    const xcb_window_t host = others.make("Drafting - [plan.dwg]");
    settle();
    window(u"Tessarin 2.0 : Search C:\\Library"_s);
    window(u"Tessarin 2.0 - C:\\Library"_s);
    window(u"Tessarin"_s);
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(host));
}

void X11WindowSystemTest::nextApplicationWindowSkipsHiddenOwnedAndUntitled()
{
    X11WindowSystem windows;
    ForeignWindows others;
    const xcb_window_t host = others.make("Drafting - [plan.dwg]");
    const xcb_window_t owner = others.make("Owner");
    others.make("Hidden one", false);
    others.make("Owned dialog", true, owner);
    others.make("");
    settle();
    // The owner is below its dialog and the untitled window, so they are met first; then the owner.
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(owner));
    others.raise(host);
    settle();
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(host));
}

void X11WindowSystemTest::activationByHandle()
{
    X11WindowSystem windows;
    ForeignWindows others;
    const xcb_window_t host = others.make("Host Simulator");
    const xcb_window_t notes = others.make("Notes");
    settle();
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(notes));
    QVERIFY(windows.activateWindow(host));
    settle();
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(host));
    QVERIFY(!windows.activateWindow(WindowHandle(0x7fffffff))); // no such window
}

void X11WindowSystemTest::activationByExactThenPrefixTitle()
{
    X11WindowSystem windows;
    ForeignWindows others;
    const xcb_window_t drawing = others.make("Host Simulator - [Drawing1.dwg]");
    const xcb_window_t host = others.make("Host Simulator");
    others.make("Notes");
    settle();

    QVERIFY(windows.activateWindowByTitle(u"Host Simulator"_s));
    settle();
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(host));

    QVERIFY(windows.activateWindowByTitle(u"Host Simulator - [Dr"_s));
    settle();
    QCOMPARE(windows.nextApplicationWindow(), std::optional<WindowHandle>(drawing));

    QVERIFY(!windows.activateWindowByTitle(u"No such window"_s));
    QVERIFY(!windows.activateWindowByTitle(QString())); // a host without a caption activates nothing
}

QTEST_MAIN(X11WindowSystemTest)
#include "x11windowsystem_test.moc"
