// SPDX-License-Identifier: GPL-3.0-or-later
#include "dwg/previewloader.h"

#include "librarycache/thumbnailcache.h"

#include "syntheticdrawing.h"
#include "testdir.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = ThumbnailCache::Found::Status;
constexpr auto kLarge = ThumbnailCache::Size::Large;

namespace {

// Drawings written an hour ago, so that a preview read from one is kept as its thumbnail: what shows
// that a drawing was read.
struct Fixture
{
    TestDir library;
    TestDir cacheFolder;
    std::shared_ptr<const ThumbnailCache> thumbnails
        = std::make_shared<const ThumbnailCache>(cacheFolder.path(u"thumbnails"_s));
    PreviewLoader loader{thumbnails, kLarge};

    QStringList drawings(int count)
    {
        QStringList paths;
        const QByteArray bytes = SyntheticDrawing::withImage(makePng(30, 20), 6).bytes();
        for (int i = 0; i < count; ++i) {
            const QString path = library.write(u"D%1.dwg"_s.arg(i, 3, 10, QLatin1Char('0')), bytes);
            QFile file(path);
            file.open(QIODevice::ReadWrite);
            file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
            paths << path;
        }
        return paths;
    }
    bool read(const QString &drawing) const
    {
        return thumbnails->find(drawing, fileStamp(drawing), kLarge).status == Status::Preview;
    }
};

} // namespace

class PreviewLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A read ahead reads the drawings while nothing shows them, and announces none of them.
    void aReadAheadReadsWithoutAnnouncing()
    {
        Fixture fixture;
        const QStringList drawings = fixture.drawings(3);
        QSignalSpy loaded(&fixture.loader, &PreviewLoader::previewLoaded);
        fixture.loader.readAhead(drawings);
        QTRY_VERIFY(fixture.read(drawings[0]) && fixture.read(drawings[1]) && fixture.read(drawings[2]));
        QTest::qWait(50); // an announcement would be queued by now
        QCOMPARE(loaded.count(), 0);
        fixture.loader.request(drawings[1]);
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().at(0).toString(), drawings[1]);
        QCOMPARE(loaded.first().at(1).value<QImage>().size(), QSize(30, 20));
    }

    // The drafter flips on before a read ahead is through: what it had not begun is dropped, yet a
    // drawing the shown page asks for is answered, whichever read takes it.
    void aRequestOutlivesTheReadAheadItJoined()
    {
        Fixture fixture;
        const QStringList drawings = fixture.drawings(40);
        QSignalSpy loaded(&fixture.loader, &PreviewLoader::previewLoaded);
        fixture.loader.readAhead(drawings);
        fixture.loader.request(drawings.last()); // still waiting for a worker, behind 39 others
        fixture.loader.readAhead({});            // the drafter has moved on
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().at(0).toString(), drawings.last());
        QCOMPARE(loaded.first().at(1).value<QImage>().size(), QSize(30, 20));
    }

    // What waits for the page shown (a listing of its folder) hears once, after the last of the
    // page's answers; a read ahead keeps nobody waiting.
    void theLastAnswerIsHeardOnce()
    {
        Fixture fixture;
        const QStringList drawings = fixture.drawings(7);
        QStringList heard;
        connect(&fixture.loader, &PreviewLoader::previewLoaded, this,
                [&](const QString &path) { heard << QFileInfo(path).fileName(); });
        connect(&fixture.loader, &PreviewLoader::requestsAnswered, this, [&] { heard << u"answered"_s; });
        fixture.loader.readAhead(drawings.mid(5));
        QVERIFY(!fixture.loader.isAnsweringRequests());
        for (const QString &drawing : drawings.first(5))
            fixture.loader.request(drawing);
        QVERIFY(fixture.loader.isAnsweringRequests());
        QTRY_COMPARE(heard.size(), 6);
        QCOMPARE(heard.last(), u"answered"_s);
        QTRY_VERIFY(fixture.read(drawings[5]) && fixture.read(drawings[6]));
        QTest::qWait(50);
        QCOMPARE(heard.count(u"answered"_s), 1);
        QVERIFY(!fixture.loader.isAnsweringRequests());
    }
};

QTEST_GUILESS_MAIN(PreviewLoaderTest)
#include "previewloader_test.moc"
