// Opening a folder of 10 000 drawings and flipping its pages, on the offscreen platform:
//   QT_QPA_PLATFORM=offscreen build/default/bin/mainwindow_bench [DRAWINGS]
// "First page painted" runs from setting the folder until all five previews are decoded and the
// window has repainted; "page flip" from the next-page click to the same point.
#include "browser/mainwindow.h"
#include "dwg/previewloader.h"
#include "host/hostapplication.h"
#include "insert/hostactions.h"
#include "platform/desktopservices.h"
#include "settings/blocksettings.h"
#include "ui/thumbnail.h"

#include "syntheticdrawing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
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
    void open(const QUrl &) override { }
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
        const auto *thumbnail = window.findChild<Thumbnail *>(QStringLiteral("Thumbnail%1").arg(i));
        if (thumbnail->previewState() == Thumbnail::PreviewState::Loading)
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

    PreviewLoader loader;
    CurrentBlockSettings settings;
    NoDesktop desktop;
    NoHost connector;
    QTemporaryDir scratch;
    HostActions hostActions(connector, nullptr, settings, QStringLiteral("AutoCAD.Application.24"));
    MainWindowContext context;
    context.previewLoader = &loader;
    context.blockSettings = &settings;
    context.hostActions = &hostActions;
    context.desktop = &desktop;
    context.programFolder = scratch.path();
    context.positionFile = scratch.filePath(QStringLiteral("TessarinPosition.ini"));
    MainWindow window(context);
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
    auto *next = window.findChild<QToolButton *>(QStringLiteral("Command2"));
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
    return 0;
}
