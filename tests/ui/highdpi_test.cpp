// SPDX-License-Identifier: GPL-3.0-or-later
// The window at the scale the desktop asks for (run at QT_SCALE_FACTOR 1, 1.5 and 2): the fixed layout
// grows as a whole, and previews are drawn from the drawing's own pixels at the screen's resolution,
// sharp rather than enlarged.
#include "dwg/previewloader.h"
#include "dwg/thumbnailcache.h"
#include "ui/thumbnail.h"

#include "../browser/mainwindowfixture.h"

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
        QCOMPARE(shot.size(), (QSizeF(384, 621) * scale()).toSize());
        QCOMPARE(fixture.thumbnail(0)->geometry(), QRect(4, 8, 189, 121)); // logical places stay
    }

    void previewsAreDrawnForTheDevicePixels()
    {
        TestDir library;
        const QString drawing
            = library.write(u"Fine.dwg"_s, SyntheticDrawing::withImage(pngBytes(finePreview()), 6).bytes());
        PreviewLoader loader;
        Thumbnail thumbnail(&loader, 0);
        thumbnail.resize(189, 121);
        thumbnail.setDwgFileName(drawing);
        QTRY_COMPARE(thumbnail.previewState(), Thumbnail::PreviewState::Loaded);
        thumbnail.show();
        QVERIFY(QTest::qWaitForWindowExposed(&thumbnail));
        const QImage shown = thumbnail.grab().toImage();
        QCOMPARE(shown.size(), (QSizeF(189, 121) * scale()).toSize());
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
        const ThumbnailCache::Size size = Thumbnail::cacheSizeForScreens();
        QCOMPARE(size, 189 * scale() > 256 ? ThumbnailCache::Size::XLarge : ThumbnailCache::Size::Large);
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
