// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a folder of 10 000 drawings and flipping its pages, on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/default/bin/mainwindow_bench [DRAWINGS]
// "First page painted" runs from setting the folder until all five previews are decoded and the
// window has repainted; "page flip" from the next-page click to the same point. Then the first page of
// a fresh window, with the page cache dropped first (root only), without the thumbnail cache and with
// it filled: the previews read out of the drawings, or taken from their thumbnails.
#include "browser/widgets/mainwindow.h"
#include "browser/widgets/mainwindowservices.h"
#include "dwg/previewloader.h"
#include "host/hostapplication.h"
#include "insert/hostactions.h"
#include "librarycache/thumbnailcache.h"
#include "settings/blocksettings.h"
#include "widgets/controlnames.h"
#include "widgets/desktopservices.h"
#include "widgets/drawingpreview.h"

#include "syntheticdrawing.h"

#include <QApplication>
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const int drawings = argc > 1 ? std::atoi(argv[1]) : 10000;

    QTemporaryDir library;
    const QByteArray drawing = SyntheticDrawing::withImage(samplePreview(), 6).bytes();
    for (int i = 0; i < drawings; ++i) {
        QFile file(library.filePath(QStringLiteral("Block-%1.dwg").arg(i, 5, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(drawing);
    }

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
    MainWindowServices services(outside(nullptr));
    MainWindow window(services);
    window.show();

    std::vector<double> opens;
    for (int run = 0; run < 5; ++run) {
        window.setFolder(scratch.path());
        QElapsedTimer clock;
        clock.start();
        window.setFolder(library.path());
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
            fresh.setFolder(library.path());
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
