/*
 * Generates numbered drawings in a temporary folder, starts a real MainWindow on them and lets
 * tests reach its widgets by object name. The window gets its collaborators as plain pointers to
 * members of the same fixture, so they must outlive it. Tests steer dialogs by setting the answers
 * beforehand and then read back what the window asked for. A message box blocks the code that
 * opens it, so a timer running inside the box's own event loop has to answer it.
 */
#pragma once

// A main window over a generated library folder, with the desktop and host replaced, for the window
// tests.
#include "browser/mainwindow.h"

#include "browser/desktopservices.h"
#include "browser/previewloader.h"
#include "browser/thumbnail.h"
#include "host/hostapplication.h"
#include "platform/olecolor.h"
#include "settings/blocksettings.h"

#include "syntheticdrawing.h"
#include "testdir.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace mainwindowtest {

class RecordingDesktop : public DesktopServices
{
public:
    QString folderToChoose;
    QString drawingPathToChoose;
    // Holds the title of the latest request only; still empty, it shows that no drawing dialog was
    // asked for.
    QString saveDialogTitle;
    QList<QUrl> opened;

    QString chooseFolder(QWidget *, const QString &) override { return folderToChoose; }
    QString chooseDrawingPath(QWidget *, const QString &title, const QString &) override
    {
        saveDialogTitle = title;
        return drawingPathToChoose;
    }
    void open(const QUrl &url) override { opened << url; }
};

class NoHost : public HostConnector
{
public:
    std::unique_ptr<HostApplication> connect(const QString &) override { return nullptr; }
};

// A main window over a library folder of `drawings` drawings named D01.dwg, D02.dwg, ...
struct Fixture
{
    TestDir library;
    TestDir temp;
    PreviewLoader loader;
    CurrentBlockSettings settings;
    RecordingDesktop desktop;
    NoHost connector;
    // Declared last so that it is destroyed first, while the loader, settings, desktop and
    // connector it points to still exist.
    std::unique_ptr<MainWindow> window;

    explicit Fixture(int drawings, const QByteArray &positionFile = {}, HostConnector *host = nullptr)
    {
        // Numbers are padded to two digits: 7 gives D07.dwg, while 100 would give D100.dwg.
        for (int i = 1; i <= drawings; ++i)
            library.write(u"D%1.dwg"_s.arg(i, 2, 10, QLatin1Char('0')),
                          SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
        if (!positionFile.isEmpty())
            temp.write(u"TessarinPosition.ini"_s, positionFile);
        MainWindowContext context;
        context.previewLoader = &loader;
        context.blockSettings = &settings;
        // A connector passed in is not owned here, so the caller must keep it alive longer than
        // the fixture.
        context.connector = host ? host : &connector;
        context.desktop = &desktop;
        context.hostIdentifier = u"AutoCAD.Application.24"_s;
        context.programFolder = temp.path();
        context.positionFile = temp.path(u"TessarinPosition.ini"_s);
        window = std::make_unique<MainWindow>(context);
        window->startUp(library.path());
    }

    template <typename T>
    T *control(const char *name) const
    {
        // Searches the whole widget tree and gives null when no child has both this name and type;
        // the helpers below dereference the result unchecked.
        return window->findChild<T *>(QLatin1String(name));
    }
    QString showCount() const { return control<QLabel>("ShowCount")->text(); }
    QString command6() const { return control<QPushButton>("Command6")->text(); }
    bool previousEnabled() const { return control<QToolButton>("Command1")->isEnabled(); }
    bool nextEnabled() const { return control<QToolButton>("Command2")->isEnabled(); }
    QListWidget *list1() const { return control<QListWidget>("List1"); }
    Thumbnail *thumbnail(int index) const { return control<Thumbnail>(qPrintable(u"Thumbnail%1"_s.arg(index))); }
    // Gives the slots from 0 to 4 whose background is light orange, in ascending order; with only
    // Thumbnail2 coloured the result is {2}.
    QList<int> highlighted() const
    {
        QList<int> result;
        for (int i = 0; i < 5; ++i) {
            if (thumbnail(i)->BackColor() == kOleLightOrange)
                result << i;
        }
        return result;
    }
};

// Runs `action` and accepts the first message box it opens (looking every 20 ms, for up to 5 s);
// gives back its text, or empty text when none opened.
inline QString acceptNextMessage(const std::function<void()> &action)
{
    QString text;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            box->accept();
            poll.stop();
        } else if (++ticks > 250) {
            // Gives up on the 251st tick without a box, just over 250 x 20 ms = 5 s.
            poll.stop();
        }
    });
    // Must start before the action, which does not return while a modal box is open. An action
    // that never runs an event loop gives the timer no chance to fire, and the text stays empty.
    poll.start(20);
    action();
    return text;
}

} // namespace mainwindowtest

using namespace mainwindowtest;
