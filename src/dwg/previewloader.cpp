#include "previewloader.h"

#include "dwg/previewimage.h"
#include "dwg/previewsection.h"
#include "platform/logging.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QMutex>

namespace {

constexpr int kCacheKilobytes = 32 * 1024;
constexpr int kWorkerThreads = 2;

} // namespace

struct PreviewLoader::Cache
{
    QMutex mutex;
    QCache<QString, QImage> images{kCacheKilobytes}; // cost in kilobytes

    static QString keyFor(const QString &path)
    {
        const QFileInfo info(path);
        return path + QLatin1Char('\n') + QString::number(info.size()) + QLatin1Char('\n')
            + QString::number(info.lastModified().toMSecsSinceEpoch());
    }
};

PreviewLoader::PreviewLoader(QObject *parent)
    : QObject(parent)
    , m_cache(std::make_shared<Cache>())
{
    m_pool.setMaxThreadCount(kWorkerThreads);
}

PreviewLoader::~PreviewLoader()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void PreviewLoader::request(const QString &path)
{
    m_pool.start([this, cache = m_cache, path] {
        const QString key = Cache::keyFor(path);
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
            const PreviewRead read = readDrawingPreview(path);
            if (read.ok())
                image = decodePreviewImage(read.section);
            if (image.isNull())
                qCDebug(lcPreview).noquote() << "no preview shown for" << path;
            const QMutexLocker lock(&cache->mutex);
            cache->images.insert(key, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
        }
        // Queued to the loader's thread; dropped if the loader is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path, image] { Q_EMIT previewLoaded(path, image); }, Qt::QueuedConnection);
    });
}
