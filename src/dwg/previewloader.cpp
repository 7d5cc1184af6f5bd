// SPDX-License-Identifier: GPL-3.0-or-later
#include "previewloader.h"

#include "base/logging.h"
#include "dwg/previewimage.h"
#include "dwg/previewsection.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <optional>

namespace {

constexpr int kCacheKilobytes = 32 * 1024;
// A page's five at once; a read ahead waits for a worker they leave.
constexpr int kWorkerThreads = 5;
constexpr int kRequestPriority = 1;
constexpr int kReadAheadPriority = 0;
// A request asks no generation; a read ahead carries the one it was asked in.
constexpr int kNoGeneration = -1;
// A drawing changed this shortly before its preview was read may change again within the second a
// thumbnail's time stamp counts; its thumbnail waits for a later reading.
constexpr qint64 kRacyWindowNs = 2'000'000'000;

} // namespace

struct PreviewLoader::Cache
{
    QMutex mutex;
    QCache<QString, QImage> images{kCacheKilobytes}; // cost in kilobytes
    // The drawings being read, or waiting for a worker, each with whether a request waits for it.
    QHash<QString, bool> reading;
    // Answers to requests read and on their way to the loader's thread.
    int announcing = 0;
    // Raised by every readAhead(): a read ahead of an earlier one that has not begun is dropped.
    int readAheadGeneration = 0;
    // Each drawing's key when its preview was last kept: a read ahead passes over one still kept
    // without asking the file system (the request that shows it checks its stamp).
    QHash<QString, QString> keptKey;

    // Notes `key` as `path`'s; the keys of images the cache has let go are dropped now and then, so
    // that a day of paging through a large library does not keep a key for every drawing met.
    void keep(const QString &path, const QString &key)
    {
        keptKey.insert(path, key);
        if (keptKey.size() > 2 * images.count() + 100)
            keptKey.removeIf([this](const auto &kept) { return !images.contains(kept.value()); });
    }
};

namespace {

QString cacheKey(const QString &path, const FileStamp &stamp)
{
    return path + QLatin1Char('\n') + QString::number(stamp.size) + QLatin1Char('\n')
        + QString::number(stamp.modifiedNs) + QLatin1Char('\n') + QString::fromLatin1(stamp.identity());
}

} // namespace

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
    startRead(path, true, kNoGeneration);
}

void PreviewLoader::readAhead(const QStringList &paths)
{
    {
        const QMutexLocker lock(&m_cache->mutex);
        m_waitingGeneration = ++m_cache->readAheadGeneration;
        m_waitingReadAhead.clear();
        for (const QString &path : paths) {
            const auto kept = m_cache->keptKey.constFind(path);
            if (kept == m_cache->keptKey.constEnd() || !m_cache->images.contains(*kept))
                m_waitingReadAhead << path;
        }
    }
    startWaitingReadAhead();
}

void PreviewLoader::prepareFor(const QString &folder)
{
    QThreadPool::globalInstance()->start([folder] { prepareStamps(folder); });
}

bool PreviewLoader::isAnsweringRequests() const
{
    const QMutexLocker lock(&m_cache->mutex);
    const auto &reading = m_cache->reading;
    return m_cache->announcing > 0 || std::any_of(reading.cbegin(), reading.cend(), [](bool wanted) { return wanted; });
}

void PreviewLoader::startWaitingReadAhead()
{
    if (m_waitingReadAhead.isEmpty() || isAnsweringRequests())
        return; // the last answer to a request starts it
    for (const QString &path : std::exchange(m_waitingReadAhead, {}))
        startRead(path, false, m_waitingGeneration);
}

void PreviewLoader::startRead(const QString &path, bool wanted, int readAheadGeneration)
{
    {
        const QMutexLocker lock(&m_cache->mutex);
        if (const auto under = m_cache->reading.find(path); under != m_cache->reading.end()) {
            under.value() = under.value() || wanted; // that read will announce it
            return;
        }
        m_cache->reading.insert(path, wanted);
    }
    const int priority = wanted ? kRequestPriority : kReadAheadPriority;
    m_pool.start(
        [this, cache = m_cache, thumbnails = m_thumbnails, thumbnailSize = m_thumbnailSize, path, readAheadGeneration] {
            if (readAheadGeneration != kNoGeneration) {
                const QMutexLocker lock(&cache->mutex);
                if (readAheadGeneration != cache->readAheadGeneration && !cache->reading.value(path)) {
                    cache->reading.remove(path); // the drafter has moved on; nobody waits for it
                    return;
                }
            }
            const FileStamp stamp = fileStamp(path);
            const QString key = cacheKey(path, stamp);
            std::optional<QImage> image;
            {
                const QMutexLocker lock(&cache->mutex);
                if (const QImage *found = cache->images.object(key))
                    image = *found;
            }
            if (!image) {
                image = load(path, stamp, thumbnails.get(), thumbnailSize);
                const QMutexLocker lock(&cache->mutex);
                cache->images.insert(key, new QImage(*image), std::max<qsizetype>(1, image->sizeInBytes() / 1024));
                cache->keep(path, key);
            }
            bool announce = false;
            {
                const QMutexLocker lock(&cache->mutex);
                announce = cache->reading.take(path);
                cache->announcing += announce ? 1 : 0;
            }
            // Queued to the loader's thread; dropped if the loader is gone by then.
            if (announce) {
                QMetaObject::invokeMethod(
                    this,
                    [this, path, image = *image] {
                        {
                            const QMutexLocker lock(&m_cache->mutex);
                            --m_cache->announcing;
                        }
                        Q_EMIT previewLoaded(path, image);
                        if (!isAnsweringRequests())
                            Q_EMIT requestsAnswered();
                        startWaitingReadAhead();
                    },
                    Qt::QueuedConnection);
            }
        },
        priority);
}
