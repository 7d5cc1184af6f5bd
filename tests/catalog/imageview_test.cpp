// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/imageview.h"

#include "manifest.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

std::int32_t int32At(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<std::int32_t>(bytes.constData() + offset);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ImageViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedErrors_data();
    void fixedErrors();
    void missingAndHiddenFilesAreNotFound();
    void bitmapFileHeader_data();
    void bitmapFileHeader();
    void metafileIsWrittenWithoutHeader();
    void pngIsWrittenUnchanged();
    void bitmapNameIsLowerCaseBesideTheDrawing();
    void stateSurvivesBetweenCalls();
    void realDrawings_data();
    void realDrawings();
};

void ImageViewTest::fixedErrors_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("imageFormat");

    const QByteArray dib = makeDib(8, 4, 8);
    QTest::newRow("release 13") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.version = "AC1012";
            return d.bytes();
        }() << ImageView::kErrorPre14Drawing
                                << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("text file") << QByteArray("Just some notes about doors, not a drawing.")
                               << ImageView::kErrorPre14Drawing << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("shorter than 18 bytes")
        << QByteArray("AC1\0\0", 5) << ImageView::kErrorPre14Drawing << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("code 0") << SyntheticDrawing::withImage(dib, 0).bytes() << ImageView::kErrorNoPreviewData
                            << u"No preview data found."_s << 0;
    for (const int code : {1, 4, 5, 7, 255}) {
        QTest::addRow("code %d", code) << SyntheticDrawing::withImage(dib, std::uint8_t(code)).bytes()
                                       << ImageView::kErrorUnrecognizedFormat << u"Unrecognized format"_s << code;
    }
    QTest::newRow("one entry") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.entryCount = 1;
            return d.bytes();
        }() << ImageView::kErrorTooFewEntries
                               << u"Too few preview entries"_s << 0;
    QTest::newRow("address past the end") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.address = 1 << 20;
            return d.bytes().left(200);
        }() << ImageView::kErrorBadPreviewAddress
                                          << u"Bad preview address"_s << 0;
    QTest::newRow("image inside the head") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.imageStart = 0x40 + 39;
            return d.bytes();
        }() << ImageView::kErrorBadImageAddress
                                           << u"Bad preview image address"_s << 2;
    QTest::newRow("size past the end") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.imageSize = 1 << 30;
            return d.bytes();
        }() << ImageView::kErrorBadImageSize
                                       << u"Bad preview image size"_s << 2;
    QTest::newRow("bitmap header sum overflows")
        << SyntheticDrawing::withImage(makeDib(8, 4, 8, Qt::red, 0x7FFFFFF0)).bytes() << ImageView::kErrorBadImageSize
        << u"Bad preview image size"_s << 2;
}

void ImageViewTest::fixedErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, code);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, bytes);
    ImageView view;
    QVERIFY(!view.GetDrawingPreview(drawing));
    QCOMPARE(quint32(view.ErrorCode()), code);
    QTEST(view.ErrorText(), "text");
    QTEST(int(view.imageFormat()), "imageFormat");
    QCOMPARE(dir.entries(), QStringList{u"Door.dwg"_s}); // no bitmap written
}

void ImageViewTest::missingAndHiddenFilesAreNotFound()
{
    TestDir dir;
    dir.write(u".Hidden.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    for (const QString &name : {u"Missing.dwg"_s, u".Hidden.dwg"_s}) {
        ImageView view;
        QVERIFY(!view.GetDrawingPreview(dir.path(name)));
        QCOMPARE(view.ErrorCode(), -2147221498);
        QCOMPARE(view.ErrorText(), u"File not found"_s);
    }
}

void ImageViewTest::bitmapFileHeader_data()
{
    QTest::addColumn<QByteArray>("dib");
    QTest::addColumn<int>("bfSize");
    QTest::addColumn<int>("bfOffBits");
    QTest::newRow("8-bit, biSizeImage 10000") << makeDib(100, 100, 8, Qt::red, 10000) << 11078 << 1078;
    QTest::newRow("1-bit") << makeDib(32, 2, 1) << 54 + 8 + 8 << 62;
    QTest::newRow("4-bit") << makeDib(8, 2, 4) << 54 + 64 + 8 << 118;
    QTest::newRow("24-bit") << makeDib(4, 2, 24) << 54 + 24 << 54;
    QTest::newRow("32-bit") << makeDib(4, 2, 32) << 54 + 32 << 54;
    QTest::newRow("biSizeImage 0 gives 54 + C") << makeDib(8, 4, 8, Qt::red, 0) << 1078 << 1078;
}

void ImageViewTest::bitmapFileHeader()
{
    QFETCH(QByteArray, dib);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(dib).bytes());
    ImageView view;
    QVERIFY2(view.GetDrawingPreview(drawing), qPrintable(view.ErrorText()));
    const QByteArray written = fileBytes(view.PictureFileName());
    QCOMPARE(written.left(2), QByteArray("BM"));
    QTEST(int32At(written, 2), "bfSize");
    QCOMPARE(int32At(written, 6), 0);
    QTEST(int32At(written, 10), "bfOffBits");
    QCOMPARE(written.mid(14), dib);
    QVERIFY(!view.Picture().isNull());
}

void ImageViewTest::metafileIsWrittenWithoutHeader()
{
    const QByteArray metafile = QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\x01');
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(metafile, 3).bytes());
    ImageView view;
    // The bytes are written as they are; whether they then load is the image loader's business.
    const bool loaded = view.GetDrawingPreview(drawing);
    QCOMPARE(dir.read(u"door.bmp"_s), metafile);
    if (!loaded)
        QCOMPARE(quint32(view.ErrorCode()), ImageView::kErrorCannotDecode);
}

void ImageViewTest::pngIsWrittenUnchanged()
{
    const QByteArray png = makePng(20, 10);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(png, 6).bytes());
    ImageView view;
    QVERIFY(view.GetDrawingPreview(drawing));
    QCOMPARE(dir.read(u"door.bmp"_s), png);
    QCOMPARE(view.Picture().size(), QSize(20, 10));
    QCOMPARE(view.imageFormat(), 6);
}

void ImageViewTest::bitmapNameIsLowerCaseBesideTheDrawing()
{
    TestDir dir;
    const QString drawing = dir.write(u"Lib/Valve-A.Dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    dir.write(u"Lib/valve-a.bmp"_s, QByteArray(100000, 'z'));
    ImageView view;
    QVERIFY(view.GetDrawingPreview(drawing));
    QCOMPARE(view.PictureFileName(), dir.path(u"Lib/valve-a.bmp"_s));
    QCOMPARE(dir.read(u"Lib/valve-a.bmp"_s).size(), 14 + makeDib(8, 4, 8).size());
}

void ImageViewTest::stateSurvivesBetweenCalls()
{
    TestDir dir;
    const QString good = dir.write(u"Good.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    const QString bad = dir.write(u"Bad.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8), 0).bytes());
    ImageView view;
    QCOMPARE(view.ErrorCode(), 0);
    QVERIFY(view.Picture().isNull());

    QVERIFY(view.GetDrawingPreview(good));
    QVERIFY(!view.GetDrawingPreview(bad));
    QCOMPARE(view.PictureFileName(), dir.path(u"good.bmp"_s));
    QCOMPARE(view.Picture().size(), QSize(8, 4));
    QCOMPARE(view.ErrorText(), u"No preview data found."_s);

    QVERIFY(view.GetDrawingPreview(good));
    QCOMPARE(view.ErrorText(), u"No preview data found."_s);
    QCOMPARE(view.ErrorCode(), -2147221498);
}

void ImageViewTest::realDrawings_data()
{
    QTest::addColumn<QString>("file");
    if (const QString problem = realDrawingsProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    if (realDrawingsFolder().isEmpty())
        QSKIP("../shared/testdata/dwg is not beside the project: no real drawings to read");
    for (const ManifestRow &row : readManifest())
        QTest::newRow(qPrintable(row.value(u"file"_s))) << row.value(u"file"_s);
}

// Each real drawing gives the manifest's expected outcome, and the file written holds exactly the
// header and image bytes.
void ImageViewTest::realDrawings()
{
    QFETCH(QString, file);
    ManifestRow row;
    for (const ManifestRow &candidate : readManifest()) {
        if (candidate.value(u"file"_s) == file)
            row = candidate;
    }
    TestDir dir;
    const QByteArray original = fileBytes(realDrawingsFolder() + u'/' + file);
    const QString drawing = dir.write(file, original);
    const QString expected = row.value(u"expected_outcome"_s);

    ImageView view;
    const bool ok = view.GetDrawingPreview(drawing);
    if (expected.startsWith(u"ERR "_s)) {
        QVERIFY(!ok);
        const QStringList parts = expected.split(u' ');
        QCOMPARE(quint32(view.ErrorCode()), parts[1].toUInt(nullptr, 16));
        QCOMPARE(view.ErrorText(), parts.mid(2).join(u' '));
        return;
    }
    if (expected.startsWith(u"FAIL"_s)) {
        QVERIFY(!ok);
        QVERIFY(quint32(view.ErrorCode()) >= ImageView::kErrorCannotReadDrawing);
        QCOMPARE(dir.entries(), QStringList{file});
        return;
    }
    QVERIFY2(ok, qPrintable(view.ErrorText()));
    const QByteArray image = original.mid(row.number(u"image_start"_s), row.number(u"image_size"_s));
    const QByteArray written = fileBytes(view.PictureFileName());
    if (expected.startsWith(u"OK BMP"_s)) {
        const QRegularExpressionMatch numbers
            = QRegularExpression(u"bfSize=(\\d+) bfOffBits=(\\d+) length=(\\d+)"_s).match(expected);
        QVERIFY(numbers.hasMatch());
        QCOMPARE(int32At(written, 2), numbers.captured(1).toInt());
        QCOMPARE(int32At(written, 10), numbers.captured(2).toInt());
        QCOMPARE(written.size(), numbers.captured(3).toInt());
        QCOMPARE(written.mid(14), image);
    } else {
        QCOMPARE(written, image);
    }
    QCOMPARE(view.Picture().size(), QSize(row.number(u"width"_s), row.number(u"height"_s)));
}

QTEST_GUILESS_MAIN(ImageViewTest)
#include "imageview_test.moc"
