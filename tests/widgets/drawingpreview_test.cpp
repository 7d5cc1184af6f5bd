// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/drawingpreview.h"

#include "dwg/previewloader.h"
#include "formats/olecolor.h"
#include "manifest.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives a DrawingPreview through its public calls and judges it by its reported state and a grab
// of its surface. Drawings are synthesised into a temporary folder; setDrawing() starts the work,
// the PreviewLoader delivers later, and QTRY_COMPARE keeps the event loop running until then.
// Pixels are therefore read only after the awaited state, or after the path was cleared, which
// takes effect at once. The edited-drawing test runs once per data row, and the last test compares
// real drawings with their manifest.
QByteArray drawingOf(QColor colour, int width = 40, int height = 20)
{
    SyntheticDrawing drawing;
    drawing.image = makeDib(width, height, 24, colour);
    return drawing.bytes();
}

// Reads one pixel from an off-screen rendering, so the widget need not be shown. With a drawing
// loaded this is the picture's colour, without one the background.
QColor centreOf(QWidget &widget)
{
    const QImage shot = widget.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

} // namespace

// The slot ending in _data is not a test: QtTest pairs it by name with editedDrawingIsReadAgain()
// and calls it first for the rows.
class DrawingPreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsThePreviewScaledWithoutDistortion();
    void namesReadBackAtOnce();
    void emptyAndUnreadableFaces();
    void laterPathWins();
    void editedDrawingIsReadAgain_data();
    void editedDrawingIsReadAgain();
    void colours();
    void clicksCarryTheIndex();
    void showsEveryRealPreview();
};

// The 4:1 picture is limited by the width: 189 / 4 gives about 47 rows of 121, so rows 5 and
// height - 5 lie well outside it.
void DrawingPreviewTest::showsThePreviewScaledWithoutDistortion()
{
    TestDir dir;
    const QString path = dir.write(u"Red.dwg"_s, drawingOf(Qt::red, 40, 10));
    PreviewLoader loader;
    DrawingPreview preview(&loader, 0);
    preview.resize(preview.sizeHint());
    preview.setDrawing(path);
    QTRY_COMPARE(preview.previewState(), DrawingPreview::PreviewState::Loaded);

    const QImage shot = preview.grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb(), QColor(Qt::red).rgb());
    // 4:1 in a 189 x 121 widget: the rows near the top and bottom stay background.
    const QColor background = fromOleColor(kOleButtonFace, preview.palette());
    QCOMPARE(shot.pixelColor(shot.width() / 2, 5).rgb(), background.rgb());
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 5).rgb(), background.rgb());
}

// The checks follow each call directly, without waiting, so drawing() must return the new path
// while its load may still be under way.
void DrawingPreviewTest::namesReadBackAtOnce()
{
    TestDir dir;
    const QString path = dir.write(u"Red.dwg"_s, drawingOf(Qt::red));
    PreviewLoader loader;
    DrawingPreview preview(&loader, 3);
    preview.setDrawing(path);
    QCOMPARE(preview.drawing(), path);
    preview.setDrawing(QString());
    QCOMPARE(preview.drawing(), QString());
    QCOMPARE(preview.previewState(), DrawingPreview::PreviewState::Empty);
}

void DrawingPreviewTest::emptyAndUnreadableFaces()
{
    TestDir dir;
    // Starts like a drawing but ends after 36 bytes. The four bytes at offset 13, where the
    // section address belongs, are plain letters and point far past the end.
    const QString broken = dir.write(u"Broken.dwg"_s, "AC1015 but nothing else of a drawing");
    PreviewLoader loader;
    DrawingPreview preview(&loader, 0);
    preview.resize(preview.sizeHint());
    preview.setDrawing(broken);
    QTRY_COMPARE(preview.previewState(), DrawingPreview::PreviewState::Failed);
    preview.setDrawing(dir.path(u"Missing.dwg"_s));
    QTRY_COMPARE(preview.previewState(), DrawingPreview::PreviewState::Failed);
    // Clearing must also remove the failure face, which is why the grid below expects nothing but
    // background.
    preview.setDrawing(QString());
    const QImage shot = preview.grab().toImage();
    const QRgb background = fromOleColor(kOleButtonFace, preview.palette()).rgb();
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7)
            QCOMPARE(shot.pixel(x, y), background);
    }
}

void DrawingPreviewTest::laterPathWins()
{
    TestDir dir;
    const QString red = dir.write(u"Red.dwg"_s, drawingOf(Qt::red));
    const QString blue = dir.write(u"Blue.dwg"_s, drawingOf(Qt::blue));
    PreviewLoader loader;
    DrawingPreview preview(&loader, 0);
    preview.resize(preview.sizeHint());
    // The spy is attached before the first setDrawing(), so no result can be missed in the count.
    QSignalSpy loaded(&loader, &PreviewLoader::previewLoaded);
    preview.setDrawing(red);
    preview.setDrawing(QString());
    preview.setDrawing(blue);
    // Red and blue each report once and the empty path not at all. Only when both have arrived
    // does the colour prove that red's result was not painted over blue.
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(preview.previewState(), DrawingPreview::PreviewState::Loaded);
    QCOMPARE(centreOf(preview).rgb(), QColor(Qt::blue).rgb());
}

// A drawing saved again is read again, whether its size or only its time tells it changed.
void DrawingPreviewTest::editedDrawingIsReadAgain_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("another size") << 40 << 21;
    // A width of 0 stands for "keep the default 40 x 20", which gives a file of the same length as
    // the first.
    QTest::newRow("same size, a later time") << 0 << 0;
}

void DrawingPreviewTest::editedDrawingIsReadAgain()
{
    QFETCH(int, width);
    QFETCH(int, height);
    TestDir dir;
    const QString path = dir.write(u"Door.dwg"_s, drawingOf(Qt::red));
    // Size and time are noted before the rewrite, as they are needed below to make one of them
    // match the old file.
    const qint64 sizeBefore = QFileInfo(path).size();
    const QDateTime timeBefore = QFileInfo(path).lastModified();
    PreviewLoader loader;
    DrawingPreview preview(&loader, 0);
    preview.resize(preview.sizeHint());
    preview.setDrawing(path);
    QTRY_COMPARE(preview.previewState(), DrawingPreview::PreviewState::Loaded);

    dir.write(u"Door.dwg"_s, width ? drawingOf(Qt::green, width, height) : drawingOf(Qt::green));
    // Guards the set-up: the file must keep its length in the row with width 0 and change it in
    // the other, where a 21st row adds 120 bytes.
    QCOMPARE(QFileInfo(path).size() == sizeBefore, width == 0);
    // Only one of the two tells: another size keeps the old time, the same size gets a later one.
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would truncate the file just written. The time
    // can only be set on an open file.
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A whole hour makes the time differ even where a file system stores times coarsely.
    const QDateTime saved = width ? timeBefore : timeBefore.addSecs(3600);
    QVERIFY(file.setFileTime(saved, QFileDevice::FileModificationTime));
    file.close();
    // Without this step the state would still be Loaded from the red drawing and the wait below
    // could end too early.
    preview.setDrawing(QString());
    preview.setDrawing(path);
    QTRY_COMPARE(preview.previewState(), DrawingPreview::PreviewState::Loaded);
    QCOMPARE(centreOf(preview).rgb(), QColor(Qt::green).rgb());
}

void DrawingPreviewTest::colours()
{
    PreviewLoader loader;
    DrawingPreview preview(&loader, 0);
    preview.resize(preview.sizeHint());
    QCOMPARE(preview.backColor(), kOleButtonFace);
    QCOMPARE(preview.bitmapBackColor(), kOleButtonFace);
    preview.setBackColor(kOleLightOrange);
    // With no drawing set, the centre is plain background, so the colour must have gone from the
    // OLE value to red, green and blue in the right order.
    QCOMPARE(centreOf(preview).rgb(), QColor(0xFF, 0xC0, 0x80).rgb());
}

void DrawingPreviewTest::clicksCarryTheIndex()
{
    PreviewLoader loader;
    DrawingPreview preview(&loader, 4);
    preview.resize(preview.sizeHint());
    preview.setToolTip(u"Double-click to Insert"_s);
    QCOMPARE(preview.toolTip(), u"Double-click to Insert"_s);
    QSignalSpy clicks(&preview, &DrawingPreview::clicked);
    QSignalSpy doubleClicks(&preview, &DrawingPreview::doubleClicked);
    QTest::mouseClick(&preview, Qt::LeftButton);
    QTest::mouseDClick(&preview, Qt::LeftButton);
    // The double click brings its own first press and release, so more than one click may be
    // reported; exactly one double click is required.
    QVERIFY(clicks.count() >= 1);
    QCOMPARE(clicks.first().first().toInt(), 4);
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(doubleClicks.first().first().toInt(), 4);
}

void DrawingPreviewTest::showsEveryRealPreview()
{
    // A reported problem fails the test, while an empty folder name only skips it. Both macros
    // return from the function, so the loop runs only with a folder.
    if (const QString problem = realDrawingsProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    const QString folder = realDrawingsFolder();
    if (folder.isEmpty())
        QSKIP("../shared/testdata/dwg is not beside the project: no real drawings to show");
    PreviewLoader loader;
    for (const ManifestRow &row : readManifest()) {
        // A row counts as having a preview only with at least two entries and a width; two entries
        // and an empty width must give Failed.
        const bool hasPreview = row.number(u"entry_count"_s) >= 2 && !row.value(u"width"_s).isEmpty();
        // Created anew for each row, so that a state left by the row before cannot pass for this
        // one's.
        DrawingPreview preview(&loader, 0);
        preview.setDrawing(folder + u'/' + row.value(u"file"_s));
        const auto expected = hasPreview ? DrawingPreview::PreviewState::Loaded : DrawingPreview::PreviewState::Failed;
        QTRY_COMPARE(preview.previewState(), expected);
    }
}

// Creates the application object before the tests run. The moc output has to be included here
// since the class has no header.
QTEST_MAIN(DrawingPreviewTest)
#include "drawingpreview_test.moc"
