// SPDX-License-Identifier: GPL-3.0-or-later
// The window at the scale the desktop asks for (run at QT_SCALE_FACTOR 1, 1.5 and 2): the fixed layout
// grows as a whole, and previews are drawn from the drawing's own pixels at the screen's resolution,
// sharp rather than enlarged.
#include "dwg/previewloader.h"
#include "librarycache/thumbnailcache.h"
#include "widgets/drawingpreview.h"

#include "mainwindowfixture.h"

#include <QPainter>
#include <QTest>

namespace {

// A preview finer than the thumbnail on any screen: white, with a black bar whose edge is where the
// sharpness is read.
QImage finePreview()
{
    QImage image(760, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(380, 0, 380, 480), Qt::black);
    return image;
}

// How many device pixels of a row lie between white and black: one or two at a sharp edge, more at
// an enlarged one.
int blurredPixels(const QImage &image, int row)
{
    int blurred = 0;
    for (int x = 0; x < image.width(); ++x) {
        const int grey = qGray(image.pixel(x, row));
        if (grey > 25 && grey < 230)
            ++blurred;
    }
    return blurred;
}

qreal scale()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

// What each desktop scale the tests run at must give, worked out by hand.
struct AtScale
{
    qreal scale;
    QSize window;    // the whole main window, in device pixels
    QSize thumbnail; // one 189 x 121 preview
    ThumbnailCache::Size cacheSize;
};
constexpr AtScale kScales[] = {
    {1.0, {384, 621}, {189, 121}, ThumbnailCache::Size::Large},
    {1.5, {576, 932}, {284, 182}, ThumbnailCache::Size::XLarge},
    {2.0, {768, 1242}, {378, 242}, ThumbnailCache::Size::XLarge},
};

const AtScale *expected()
{
    for (const AtScale &known : kScales) {
        if (qFuzzyCompare(known.scale, scale()))
            return &known;
    }
    return nullptr;
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theLayoutScalesAsAWhole()
    {
        Fixture fixture(6);
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        const QImage shot = fixture.window->grab().toImage();
        QVERIFY2(expected(), "a desktop scale this test has no figures for");
        QCOMPARE(shot.size(), expected()->window);
        QCOMPARE(fixture.preview(0)->geometry(), QRect(4, 8, 189, 121)); // logical places stay
    }

    void previewsAreDrawnForTheDevicePixels()
    {
        TestDir library;
        const QString drawing
            = library.write(u"Fine.dwg"_s, SyntheticDrawing::withImage(pngBytes(finePreview()), 6).bytes());
        PreviewLoader loader;
        DrawingPreview thumbnail(&loader, 0);
        thumbnail.resize(189, 121);
        thumbnail.setDrawing(drawing);
        QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Loaded);
        thumbnail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&thumbnail));
        const QImage shown = thumbnail.grab().toImage();
        QVERIFY2(expected(), "a desktop scale this test has no figures for");
        QCOMPARE(shown.size(), expected()->thumbnail);
        // What enlarging would give: the preview at the widget's own size, then stretched to the screen's.
        const QImage enlarged = finePreview()
                                    .scaled(QSize(189, 121), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                    .scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int row = shown.height() / 2;
        QVERIFY2(blurredPixels(shown, row) <= 2,
                 qPrintable(u"%1 blurred pixels at the edge"_s.arg(blurredPixels(shown, row))));
        if (scale() > 1.2)
            QVERIFY(blurredPixels(shown, row) < blurredPixels(enlarged, enlarged.height() / 2));
    }

    void thumbnailsAreKeptLargeEnoughForTheScreen()
    {
        const ThumbnailCache::Size size = DrawingPreview::thumbnailSizeForScreens();
        QVERIFY2(expected(), "a desktop scale this test has no figures for");
        QCOMPARE(size, expected()->cacheSize);
        TestDir library;
        TestDir cacheFolder;
        const QString drawing
            = library.write(u"Fine.dwg"_s, SyntheticDrawing::withImage(pngBytes(finePreview()), 6).bytes());
        QFile file(drawing);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        file.close();
        const ThumbnailCache cache(cacheFolder.path());
        PreviewLoader::load(drawing, fileStamp(drawing), &cache, size);
        const QImage kept(cache.thumbnailPath(drawing, size));
        QVERIFY(kept.width() >= 189 * scale());
    }
};

QTEST_MAIN(HighDpiTest)
#include "highdpi_test.moc"
