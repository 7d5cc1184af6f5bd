// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/drawingpreview.h"

#include "dwg/previewloader.h"
#include "manifest.h"
#include "platform/olecolor.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks a DrawingPreview by the state it reports and the pixels it paints. The usual path is to
// write a synthetic drawing into a temporary folder, give its path to a widget tied to a
// PreviewLoader, let QTRY_COMPARE run the event loop until the expected state is reached, then
// grab the widget and compare colours. The loader is declared before the widget that is given its
// address, so it is destroyed after it. The last test takes its files and expectations from a
// manifest of real drawings.
QByteArray drawingOf(QColor colour, int width = 40, int height = 20)
{
    SyntheticDrawing drawing;
    drawing.image = makeDib(width, height, 24, colour);
    return drawing.bytes();
}

// grab() renders the widget even when it was never shown. The centre is read because a centred
// picture covers it whatever its proportions.
QColor centreOf(QWidget &widget)
{
    const QImage shot = widget.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

} // namespace

// QtTest finds the tests as private slots through the meta-object, so a new test has to be
// declared here to run.
class DrawingPreviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsThePreviewScaledWithoutDistortion();
    void namesReadBackAtOnce();
    void emptyAndUnreadableFaces();
    void laterPathWins();
    void editedDrawingIsReadAgain();
    void colours();
    void clicksCarryTheIndex();
    void showsEveryRealPreview();
};

// Fitted to the full width, 40 x 10 becomes about 189 x 47 and leaves some 37 rows free above and
// below. A picture stretched to fill the widget would turn the rows read near the edges red.
void DrawingPreviewTest::showsThePreviewScaledWithoutDistortion()
{
    TestDir dir;
    const QString path = dir.write(u"Red.dwg"_s, drawingOf(Qt::red, 40, 10));
    PreviewLoader loader;
    DrawingPreview thumbnail(&loader, 0);
    thumbnail.resize(thumbnail.sizeHint());
    thumbnail.setDrawing(path);
    QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Loaded);

    const QImage shot = thumbnail.grab().toImage();
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() / 2).rgb(), QColor(Qt::red).rgb());
    // 4:1 in a 189 x 121 widget: the rows near the top and bottom stay background.
    const QColor background = fromOleColor(kOleButtonFace, thumbnail.palette());
    QCOMPARE(shot.pixelColor(shot.width() / 2, 5).rgb(), background.rgb());
    QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 5).rgb(), background.rgb());
}

// No event loop runs between the calls and the plain QCOMPAREs, so the name and the Empty state
// must be set inside setDrawing() itself, not when a load ends.
void DrawingPreviewTest::namesReadBackAtOnce()
{
    TestDir dir;
    const QString path = dir.write(u"Red.dwg"_s, drawingOf(Qt::red));
    PreviewLoader loader;
    DrawingPreview thumbnail(&loader, 3);
    thumbnail.setDrawing(path);
    QCOMPARE(thumbnail.drawing(), path);
    thumbnail.setDrawing(QString());
    QCOMPARE(thumbnail.drawing(), QString());
    QCOMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Empty);
}

void DrawingPreviewTest::emptyAndUnreadableFaces()
{
    TestDir dir;
    // The version text is valid but the section address is not: bytes 13 to 16 are the letters
    // "thin", a number far beyond the 36 bytes of the file in either byte order.
    const QString broken = dir.write(u"Broken.dwg"_s, "AC1015 but nothing else of a drawing");
    PreviewLoader loader;
    DrawingPreview thumbnail(&loader, 0);
    thumbnail.resize(thumbnail.sizeHint());
    thumbnail.setDrawing(broken);
    QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Failed);
    thumbnail.setDrawing(dir.path(u"Missing.dwg"_s));
    QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Failed);
    thumbnail.setDrawing(QString());
    const QImage shot = thumbnail.grab().toImage();
    const QRgb background = fromOleColor(kOleButtonFace, thumbnail.palette()).rgb();
    // A 189 x 121 grab is sampled at 27 x 18 points, starting in the corner, so remains of a
    // picture or a failure face are looked for over the whole widget.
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
    DrawingPreview thumbnail(&loader, 0);
    thumbnail.resize(thumbnail.sizeHint());
    QSignalSpy loaded(&loader, &PreviewLoader::previewLoaded);
    thumbnail.setDrawing(red);
    thumbnail.setDrawing(QString());
    thumbnail.setDrawing(blue);
    // Two loads for three calls: the empty path starts none. Waiting for both means red's result
    // has also arrived before the colour is checked, so a late red that replaced blue would be
    // seen.
    QTRY_COMPARE(loaded.count(), 2);
    QCOMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Loaded);
    QCOMPARE(centreOf(thumbnail).rgb(), QColor(Qt::blue).rgb());
}

// The second drawing has one more row, 40 pixels x 3 bytes = 120 bytes, so the file's size alone
// tells the two apart.
void DrawingPreviewTest::editedDrawingIsReadAgain()
{
    TestDir dir;
    const QString path = dir.write(u"Door.dwg"_s, drawingOf(Qt::red));
    PreviewLoader loader;
    DrawingPreview thumbnail(&loader, 0);
    thumbnail.resize(thumbnail.sizeHint());
    thumbnail.setDrawing(path);
    QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Loaded);

    dir.write(u"Door.dwg"_s, drawingOf(Qt::green, 40, 21)); // another size, so the key changes at once
    // Clearing takes the widget out of Loaded, so the wait below cannot be met by the state left
    // over from the red drawing.
    thumbnail.setDrawing(QString());
    thumbnail.setDrawing(path);
    QTRY_COMPARE(thumbnail.previewState(), DrawingPreview::PreviewState::Loaded);
    QCOMPARE(centreOf(thumbnail).rgb(), QColor(Qt::green).rgb());
}

void DrawingPreviewTest::colours()
{
    PreviewLoader loader;
    DrawingPreview thumbnail(&loader, 0);
    thumbnail.resize(thumbnail.sizeHint());
    QCOMPARE(thumbnail.backColor(), kOleButtonFace);
    QCOMPARE(thumbnail.bitmapBackColor(), kOleButtonFace);
    thumbnail.setBackColor(kOleLightOrange);
    // No drawing is set, so the centre shows the back colour. Red and blue swapped in the
    // conversion would give 0x80, 0xC0, 0xFF instead.
    QCOMPARE(centreOf(thumbnail).rgb(), QColor(0xFF, 0xC0, 0x80).rgb());
}

void DrawingPreviewTest::clicksCarryTheIndex()
{
    PreviewLoader loader;
    // A non-zero index, so that an argument left at 0 would not pass.
    DrawingPreview thumbnail(&loader, 4);
    thumbnail.resize(thumbnail.sizeHint());
    thumbnail.setToolTip(u"Double-click to Insert"_s);
    QCOMPARE(thumbnail.toolTip(), u"Double-click to Insert"_s);
    QSignalSpy clicks(&thumbnail, &DrawingPreview::clicked);
    QSignalSpy doubleClicks(&thumbnail, &DrawingPreview::doubleClicked);
    QTest::mouseClick(&thumbnail, Qt::LeftButton);
    QTest::mouseDClick(&thumbnail, Qt::LeftButton);
    // A lower bound, because mouseDClick() sends a press and release of its own before the double
    // click, which may count as further clicks.
    QVERIFY(clicks.count() >= 1);
    QCOMPARE(clicks.first().first().toInt(), 4);
    QCOMPARE(doubleClicks.count(), 1);
    QCOMPARE(doubleClicks.first().first().toInt(), 4);
}

void DrawingPreviewTest::showsEveryRealPreview()
{
    if (const QString problem = realDrawingsProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    const QString folder = realDrawingsFolder();
    if (folder.isEmpty())
        QSKIP("../shared/testdata/dwg is not beside the project: no real drawings to show");
    PreviewLoader loader;
    for (const ManifestRow &row : readManifest()) {
        // Both conditions are needed: a row with entry_count 2 but an empty width is expected to
        // end in Failed.
        const bool hasPreview = row.number(u"entry_count"_s) >= 2 && !row.value(u"width"_s).isEmpty();
        // A new widget for each row, so the state reached by the previous drawing cannot satisfy
        // the wait for this one.
        DrawingPreview thumbnail(&loader, 0);
        thumbnail.setDrawing(folder + u'/' + row.value(u"file"_s));
        const auto expected = hasPreview ? DrawingPreview::PreviewState::Loaded : DrawingPreview::PreviewState::Failed;
        QTRY_COMPARE(thumbnail.previewState(), expected);
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DrawingPreviewTest)
#include "drawingpreview_test.moc"
