// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A main window over a generated library folder, with the desktop and host replaced, for the window
// tests.
#include "browser/folderhistory.h"
#include "browser/widgets/drivelist.h"
#include "browser/widgets/mainwindow.h"
#include "browser/widgets/mainwindowservices.h"
#include "dwg/previewloader.h"
#include "formats/olecolor.h"
#include "host/hostapplication.h"
#include "insert/hostactions.h"
#include "librarycache/listingmemory.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"
#include "widgets/controlnames.h"
#include "widgets/desktopservices.h"
#include "widgets/drawingpreview.h"

#include "controls.h"
#include "settingspanelcontrols.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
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
    QString saveDialogTitle;
    QList<QUrl> opened;

    QString chooseFolder(QWidget *, const QString &) override { return folderToChoose; }
    QString chooseDrawingPath(QWidget *, const QString &title, const QString &) override
    {
        saveDialogTitle = title;
        return drawingPathToChoose;
    }
    bool opens = true; // whether a desktop program takes what is opened
    bool open(const QUrl &url) override
    {
        opened << url;
        return opens;
    }
};

class NoHost : public HostConnector
{
public:
    std::unique_ptr<HostApplication> connect(const QString &) override { return nullptr; }
};

// Lets the host action under way on its own thread end and its outcome be told (a message box opens
// then); false if it never ended.
inline bool waitForHost(MainWindowServices &services)
{
    return QTest::qWaitFor([&] { return !services.hostActions().isBusy(); }, 30000);
}

// A main window over a library folder of `drawings` drawings named D01.dwg, D02.dwg, ...
struct Fixture : SettingsPanelControls<Fixture>
{
    TestDir library;
    TestDir temp;
    RecordingDesktop desktop;
    NoHost connector;
    std::unique_ptr<MainWindowServices> services;
    std::unique_ptr<MainWindow> window;

    // `listings`: what the window remembers of folders' listings; none by default.
    explicit Fixture(int drawings, const QByteArray &positionFile = {}, HostConnector *host = nullptr,
                     std::shared_ptr<const ListingMemory> listings = nullptr)
    {
        for (int i = 1; i <= drawings; ++i)
            library.write(u"D%1.dwg"_s.arg(i, 2, 10, QLatin1Char('0')),
                          SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
        if (!positionFile.isEmpty())
            temp.write(u"TessarinPosition.ini"_s, positionFile);
        MainWindowServices::Outside outside;
        outside.connector = host ? host : &connector;
        outside.hostIdentifier = u"AutoCAD.Application.24"_s;
        outside.desktop = &desktop;
        outside.programFolder = temp.path();
        outside.positionFile = temp.path(u"TessarinPosition.ini"_s);
        outside.folderHistoryFile = temp.path(u"config/Tessarin.ini"_s);
        outside.listings = std::move(listings);
        services = std::make_unique<MainWindowServices>(std::move(outside));
        start();
    }

    // The program started again: a new window over the same settings.
    void restart()
    {
        window.reset();
        start();
    }

    void start()
    {
        window = std::make_unique<MainWindow>(*services);
        window->startUp(library.path());
    }

    FolderHistory &history() const { return *services->folderHistory(); }
    // Lets the host action under way end and its outcome be told; false if it never ended.
    bool hostDone() const { return waitForHost(*services); }
    const QObject *panelHolder() const { return window.get(); }

    const DrawingPageModel &pages() const { return window->pages(); }
    // The drawing list position of the selected drawing, -1 for none.
    int selectedPosition() const
    {
        return pages().selectedSlot() < 0 ? -1 : pages().firstPosition() + pages().selectedSlot();
    }

    // The controls, found by the names the window gives them.
    template <typename T>
    T *control(const char *name) const
    {
        return controlIn<T>(window.get(), name);
    }
    DrawingPreview *preview(int slot) const
    {
        return window->findChild<DrawingPreview *>(QLatin1String(controlname::mainwindow::preview)
                                                   + QString::number(slot));
    }
    DriveList *driveList() const { return control<DriveList>(controlname::mainwindow::driveList); }
    QPushButton *networkButton() const { return control<QPushButton>(controlname::mainwindow::networkButton); }
    QListWidget *folderList() const { return control<QListWidget>(controlname::mainwindow::folderList); }
    QListWidget *pageList() const { return control<QListWidget>(controlname::mainwindow::pageList); }
    QToolButton *previousPageButton() const
    {
        return control<QToolButton>(controlname::mainwindow::previousPageButton);
    }
    QToolButton *nextPageButton() const { return control<QToolButton>(controlname::mainwindow::nextPageButton); }
    QPushButton *openPageButton() const { return control<QPushButton>(controlname::mainwindow::openPageButton); }
    QLabel *pageCount() const { return control<QLabel>(controlname::mainwindow::pageCount); }
    QToolButton *lockButton() const { return control<QToolButton>(controlname::mainwindow::lockButton); }
    QToolButton *refreshButton() const { return control<QToolButton>(controlname::mainwindow::refreshButton); }
    QToolButton *searchButton() const { return control<QToolButton>(controlname::mainwindow::searchButton); }
    QToolButton *helpButton() const { return control<QToolButton>(controlname::mainwindow::helpButton); }
    QToolButton *infoButton() const { return control<QToolButton>(controlname::mainwindow::informationButton); }
    QPushButton *rollUpBar() const { return control<QPushButton>(controlname::mainwindow::rollUpBar); }
    QPushButton *restoreBar() const { return control<QPushButton>(controlname::mainwindow::restoreBar); }
    QAction *webCatalogAction() const { return control<QAction>(controlname::mainwindow::webCatalogAction); }
    QAction *openFolderAction() const { return control<QAction>(controlname::mainwindow::openFolderAction); }
    QAction *addFavouriteAction() const { return control<QAction>(controlname::mainwindow::addFavouriteAction); }
    QMenu *folderMenu() const { return control<QMenu>(controlname::mainwindow::folderMenu); }
    QMenu *favouritesMenu() const { return control<QMenu>(controlname::mainwindow::favouritesMenu); }
    QMenu *recentMenu() const { return control<QMenu>(controlname::mainwindow::recentMenu); }
    QMenu *removeFavouriteMenu() const { return control<QMenu>(controlname::mainwindow::removeFavouriteMenu); }
    // The folder menu as it opens: its lists read afresh.
    void openFolderMenu() const { QMetaObject::invokeMethod(folderMenu(), "aboutToShow"); }

    QString countCaption() const { return pageCount()->text(); }
    QString openCaption() const { return openPageButton()->text(); }
    bool previousEnabled() const { return previousPageButton()->isEnabled(); }
    bool nextEnabled() const { return nextPageButton()->isEnabled(); }
    QList<int> highlighted() const
    {
        QList<int> result;
        for (int i = 0; i < 5; ++i) {
            if (preview(i)->backColor() == kOleLightOrange)
                result << i;
        }
        return result;
    }
};

// Runs `action` and answers the first message box it opens with `button` (accepts it, for NoButton),
// looking every 20 ms for up to 5 s; gives back its text, or empty text when none opened.
inline QString answerNextMessage(QMessageBox::StandardButton button, const std::function<void()> &action)
{
    QString text;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            text = box->text();
            if (QAbstractButton *answer = box->button(button))
                answer->click();
            else
                box->accept();
            poll.stop();
        } else if (++ticks > 250) {
            poll.stop();
        }
    });
    poll.start(20);
    action();
    return text;
}

inline QString acceptNextMessage(const std::function<void()> &action)
{
    return answerNextMessage(QMessageBox::NoButton, action);
}

} // namespace mainwindowtest

using namespace mainwindowtest;
