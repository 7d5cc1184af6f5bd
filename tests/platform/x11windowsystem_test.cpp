// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11windowsystem.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <QScopeGuard>

#include <memory>

using namespace Qt::StringLiterals;

// Runs on a real X server (ctest starts it under xvfb-run): real top-level windows of this process,
// seen through a connection of the layer's own.
class X11WindowSystemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void nextApplicationWindowPassesOverTessarin();
    void nextApplicationWindowSkipsHiddenAndOwned();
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

void X11WindowSystemTest::nextApplicationWindowPassesOverTessarin()
{
    X11WindowSystem windows;
    QVERIFY(windows.isAvailable());
    window(u"Drafting - [plan.dwg]"_s);
    window(u"Tessarin 2.0"_s);
    window(u"Tessarin"_s); // the program's own, on top
    QCOMPARE(nextApplicationWindow(windows), u"Tessarin 2.0"_s);
}

void X11WindowSystemTest::nextApplicationWindowSkipsHiddenAndOwned()
{
    X11WindowSystem windows;
    window(u"Drafting - [plan.dwg]"_s);
    QWidget *hidden = window(u"Hidden one"_s);
    hidden->hide();
    QWidget *owner = window(u"Owner"_s);
    owner->lower();
    auto *dialog = new QDialog(owner); // the owner deletes it
    dialog->setWindowTitle(u"Owned dialog"_s);
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // Qt names every window; an untitled one needs the protocol itself.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t untitled = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, untitled, screen->root, 0, 0, 50, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, untitled);
    xcb_flush(connection);
    settle();
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    QCOMPARE(nextApplicationWindow(windows), u"Drafting - [plan.dwg]"_s);
}

void X11WindowSystemTest::activationByExactThenPrefixTitle()
{
    X11WindowSystem windows;
    window(u"Host Simulator - [Drawing1.dwg]"_s);
    window(u"Host Simulator"_s);
    window(u"Notes"_s);
    QCOMPARE(windows.nextApplicationWindowTitle(u"Tessarin"_s), u"Notes"_s);

    QVERIFY(windows.activateWindowByTitle(u"Host Simulator"_s));
    settle();
    QCOMPARE(windows.nextApplicationWindowTitle(u"Tessarin"_s), u"Host Simulator"_s);

    QVERIFY(windows.activateWindowByTitle(u"Host Simulator - [Dr"_s));
    settle();
    QCOMPARE(windows.nextApplicationWindowTitle(u"Tessarin"_s), u"Host Simulator - [Drawing1.dwg]"_s);

    QVERIFY(!windows.activateWindowByTitle(u"No such window"_s));
    QVERIFY(!windows.activateWindowByTitle(QString())); // a host without a caption activates nothing
}

QTEST_MAIN(X11WindowSystemTest)
#include "x11windowsystem_test.moc"
