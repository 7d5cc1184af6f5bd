// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogbitmap.h"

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

class CatalogBitmapTest : public QObject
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

void CatalogBitmapTest::fixedErrors_data()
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
        }() << CatalogBitmap::kErrorPre14Drawing
                                << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("text file") << QByteArray("Just some notes about doors, not a drawing.")
                               << CatalogBitmap::kErrorPre14Drawing << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("shorter than 18 bytes")
        << QByteArray("AC1\0\0", 5) << CatalogBitmap::kErrorPre14Drawing << u"Cannot process pre-14 drawings"_s << 0;
    QTest::newRow("code 0") << SyntheticDrawing::withImage(dib, 0).bytes() << CatalogBitmap::kErrorNoPreviewData
                            << u"No preview data found."_s << 0;
    for (const int code : {1, 4, 5, 7, 255}) {
        QTest::addRow("code %d", code) << SyntheticDrawing::withImage(dib, std::uint8_t(code)).bytes()
                                       << CatalogBitmap::kErrorUnrecognizedFormat << u"Unrecognized format"_s << code;
    }
    QTest::newRow("one entry") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.entryCount = 1;
            return d.bytes();
        }() << CatalogBitmap::kErrorTooFewEntries
                               << u"Saved without a preview"_s << 0;
    QTest::newRow("address past the end") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.address = 1 << 20;
            return d.bytes().left(200);
        }() << CatalogBitmap::kErrorBadPreviewAddress
                                          << u"Bad preview address"_s << 0;
    QTest::newRow("image inside the head") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.imageStart = 0x40 + 39;
            return d.bytes();
        }() << CatalogBitmap::kErrorBadImageAddress
                                           << u"Bad preview image address"_s << 2;
    QTest::newRow("size past the end") <<
        [&] {
            auto d = SyntheticDrawing::withImage(dib);
            d.imageSize = 1 << 30;
            return d.bytes();
        }() << CatalogBitmap::kErrorBadImageSize
                                       << u"Bad preview image size"_s << 2;
    QTest::newRow("bitmap header sum overflows")
        << SyntheticDrawing::withImage(makeDib(8, 4, 8, Qt::red, 0x7FFFFFF0)).bytes()
        << CatalogBitmap::kErrorBadImageSize << u"Bad preview image size"_s << 2;
}

void CatalogBitmapTest::fixedErrors()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, code);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, bytes);
    CatalogBitmap view;
    QVERIFY(!view.extractFrom(drawing));
    QCOMPARE(quint32(view.errorCode()), code);
    QTEST(view.errorText(), "text");
    QTEST(int(view.imageFormat()), "imageFormat");
    QCOMPARE(dir.entries(), QStringList{u"Door.dwg"_s}); // no bitmap written
}

void CatalogBitmapTest::missingAndHiddenFilesAreNotFound()
{
    TestDir dir;
    dir.write(u".Hidden.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    for (const QString &name : {u"Missing.dwg"_s, u".Hidden.dwg"_s}) {
        CatalogBitmap view;
        QVERIFY(!view.extractFrom(dir.path(name)));
        QCOMPARE(view.errorCode(), -2147221498);
        QCOMPARE(view.errorText(), u"File not found"_s);
    }
}

void CatalogBitmapTest::bitmapFileHeader_data()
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

void CatalogBitmapTest::bitmapFileHeader()
{
    QFETCH(QByteArray, dib);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(dib).bytes());
    CatalogBitmap view;
    QVERIFY2(view.extractFrom(drawing), qPrintable(view.errorText()));
    const QByteArray written = fileBytes(view.pictureFileName());
    QCOMPARE(written.left(2), QByteArray("BM"));
    QTEST(int32At(written, 2), "bfSize");
    QCOMPARE(int32At(written, 6), 0);
    QTEST(int32At(written, 10), "bfOffBits");
    QCOMPARE(written.mid(14), dib);
    QVERIFY(!view.picture().isNull());
}

void CatalogBitmapTest::metafileIsWrittenWithoutHeader()
{
    const QByteArray metafile = QByteArray("\xD7\xCD\xC6\x9A", 4) + QByteArray(60, '\x01');
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(metafile, 3).bytes());
    CatalogBitmap view;
    // The bytes are written as they are; whether they then load is the image loader's business.
    const bool loaded = view.extractFrom(drawing);
    QCOMPARE(dir.read(u"door.bmp"_s), metafile);
    if (!loaded)
        QCOMPARE(quint32(view.errorCode()), CatalogBitmap::kErrorCannotDecode);
}

void CatalogBitmapTest::pngIsWrittenUnchanged()
{
    const QByteArray png = makePng(20, 10);
    TestDir dir;
    const QString drawing = dir.write(u"Door.dwg"_s, SyntheticDrawing::withImage(png, 6).bytes());
    CatalogBitmap view;
    QVERIFY(view.extractFrom(drawing));
    QCOMPARE(dir.read(u"door.bmp"_s), png);
    QCOMPARE(view.picture().size(), QSize(20, 10));
    QCOMPARE(view.imageFormat(), 6);
}

void CatalogBitmapTest::bitmapNameIsLowerCaseBesideTheDrawing()
{
    TestDir dir;
    const QString drawing = dir.write(u"Lib/Valve-A.Dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    dir.write(u"Lib/valve-a.bmp"_s, QByteArray(100000, 'z'));
    CatalogBitmap view;
    QVERIFY(view.extractFrom(drawing));
    QCOMPARE(view.pictureFileName(), dir.path(u"Lib/valve-a.bmp"_s));
    QCOMPARE(dir.read(u"Lib/valve-a.bmp"_s).size(), 14 + makeDib(8, 4, 8).size());
}

void CatalogBitmapTest::stateSurvivesBetweenCalls()
{
    TestDir dir;
    const QString good = dir.write(u"Good.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes());
    const QString bad = dir.write(u"Bad.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 4, 8), 0).bytes());
    CatalogBitmap view;
    QCOMPARE(view.errorCode(), 0);
    QVERIFY(view.picture().isNull());

    QVERIFY(view.extractFrom(good));
    QVERIFY(!view.extractFrom(bad));
    QCOMPARE(view.pictureFileName(), dir.path(u"good.bmp"_s));
    QCOMPARE(view.picture().size(), QSize(8, 4));
    QCOMPARE(view.errorText(), u"No preview data found."_s);

    QVERIFY(view.extractFrom(good));
    QCOMPARE(view.errorText(), u"No preview data found."_s);
    QCOMPARE(view.errorCode(), -2147221498);
}

void CatalogBitmapTest::realDrawings_data()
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
void CatalogBitmapTest::realDrawings()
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

    CatalogBitmap view;
    const bool ok = view.extractFrom(drawing);
    if (expected.startsWith(u"ERR "_s)) {
        QVERIFY(!ok);
        const QStringList parts = expected.split(u' ');
        QCOMPARE(quint32(view.errorCode()), parts[1].toUInt(nullptr, 16));
        QCOMPARE(view.errorText(), parts.mid(2).join(u' '));
        return;
    }
    if (expected.startsWith(u"FAIL"_s)) {
        QVERIFY(!ok);
        QVERIFY(quint32(view.errorCode()) >= CatalogBitmap::kErrorCannotReadDrawing);
        QCOMPARE(dir.entries(), QStringList{file});
        return;
    }
    QVERIFY2(ok, qPrintable(view.errorText()));
    const QByteArray image = original.mid(row.number(u"image_start"_s), row.number(u"image_size"_s));
    const QByteArray written = fileBytes(view.pictureFileName());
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
    QCOMPARE(view.picture().size(), QSize(row.number(u"width"_s), row.number(u"height"_s)));
}

QTEST_GUILESS_MAIN(CatalogBitmapTest)
#include "catalogbitmap_test.moc"
