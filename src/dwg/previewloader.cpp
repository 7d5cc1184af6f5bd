// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewloader.h"

#include "base/logging.h"
#include "dwg/previewimage.h"
#include "dwg/previewsection.h"

#include <QCache>
#include <QDateTime>
#include <QMutex>

namespace {

// Fetches drawing previews from the cheapest place that has them: images in memory, then the
// thumbnail cache, then the drawing itself. request() hands a path to the pool, where a worker
// stamps the file, looks in memory and leaves the other two places to load(). The workers share
// the in-memory images under a mutex, and each result goes back to the loader's thread as a
// signal.
constexpr int kCacheKilobytes = 32 * 1024;
constexpr int kWorkerThreads = 2;
// A drawing changed this shortly before its preview was read may change again within the second a
// thumbnail's time stamp counts; its thumbnail waits for a later reading.
constexpr qint64 kRacyWindowNs = 2'000'000'000;

} // namespace

struct PreviewLoader::Cache
{
    QMutex mutex;
    QCache<QString, QImage> images{kCacheKilobytes}; // cost in kilobytes
};

PreviewLoader::PreviewLoader(std::shared_ptr<const ThumbnailCache> thumbnails, ThumbnailCache::Size thumbnailSize,
                             QObject *parent)
    : QObject(parent)
    , m_cache(std::make_shared<Cache>())
    , m_thumbnails(std::move(thumbnails))
    , m_thumbnailSize(thumbnailSize)
{
    m_pool.setMaxThreadCount(kWorkerThreads);
}

PreviewLoader::~PreviewLoader()
{
    // Queued requests are dropped first, so the wait covers just the reads under way. Workers use
    // `this` to post their result, so they must be done before the members go.
    m_pool.clear();
    m_pool.waitForDone();
}

QImage PreviewLoader::load(const QString &path, FileStamp stamp, const ThumbnailCache *thumbnails,
                           ThumbnailCache::Size thumbnailSize, bool *readDrawing)
{
    const bool cacheable = thumbnails && stamp.isValid();
    if (cacheable) {
        const ThumbnailCache::Found found = thumbnails->find(path, stamp, thumbnailSize);
        if (found.status == ThumbnailCache::Found::Status::Preview)
            return found.image;
        if (found.status == ThumbnailCache::Found::Status::NoPreview)
            return {};
    }
    if (readDrawing)
        *readDrawing = true;
    const PreviewRead read = readDrawingPreview(path);
    const QImage image = read.ok() ? decodePreviewImage(read.section) : QImage();
    if (image.isNull())
        qCDebug(lcPreview).noquote() << "no preview shown for" << path;
    // At an age of 1.5 s the image is returned but not stored; from 2 s on it is stored. A stamp
    // in the future gives a negative age and is not stored either.
    const bool settled = QDateTime::currentMSecsSinceEpoch() * 1'000'000 - stamp.modifiedNs >= kRacyWindowNs;
    if (cacheable && settled)
        thumbnails->store(path, stamp, image, thumbnailSize);
    return image;
}

void PreviewLoader::request(const QString &path)
{
    m_pool.start([this, cache = m_cache, thumbnails = m_thumbnails, thumbnailSize = m_thumbnailSize, path] {
        // Taken before the read: if the drawing changes meanwhile, the image stays under the old
        // stamp and a request with the new one misses it.
        const FileStamp stamp = fileStamp(path);
        const QString key = path + QLatin1Char('\n') + QString::number(stamp.size) + QLatin1Char('\n')
            + QString::number(stamp.modifiedNs) + QLatin1Char('\n') + QString::fromLatin1(stamp.identity());
        QImage image;
        bool cached = false;
        {
            const QMutexLocker lock(&cache->mutex);
            if (const QImage *found = cache->images.object(key)) {
                image = *found;
                cached = true;
            }
        }
        if (!cached) {
            image = load(path, stamp, thumbnails.get(), thumbnailSize);
            const QMutexLocker lock(&cache->mutex);
            // The cache owns this copy and may drop it at once, so the signal sends `image`. A
            // null image has 0 bytes but costs 1, which bounds the number of such entries too.
            cache->images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        }
        // Queued to the loader's thread; dropped if the loader is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path, image] { Q_EMIT previewLoaded(path, image); }, Qt::QueuedConnection);
    });
}
