// SPDX-License-Identifier: GPL-3.0-or-later
#include "dwg/previewimage.h"
#include "dwg/previewsection.h"

#include "manifest.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QtEndian>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PreviewFailure)

namespace {

PreviewRead readBytes(const QByteArray &bytes, int minimumVersion = 0)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readDrawingPreview(buffer, minimumVersion);
}

} // namespace

class PreviewSectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheSecondEntry();
    void malformedSectionsFailCleanly_data();
    void malformedSectionsFailCleanly();
    void plantedDrawingsAreRefusedCheaply_data();
    void plantedDrawingsAreRefusedCheaply();
    void versionNumber_data();
    void versionNumber();
    void decodesEveryBitDepthAndPng_data();
    void decodesEveryBitDepthAndPng();
    void aHugePreviewIsRefusedBeforeDecoding_data();
    void aHugePreviewIsRefusedBeforeDecoding();
    void realDrawings_data();
    void realDrawings();
};

void PreviewSectionTest::readsTheSecondEntry()
{
    const QByteArray dib = makeDib(8, 4, 8);
    SyntheticDrawing drawing = SyntheticDrawing::withImage(dib);
    drawing.trailer = QByteArray(100, 'x');
    const PreviewRead read = readBytes(drawing.bytes());
    QVERIFY(read.ok());
    QCOMPARE(read.section.versionNumber, 15);
    QCOMPARE(read.section.address, 0x40);
    QCOMPARE(read.section.entryCount, 2);
    QCOMPARE(read.section.entries[0].code, 1);
    QCOMPARE(read.section.entries[1].code, 2);
    QCOMPARE(read.section.entries[1].start, 0x40 + 40);
    QCOMPARE(read.section.entries[1].size, dib.size());
    QCOMPARE(read.section.image, dib);
}

void PreviewSectionTest::malformedSectionsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minimumVersion");
    QTest::addColumn<PreviewFailure>("failure");

    const QByteArray dib = makeDib(8, 4, 8);
    SyntheticDrawing drawing = SyntheticDrawing::withImage(dib);
    QTest::newRow("release 13 below 14") << [&] {
        auto d = drawing;
        d.version = "AC1012";
        return d.bytes();
    }() << 14 << PreviewFailure::BelowMinimumVersion;
    QTest::newRow("text file") << QByteArray("Hello, this is not a drawing at all.") << 14
                               << PreviewFailure::BelowMinimumVersion;
    QTest::newRow("file shorter than 6 bytes") << QByteArray("AC10") << 14 << PreviewFailure::BelowMinimumVersion;
    QTest::newRow("file of only the version") << QByteArray("AC1015") << 14 << PreviewFailure::BadSectionAddress;
    QTest::newRow("empty file, no minimum") << QByteArray() << 0 << PreviewFailure::BadSectionAddress;
    QTest::newRow("address 0") << [&] {
        auto d = drawing;
        d.address = 0;
        d.imageStart = 100;
        return d.bytes();
    }() << 0 << PreviewFailure::BadSectionAddress;
    QTest::newRow("address negative") << [&] {
        auto d = drawing;
        d.address = -5;
        d.imageStart = 100;
        return d.bytes();
    }() << 0 << PreviewFailure::BadSectionAddress;
    QTest::newRow("address past the end") << drawing.bytes().left(0x40 + 20) << 0 << PreviewFailure::BadSectionAddress;
    QTest::newRow("one entry") << [&] {
        auto d = drawing;
        d.entryCount = 1;
        return d.bytes();
    }() << 0 << PreviewFailure::TooFewEntries;
    QTest::newRow("no entries") << [&] {
        auto d = drawing;
        d.entryCount = 0;
        return d.bytes();
    }() << 0 << PreviewFailure::TooFewEntries;
    QTest::newRow("code 0") << SyntheticDrawing::withImage(dib, 0).bytes() << 0 << PreviewFailure::NoImage;
    QTest::newRow("code 1") << SyntheticDrawing::withImage(dib, 1).bytes() << 0 << PreviewFailure::UnknownImageCode;
    QTest::newRow("code 7") << SyntheticDrawing::withImage(dib, 7).bytes() << 0 << PreviewFailure::UnknownImageCode;
    QTest::newRow("code 255") << SyntheticDrawing::withImage(dib, 255).bytes() << 0 << PreviewFailure::UnknownImageCode;
    QTest::newRow("image inside the head") << [&] {
        auto d = drawing;
        d.imageStart = 0x40 + 39;
        return d.bytes();
    }() << 0 << PreviewFailure::ImageInsideHead;
    QTest::newRow("image before the section") << [&] {
        auto d = SyntheticDrawing::withImage("0123456789", 6);
        d.imageStart = 20;
        return d.bytes();
    }() << 0 << PreviewFailure::ImageInsideHead;
    QTest::newRow("size 0") << [&] {
        auto d = drawing;
        d.imageSize = 0;
        return d.bytes();
    }() << 0 << PreviewFailure::BadImageSize;
    QTest::newRow("size negative") << [&] {
        auto d = drawing;
        d.imageSize = -40;
        return d.bytes();
    }() << 0 << PreviewFailure::BadImageSize;
    QTest::newRow("size past the end") << [&] {
        auto d = drawing;
        d.imageSize = int(dib.size()) + 1;
        return d.bytes();
    }() << 0 << PreviewFailure::BadImageSize;
    QTest::newRow("size claims two gigabytes") << [&] {
        auto d = drawing;
        d.imageSize = 0x7FFFFFF0;
        return d.bytes();
    }() << 0 << PreviewFailure::BadImageSize;
    QTest::newRow("start plus size overflows") << [&] {
        auto d = drawing;
        d.imageStart = 0x7FFFFF00;
        d.image.clear();
        d.imageSize = 0x200;
        return d.bytes();
    }() << 0 << PreviewFailure::BadImageSize;
    QTest::newRow("bitmap shorter than its header")
        << SyntheticDrawing::withImage(dib.left(39)).bytes() << 0 << PreviewFailure::DibTooShort;
}

void PreviewSectionTest::malformedSectionsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minimumVersion);
    QTEST(readBytes(bytes, minimumVersion).failure, "failure");
}

// Files another user may plant in a library: a 4 KB sparse drawing whose preview claims 1.5 GB (read,
// it would cost 1.5 GB), and a FIFO named like a drawing (opened plainly, it would block for ever).
void PreviewSectionTest::plantedDrawingsAreRefusedCheaply_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::addColumn<PreviewFailure>("failure");
    QTest::newRow("sparse drawing with a 1.5 GB preview") << false << PreviewFailure::BadImageSize;
    QTest::newRow("FIFO") << true << PreviewFailure::CannotRead;
}

void PreviewSectionTest::plantedDrawingsAreRefusedCheaply()
{
    QFETCH(bool, fifo);
    TestDir dir;
    const QString path = dir.path(u"Door.dwg"_s);
    if (fifo) {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
    } else {
        SyntheticDrawing drawing = SyntheticDrawing::withImage(makeDib(8, 4, 8));
        drawing.imageSize = 1536 << 20;
        const QByteArray bytes = drawing.bytes();
        QFile file(dir.write(u"Door.dwg"_s, bytes));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(bytes.size() + (qint64(1536) << 20)));
    }
    QTEST(readDrawingPreview(path, 0).failure, "failure");
}

void PreviewSectionTest::versionNumber_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("number");
    QTest::newRow("release 14") << QByteArray("AC1014") << 14;
    QTest::newRow("release 2018") << QByteArray("AC1032") << 32;
    QTest::newRow("one digit then text") << QByteArray("AC102x") << 2;
    QTest::newRow("no digit") << QByteArray("AC10xy") << 0;
    QTest::newRow("old release") << QByteArray("AC2.10") << 10;
    QTest::newRow("short") << QByteArray("AC1") << 0;
}

void PreviewSectionTest::versionNumber()
{
    QFETCH(QByteArray, head);
    QTEST(versionNumberOf(head), "number");
}

void PreviewSectionTest::decodesEveryBitDepthAndPng_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("code");
    QTest::addColumn<QColor>("colour");
    for (const int bits : {1, 4, 8, 24, 32})
        QTest::addRow("%d-bit bitmap", bits) << makeDib(13, 7, bits, Qt::red) << 2 << QColor(Qt::red);
    QTest::newRow("bitmap with biSizeImage 0") << makeDib(13, 7, 8, Qt::green, 0) << 2 << QColor(Qt::green);
    QTest::newRow("png") << makePng(13, 7, Qt::blue) << 6 << QColor(Qt::blue);
}

void PreviewSectionTest::decodesEveryBitDepthAndPng()
{
    QFETCH(QByteArray, image);
    QFETCH(int, code);
    QFETCH(QColor, colour);
    const PreviewRead read = readBytes(SyntheticDrawing::withImage(image, std::uint8_t(code)).bytes());
    QVERIFY(read.ok());
    const QImage decoded = decodePreviewImage(read.section);
    QCOMPARE(decoded.size(), QSize(13, 7));
    QCOMPARE(decoded.pixelColor(0, 0).rgb(), colour.rgb());
    QCOMPARE(decoded.pixelColor(12, 6).rgb(), colour.rgb());
}

// A drawing of a few kilobytes holding a PNG or a bitmap that decodes to hundreds of megabytes (5600 x
// 5600), or to far more pixels than its bytes could carry with anything drawn: refused from its header
// alone. The largest AutoCAD saves passes, and so does a large picture that has something on it.
void PreviewSectionTest::aHugePreviewIsRefusedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("shown");
    const auto monochromePng = [](int width, int height) {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    const auto speckledPng = [](int width, int height) {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        QRandomGenerator dots(42); // a pixel in eight or so set: lines and text on a sheet
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (dots.bounded(8) == 0)
                    image.setPixel(x, y, 1);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    };
    QTest::newRow("PNG 5600 x 5600") << monochromePng(5600, 5600) << 6 << false;
    QTest::newRow("PNG 2561 x 8") << monochromePng(2561, 8) << 6 << false;
    QTest::newRow("PNG 2560 x 8") << monochromePng(2560, 8) << 6 << true;
    QTest::newRow("PNG 2048 x 2048 of one colour") << monochromePng(2048, 2048) << 6 << false;
    QTest::newRow("PNG 512 x 512 of one colour") << monochromePng(512, 512) << 6 << true;
    QTest::newRow("PNG 1600 x 1600 with something on it") << speckledPng(1600, 1600) << 6 << true;
    QByteArray hugeDib = makeDib(8, 8, 1);
    qToLittleEndian<qint32>(5600, hugeDib.data() + 4); // biWidth
    qToLittleEndian<qint32>(5600, hugeDib.data() + 8); // biHeight
    QTest::newRow("bitmap claiming 5600 x 5600") << hugeDib << 2 << false;
}

void PreviewSectionTest::aHugePreviewIsRefusedBeforeDecoding()
{
    QFETCH(QByteArray, image);
    QFETCH(int, code);
    QFETCH(bool, shown);
    const PreviewRead read = readBytes(SyntheticDrawing::withImage(image, std::uint8_t(code)).bytes());
    QVERIFY(read.ok());
    QCOMPARE(!decodePreviewImage(read.section).isNull(), shown);
}

void PreviewSectionTest::realDrawings_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("entryCount");
    QTest::addColumn<int>("code");
    QTest::addColumn<QSize>("size");
    if (const QString problem = realDrawingsProblem(); !problem.isEmpty())
        QFAIL(qPrintable(problem));
    if (realDrawingsFolder().isEmpty())
        QSKIP("../shared/testdata/dwg is not beside the project: no real drawings to read");
    for (const ManifestRow &row : readManifest()) {
        QTest::newRow(qPrintable(row.value(u"file"_s)))
            << realDrawingsFolder() + u'/' + row.value(u"file"_s) << row.number(u"entry_count"_s)
            << row.number(u"second_entry_code"_s) << QSize(row.number(u"width"_s), row.number(u"height"_s));
    }
}

// The thumbnail shows every preview a real drawing carries, release 13 included.
void PreviewSectionTest::realDrawings()
{
    QFETCH(QString, path);
    QFETCH(int, entryCount);
    QFETCH(int, code);
    QFETCH(QSize, size);
    const PreviewRead read = readDrawingPreview(path);
    if (path.endsWith(u"pre14.dwg"_s)) {
        QCOMPARE(read.failure, PreviewFailure::BadSectionAddress);
        return;
    }
    if (entryCount < 2) {
        QCOMPARE(read.failure, PreviewFailure::TooFewEntries);
        return;
    }
    QVERIFY(read.ok());
    QCOMPARE(read.section.entries[1].code, code);
    QCOMPARE(decodePreviewImage(read.section).size(), size);
}

QTEST_GUILESS_MAIN(PreviewSectionTest)
#include "previewsection_test.moc"
