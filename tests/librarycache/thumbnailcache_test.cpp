// SPDX-License-Identifier: GPL-3.0-or-later
#include "librarycache/thumbnailcache.h"

#include "dwg/previewloader.h"
#include "platform/folderlisting.h"

#include "syntheticdrawing.h"
#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;
using Status = ThumbnailCache::Found::Status;
constexpr auto kLarge = ThumbnailCache::Size::Large;

namespace {

// A library folder and a thumbnail folder beside it, with drawings written an hour ago.
struct Fixture
{
    TestDir library;
    TestDir cacheFolder;
    ThumbnailCache cache{cacheFolder.path(u"thumbnails"_s)};

    QString drawing(const QString &name, const QByteArray &bytes) const
    {
        const QString path = library.write(name, bytes);
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        return path;
    }
    static qint64 seconds(const QString &path) { return fileStamp(path).modifiedNs / 1'000'000'000; }
};

// A stamp as a test makes one up: size and modification time alone.
FileStamp madeUp(qint64 size, qint64 seconds)
{
    return {size, seconds * 1'000'000'000};
}

FileStamp changed(FileStamp stamp, qint64 seconds, qint64 size)
{
    stamp.modifiedNs += seconds * 1'000'000'000;
    stamp.size = size;
    return stamp;
}

// What a file takes of the disk, as the cache counts it.
qint64 diskBytes(const QString &path)
{
    struct stat status = {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return std::max<qint64>(qint64(status.st_blocks) * 512, QFileInfo(path).size());
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x)
        image.setPixelColor(x, (x * height) / width, Qt::darkBlue);
    return image;
}

} // namespace

class ThumbnailCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namedByTheConvention()
    {
        // The example the freedesktop.org thumbnail standard gives.
        QCOMPARE(ThumbnailCache::uriOf(u"/home/jens/photos/me.png"_s), QByteArray("file:///home/jens/photos/me.png"));
        QCOMPARE(ThumbnailCache::fileNameOf(u"/home/jens/photos/me.png"_s), u"c6ee772d9e49320e97ec29a7eb5b1697.png"_s);
        QCOMPARE(ThumbnailCache::uriOf(u"/srv/blocks/Porte d'entrée.dwg"_s),
                 QByteArray("file:///srv/blocks/Porte%20d'entr%C3%A9e.dwg"));
        const ThumbnailCache cache(u"/cache/thumbnails"_s);
        QCOMPARE(cache.thumbnailPath(u"/home/jens/photos/me.png"_s, kLarge),
                 u"/cache/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png"_s);
        QVERIFY(cache.failurePath(u"/a.dwg"_s).startsWith(u"/cache/thumbnails/fail/tessarin-"_s));
    }

    void keepsAPreviewWithItsAttributes()
    {
        Fixture fixture;
        const QString door = fixture.drawing(u"Door.dwg"_s, "drawing");
        QVERIFY(fixture.cache.store(door, fileStamp(door), picture(600, 300), kLarge));
        const QString file = fixture.cache.thumbnailPath(door, kLarge);
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        for (const QString &folder : {u"thumbnails"_s, u"thumbnails/large"_s})
            QCOMPARE(QFileInfo(fixture.cacheFolder.path(folder)).permissions()
                         & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                     QFileDevice::Permissions());
        const QImage written(file);
        QCOMPARE(written.size(), QSize(256, 128)); // made smaller to the size, never larger
        QCOMPARE(written.text(u"Thumb::URI"_s), QString::fromLatin1(ThumbnailCache::uriOf(door)));
        QCOMPARE(written.text(u"Thumb::MTime"_s), QString::number(Fixture::seconds(door)));
        QCOMPARE(written.text(u"Thumb::Size"_s), u"7"_s);

        const ThumbnailCache::Found found = fixture.cache.find(door, fileStamp(door), kLarge);
        QCOMPARE(found.status, Status::Preview);
        QCOMPARE(found.image.size(), QSize(256, 128));
        QCOMPARE(fixture.cache.find(door, changed(fileStamp(door), 1, 7), kLarge).status,
                 Status::Missing); // the drawing changed
        QCOMPARE(fixture.cache.find(door, changed(fileStamp(door), 0, 8), kLarge).status, Status::Missing);
        QVERIFY(fixture.cache.store(door, madeUp(1, 1), picture(40, 20), kLarge));
        QCOMPARE(QImageReader(file).size(), QSize(40, 20)); // small previews stay as they are
    }

    void usesThumbnailsOtherProgramsMade()
    {
        Fixture fixture;
        const QString door = fixture.drawing(u"Door.dwg"_s, "drawing");
        // As a file manager writes it: the two required keys, no size, no software of ours.
        QImage theirs = picture(256, 200);
        theirs.setText(u"Thumb::URI"_s, QString::fromLatin1(ThumbnailCache::uriOf(door)));
        theirs.setText(u"Thumb::MTime"_s, QString::number(Fixture::seconds(door)));
        QDir().mkpath(QFileInfo(fixture.cache.thumbnailPath(door, kLarge)).path());
        QVERIFY(theirs.save(fixture.cache.thumbnailPath(door, kLarge)));
        QCOMPARE(fixture.cache.find(door, fileStamp(door), kLarge).status, Status::Preview);
    }

    void aDamagedOrForeignThumbnailIsNotTrusted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray png = pngBytes(picture(64, 64));
        QTest::newRow("not an image") << QByteArray("hello");
        QTest::newRow("cut short") << png.left(png.size() / 2);
        QTest::newRow("without attributes") << png;
    }
    void aDamagedOrForeignThumbnailIsNotTrusted()
    {
        QFETCH(QByteArray, bytes);
        Fixture fixture;
        const QString door = fixture.drawing(u"Door.dwg"_s, SyntheticDrawing::withImage(makePng(30, 20), 6).bytes());
        const QString file = fixture.cache.thumbnailPath(door, kLarge);
        QDir().mkpath(QFileInfo(file).path());
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(bytes);
        damaged.close();
        QCOMPARE(fixture.cache.find(door, fileStamp(door), kLarge).status, Status::Missing);
        // Loading the preview makes it again from the drawing.
        QCOMPARE(PreviewLoader::load(door, fileStamp(door), &fixture.cache, kLarge).size(), QSize(30, 20));
        QCOMPARE(fixture.cache.find(door, fileStamp(door), kLarge).status, Status::Preview);
    }

    // A thumbnail that names the drawing rightly but is larger than its folder's size is not decoded;
    // one of the folder's size is taken.
    void aThumbnailLargerThanItsFolderIsRefused_data()
    {
        QTest::addColumn<ThumbnailCache::Size>("folder");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("taken");
        QTest::newRow("large, 256 wide") << kLarge << 256 << true;
        QTest::newRow("large, 257 wide") << kLarge << 257 << false;
        QTest::newRow("x-large, 512 wide") << ThumbnailCache::Size::XLarge << 512 << true;
        QTest::newRow("x-large, 513 wide") << ThumbnailCache::Size::XLarge << 513 << false;
    }
    void aThumbnailLargerThanItsFolderIsRefused()
    {
        QFETCH(ThumbnailCache::Size, folder);
        QFETCH(int, width);
        QFETCH(bool, taken);
        Fixture fixture;
        const QString door = fixture.drawing(u"Door.dwg"_s, SyntheticDrawing::withImage(makePng(30, 20), 6).bytes());
        QImage image = picture(width, 10);
        image.setText(u"Thumb::URI"_s, QString::fromLatin1(ThumbnailCache::uriOf(door)));
        image.setText(u"Thumb::MTime"_s, QString::number(Fixture::seconds(door)));
        const QString file = fixture.cache.thumbnailPath(door, folder);
        QDir().mkpath(QFileInfo(file).path());
        QVERIFY(image.save(file, "PNG"));
        const ThumbnailCache::Found found = fixture.cache.find(door, fileStamp(door), folder);
        QCOMPARE(found.status, taken ? Status::Preview : Status::Missing);
        QCOMPARE(found.image.width(), taken ? width : 0);
    }

    void aDrawingWithoutPreviewIsNotReadAgain()
    {
        Fixture fixture;
        const QString old = fixture.drawing(u"Old.dwg"_s, "AC1009 no preview here");
        QVERIFY(PreviewLoader::load(old, fileStamp(old), &fixture.cache, kLarge).isNull());
        QCOMPARE(fixture.cache.find(old, fileStamp(old), kLarge).status, Status::NoPreview);
        QVERIFY(QFile::exists(fixture.cache.failurePath(old)));
    }

    void aMatchingThumbnailSparesOpeningTheDrawing()
    {
        Fixture fixture;
        const QString door
            = fixture.drawing(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(30, 20, 24, Qt::blue)).bytes());
        bool opened = false;
        QCOMPARE(PreviewLoader::load(door, fileStamp(door), &fixture.cache, kLarge, &opened).size(), QSize(30, 20));
        QVERIFY(opened);
        opened = false;
        QCOMPARE(PreviewLoader::load(door, fileStamp(door), &fixture.cache, kLarge, &opened).size(), QSize(30, 20));
        QVERIFY(!opened);
    }

    // The drawing's owner swaps in another drawing with the same size and modification time (both of
    // which an owner can set), or rewrites it so: the thumbnail of ours does not pass for it, as the
    // file, or its change time, is not the one it was made from.
    void aLookAlikeWithForgedTimesIsNotTakenForTheDrawing()
    {
        Fixture fixture;
        const QString door
            = fixture.drawing(u"Door.dwg"_s, SyntheticDrawing::withImage(makeDib(30, 20, 24, Qt::blue)).bytes());
        QCOMPARE(PreviewLoader::load(door, fileStamp(door), &fixture.cache, kLarge).pixelColor(5, 5), QColor(Qt::blue));
        const QDateTime modified = QFileInfo(door).lastModified();
        const QString lookAlike
            = fixture.library.write(u"Chair.dwg"_s, SyntheticDrawing::withImage(makeDib(30, 20, 24, Qt::red)).bytes());
        {
            QFile file(lookAlike);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        QVERIFY(QFile::remove(door));
        QVERIFY(QFile::rename(lookAlike, door));
        const FileStamp now = fileStamp(door);
        QCOMPARE(now.size, QFileInfo(door).size());
        QCOMPARE(now.modifiedNs / 1'000'000, modified.toMSecsSinceEpoch());
        QCOMPARE(fixture.cache.find(door, now, kLarge).status, Status::Missing);
        QCOMPARE(PreviewLoader::load(door, now, &fixture.cache, kLarge).pixelColor(5, 5), QColor(Qt::red));
    }

    void aDrawingChangedJustNowGetsNoThumbnailYet()
    {
        Fixture fixture;
        const QString door
            = fixture.library.write(u"Door.dwg"_s, SyntheticDrawing::withImage(makePng(8, 8), 6).bytes());
        QVERIFY(!PreviewLoader::load(door, fileStamp(door), &fixture.cache, kLarge).isNull());
        QVERIFY(!QFile::exists(fixture.cache.thumbnailPath(door, kLarge)));
    }

    void prunesTheOldestFirst()
    {
        Fixture fixture;
        QStringList drawings;
        for (int i = 0; i < 6; ++i) {
            drawings << fixture.drawing(u"D%1.dwg"_s.arg(i), "x");
            fixture.cache.store(drawings.last(), madeUp(1, 1), picture(200, 200), kLarge);
            QFile thumbnail(fixture.cache.thumbnailPath(drawings.last(), kLarge));
            thumbnail.open(QIODevice::ReadWrite);
            thumbnail.setFileTime(QDateTime::currentDateTime().addSecs(-600 + i * 60),
                                  QFileDevice::FileModificationTime);
        }
        // Another program's thumbnails, older than all of ours, are neither counted nor removed.
        QImage theirs = picture(200, 200);
        theirs.setText(u"Software"_s, u"Some file manager"_s);
        const QString foreign = fixture.cacheFolder.path(u"thumbnails/large/0123.png"_s);
        QVERIFY(theirs.save(foreign));
        QFile foreignFile(foreign);
        foreignFile.open(QIODevice::ReadWrite);
        foreignFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
        const qint64 each = diskBytes(fixture.cache.thumbnailPath(drawings[0], kLarge));
        const QString root = fixture.cacheFolder.path(u"thumbnails"_s);
        QCOMPARE(ThumbnailCache(root, {each * 6, 100}).prune(), 0);
        QCOMPARE(ThumbnailCache(root, {each * 4, 100}).prune(), 3); // down to nine tenths of the limit
        QVERIFY(!QFile::exists(fixture.cache.thumbnailPath(drawings[2], kLarge)));
        QVERIFY(QFile::exists(fixture.cache.thumbnailPath(drawings[3], kLarge)));
        QVERIFY(QFile::exists(foreign));
        QCOMPARE(ThumbnailCache(root, {each * 100, 2}).prune(), 2); // and the number of files
        QVERIFY(QFile::exists(fixture.cache.thumbnailPath(drawings[5], kLarge)));
    }

    // Thousands of drawings without a preview (a few bytes each in the library) cost the user a file
    // and a disk block each: the notes count against the limits as they are written, not only when the
    // next window starts.
    void theLimitsHoldWhileWriting()
    {
        TestDir folder;
        const QString root = folder.path(u"thumbnails"_s);
        struct Case
        {
            ThumbnailCache::Limits limits;
            int most;
        };
        // Pruned every tenth of the file limit's writes (at least ten): a little over the limit at most.
        for (const Case &limit : {Case{{qint64(1) << 30, 50}, 50 + 10}, Case{{40 * 4096, 100000}, 40 + 500}}) {
            ThumbnailCache cache(root, limit.limits);
            for (int i = 0; i < 600; ++i)
                QVERIFY(cache.storeFailure(u"/lib/Empty%1.dwg"_s.arg(i), madeUp(4, 1)));
            const int notes = int(QDir(root + u"/fail"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
            QCOMPARE(notes, 1);
            const QString failFolder = QFileInfo(cache.failurePath(u"/lib/x.dwg"_s)).path();
            const qsizetype kept = QDir(failFolder).entryList(QDir::Files).size();
            QVERIFY2(kept <= limit.most, qPrintable(QString::number(kept)));
            QVERIFY(kept > 0);
            cache.clear();
        }
    }

    void clearRemovesOursAlone()
    {
        Fixture fixture;
        const QString door = fixture.drawing(u"Door.dwg"_s, "x");
        const QString window = fixture.drawing(u"Window.dwg"_s, "x");
        fixture.cache.store(door, madeUp(1, 1), picture(20, 20), kLarge);
        fixture.cache.storeFailure(window, madeUp(1, 1));
        QImage theirs = picture(20, 20);
        theirs.setText(u"Software"_s, u"Some file manager"_s);
        const QString foreign = fixture.cacheFolder.path(u"thumbnails/large/0123.png"_s);
        QVERIFY(theirs.save(foreign));
        fixture.cache.clear();
        QVERIFY(!QFile::exists(fixture.cache.thumbnailPath(door, kLarge)));
        QVERIFY(!QFile::exists(fixture.cache.failurePath(window)));
        QVERIFY(QFile::exists(foreign));
    }

    // Anyone may leave files in the shared size folders: a 58-byte PNG whose text chunk claims 2 GB
    // is looked at within the file's own bytes when pruning and clearing, and left alone.
    void aPngClaimingHugeTextCostsLittleToLookAt()
    {
        Fixture fixture;
        QByteArray claim("\x89PNG\r\n\x1a\n", 8);
        claim += QByteArray::fromHex("0000000d4948445200000001000000010802000000907753de"); // IHDR, 1 x 1
        claim += QByteArray::fromHex("7ffffff0") + "tEXtSoftware" + '\0' + "Tessarin";
        claim += QByteArray(58 - claim.size(), 'x');
        QStringList planted;
        for (int i = 0; i < 8; ++i)
            planted << fixture.cacheFolder.write(u"thumbnails/large/%1.png"_s.arg(i), claim);
        const auto peakMiB = [] {
            struct rusage usage = {};
            ::getrusage(RUSAGE_SELF, &usage);
            return usage.ru_maxrss / 1024; // kilobytes on Linux
        };
        const long before = peakMiB();
        QCOMPARE(ThumbnailCache(fixture.cacheFolder.path(u"thumbnails"_s), {4096, 1}).prune(), 0);
        fixture.cache.clear();
        QVERIFY2(peakMiB() - before < 64, qPrintable(u"grew by %1 MiB"_s.arg(peakMiB() - before)));
        for (const QString &file : planted)
            QVERIFY(QFile::exists(file));
    }
};

QTEST_GUILESS_MAIN(ThumbnailCacheTest)
#include "thumbnailcache_test.moc"
