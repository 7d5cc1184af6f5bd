// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a folder of 10 000 drawings and flipping its pages, on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/default/bin/mainwindow_bench [DRAWINGS]
// "First page painted" runs from setting the folder until all five previews are decoded and the
// window has repainted; "page flip" from the next-page click to the same point. Then the first page of
// a fresh window, with the page cache dropped first (root only), without the thumbnail cache and with
// it filled: the previews read out of the drawings, or taken from their thumbnails.
//
// On a folder made once, wherever it is (bench/pages_bench.py serves one over a delayed share):
//   mainwindow_bench --make FOLDER DRAWINGS
//   mainwindow_bench --folder FOLDER [FLIPS [PAUSE_MS]]
// prints "first-page-ms T flip-ms M worst-flip-ms W": the first page of a fresh window without the
// thumbnail cache, then FLIPS (40) page flips, each after the page before it is shown and a pause a
// drafter takes to look at it (PAUSE_MS, 150; 0 for flips that outrun any read ahead). The listing
// memory is the user's ($XDG_CACHE_HOME/tessarin/listings): empty, the window meets the folder for
// the first time; filled by an earlier run, it meets a folder it has seen before.
#include "browser/widgets/mainwindow.h"
#include "browser/widgets/mainwindowservices.h"
#include "dwg/previewloader.h"
#include "host/hostapplication.h"
#include "insert/hostactions.h"
#include "librarycache/listingmemory.h"
#include "librarycache/thumbnailcache.h"
#include "settings/blocksettings.h"
#include "widgets/controlnames.h"
#include "widgets/desktopservices.h"
#include "widgets/drawingpreview.h"

#include "syntheticdrawing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

class NoDesktop : public DesktopServices
{
public:
    QString chooseFolder(QWidget *, const QString &) override { return {}; }
    QString chooseDrawingPath(QWidget *, const QString &, const QString &) override { return {}; }
    bool open(const QUrl &) override { return true; }
};

class NoHost : public HostConnector
{
public:
    std::unique_ptr<HostApplication> connect(const QString &) override { return nullptr; }
};

QByteArray samplePreview()
{
    QImage image(180, 120, QImage::Format_RGB32);
    image.fill(QColor(33, 40, 48));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawEllipse(40, 20, 100, 80);
    painter.end();
    return pngBytes(image);
}

bool pageShown(MainWindow &window)
{
    for (int i = 0; i < 5; ++i) {
        const auto *thumbnail
            = window.findChild<DrawingPreview *>(QLatin1String(controlname::mainwindow::preview) + QString::number(i));
        if (thumbnail->previewState() == DrawingPreview::PreviewState::Loading)
            return false;
    }
    return true;
}

double waitUntilShown(MainWindow &window, const QElapsedTimer &clock)
{
    while (!pageShown(window))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    window.repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}

// Drops the page cache, so that what follows reads from the disk; false where that takes root.
bool dropCaches()
{
    QProcess::execute(QStringLiteral("sync"), {});
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    return drop.open(QIODevice::WriteOnly) && drop.write("3\n") == 2;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void makeLibrary(const QString &folder, int drawings)
{
    const QByteArray drawing = SyntheticDrawing::withImage(samplePreview(), 6).bytes();
    for (int i = 0; i < drawings; ++i) {
        QFile file(folder + QStringLiteral("/Block-%1.dwg").arg(i, 5, 10, QLatin1Char('0')));
        file.open(QIODevice::WriteOnly);
        file.write(drawing);
    }
}

// How long a drafter looks at a page before the next flip: what a read-ahead has to work in.
constexpr int kLookAtPageMs = 150;

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == u"--make") {
        QDir().mkpath(arguments[1]);
        makeLibrary(arguments[1], arguments[2].toInt());
        return 0;
    }
    const bool givenFolder = arguments.size() >= 2 && arguments[0] == u"--folder";
    const int drawings = !givenFolder && argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir generated;
    const QString libraryPath = givenFolder ? arguments[1] : generated.path();
    if (!givenFolder)
        makeLibrary(libraryPath, drawings);

    NoDesktop desktop;
    NoHost connector;
    QTemporaryDir scratch;
    const auto outside = [&](std::shared_ptr<const ThumbnailCache> thumbnails) {
        MainWindowServices::Outside made;
        made.connector = &connector;
        made.hostIdentifier = QStringLiteral("AutoCAD.Application.24");
        made.desktop = &desktop;
        made.programFolder = scratch.path();
        made.positionFile = scratch.filePath(QStringLiteral("TessarinPosition.ini"));
        made.thumbnails = std::move(thumbnails);
        return made;
    };
    if (givenFolder) {
        const int flipCount = std::max(1, arguments.size() > 2 ? arguments[2].toInt() : 40);
        const int pauseMs = arguments.size() > 3 ? arguments[3].toInt() : kLookAtPageMs;
        MainWindowServices::Outside withMemory = outside(nullptr);
        withMemory.listings = std::make_shared<const ListingMemory>(ListingMemory::defaultRoot());
        MainWindowServices services(std::move(withMemory));
        MainWindow window(services);
        window.show();
        QElapsedTimer clock;
        clock.start();
        window.setFolder(libraryPath);
        const double firstPage = waitUntilShown(window, clock);
        std::vector<double> flips;
        auto *next = window.findChild<QToolButton *>(QLatin1String(controlname::mainwindow::nextPageButton));
        for (int flip = 0; flip < flipCount; ++flip) {
            if (pauseMs > 0)
                QTest::qWait(pauseMs);
            clock.restart();
            next->click();
            flips.push_back(waitUntilShown(window, clock));
        }
        std::printf("first-page-ms %.2f flip-ms %.2f worst-flip-ms %.2f\n", firstPage, median(flips),
                    *std::max_element(flips.begin(), flips.end()));
        return 0;
    }

    MainWindowServices services(outside(nullptr));
    MainWindow window(services);
    window.show();

    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        window.setFolder(scratch.path());
        QElapsedTimer clock;
        clock.start();
        window.setFolder(libraryPath);
        opens.push_back(waitUntilShown(window, clock));
    }
    std::vector<double> flips;
    auto *next = window.findChild<QToolButton *>(QLatin1String(controlname::mainwindow::nextPageButton));
    for (int flip = 0; flip < 40; ++flip) {
        QElapsedTimer clock;
        clock.start();
        next->click();
        flips.push_back(waitUntilShown(window, clock));
    }
    std::printf("folder of %d drawings: open to first page painted %.1f ms (median of %zu), "
                "page flip %.2f ms (median of %zu, worst %.2f ms)\n",
                drawings, median(opens), opens.size(), median(flips), flips.size(),
                *std::max_element(flips.begin(), flips.end()));

    // A fresh window each time, as a new run of the program meets the folder.
    QTemporaryDir thumbnailFolder;
    const auto thumbnails = std::make_shared<const ThumbnailCache>(thumbnailFolder.filePath(QStringLiteral("t")));
    const bool cold = dropCaches();
    const auto firstPage = [&](const std::shared_ptr<const ThumbnailCache> &cache) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            MainWindowServices freshServices(outside(cache));
            MainWindow fresh(freshServices);
            fresh.show();
            dropCaches();
            QElapsedTimer clock;
            clock.start();
            fresh.setFolder(libraryPath);
            times.push_back(waitUntilShown(fresh, clock));
        }
        return median(times);
    };
    const double without = firstPage(nullptr);
    firstPage(thumbnails); // fills the thumbnails
    const double with = firstPage(thumbnails);
    std::printf("first page of a fresh window%s: %.1f ms without the thumbnail cache, %.1f ms with it filled\n",
                cold ? ", page cache dropped" : " (page cache warm: dropping it needs root)", without, with);
    return 0;
}
