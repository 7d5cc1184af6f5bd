// SPDX-License-Identifier: GPL-3.0-or-later
#include "thumbnailcache.h"

#include "base/logging.h"
#include "platform/policies.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QtEndian>

#include <algorithm>
#include <mutex>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

const QString kFailureFolder = QStringLiteral("fail/tessarin-" TESSARIN_VERSION);
const QString kSoftware = QStringLiteral("Tessarin " TESSARIN_VERSION);
// Our own key beside the convention's: what the drawing's owner cannot set (FileStamp::identity).
const QString kIdentityKey = QStringLiteral("X-Tessarin::Identity");
// The failure notes are one pixel; other programs' may be larger, never larger than a thumbnail.
constexpr int kLargestFailureSide = ThumbnailCache::kLargePixels;

QString sizeFolder(ThumbnailCache::Size size)
{
    return size == ThumbnailCache::Size::Large ? QStringLiteral("large") : QStringLiteral("x-large");
}

int sidePixels(ThumbnailCache::Size size)
{
    return size == ThumbnailCache::Size::Large ? ThumbnailCache::kLargePixels : ThumbnailCache::kXLargePixels;
}

// The convention's folders are their owner's alone, each of them from the thumbnail root down.
bool makePrivateFolder(const QString &root, const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    for (QString level = folder; level.startsWith(root) && level.size() >= root.size();
         level = QFileInfo(level).path()) {
        QFile::setPermissions(level, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (level.size() == root.size())
            break;
    }
    return true;
}

// What a file takes of the disk: whole blocks (a tiny file takes one), as the file system counts them.
qint64 diskBytesOf(const QFileInfo &file)
{
#ifdef Q_OS_WIN
    constexpr qint64 kCluster = 4096; // NTFS's usual cluster
    return std::max<qint64>(kCluster, (file.size() + kCluster - 1) / kCluster * kCluster);
#else
    struct stat status = {};
    if (::lstat(QFile::encodeName(file.filePath()).constData(), &status) != 0)
        return file.size();
    return std::max<qint64>(qint64(status.st_blocks) * 512, file.size());
#endif
}

// Thumbnails are a few kilobytes, and even a 512-pixel one stored without compression stays under
// 2 MiB; the cache folder is the user's, but other programs write to it too.
QByteArray readAll(const QString &file)
{
    return readSmallFile(file, 2 << 20).bytes;
}

// Whether every chunk of a PNG file held whole in `png` fits inside it. The decoder allocates what a
// chunk's header declares before it reads the chunk, so a few damaged bytes claiming a 2 GB text chunk
// would cost that much memory and many seconds; the file is in memory, so the walk costs nothing.
bool chunksFit(const QByteArray &png)
{
    static constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (!png.startsWith(QByteArrayView(kSignature, 8)))
        return false;
    qsizetype at = 8;
    while (at < png.size()) {
        if (png.size() - at < 12) // length, type, CRC
            return false;
        const quint32 length = qFromBigEndian<quint32>(png.constData() + at);
        if (length > quint32(png.size() - at - 12))
            return false;
        if (QByteArrayView(png).sliced(at + 4, 4) == "IEND")
            return true;
        at += 12 + qsizetype(length);
    }
    return true;
}

// Other programs share the size folders: only what Tessarin wrote is ours to count and remove. Read as
// a thumbnail is (bounded, every chunk inside the file), as anyone may leave a file there.
bool isOurs(const QString &thumbnail)
{
    const QByteArray png = readAll(thumbnail);
    if (!chunksFit(png))
        return false;
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.text(QStringLiteral("Software")).startsWith(QLatin1String("Tessarin"));
}

} // namespace

QString ThumbnailCache::defaultRoot()
{
    if (const std::optional<QString> fixed = Policies::current().value(Policy::CacheFolder))
        return QDir::fromNativeSeparators(*fixed) + QStringLiteral("/thumbnails");
#ifdef Q_OS_WIN
    // %LOCALAPPDATA%: the machine-local side of the user's profile.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/thumbnails");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
#endif
}

ThumbnailCache::ThumbnailCache(QString root)
    : ThumbnailCache(std::move(root), Limits())
{ }

ThumbnailCache::ThumbnailCache(QString root, Limits limits)
    : m_root(std::move(root))
    , m_limits(limits)
    , m_pruneEvery(std::clamp(limits.files / 10, 10, 500))
{ }

QByteArray ThumbnailCache::uriOf(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailCache::fileNameOf(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(uriOf(path), QCryptographicHash::Md5).toHex())
        + QStringLiteral(".png");
}

QString ThumbnailCache::thumbnailPath(const QString &drawing, Size thumbnailSize) const
{
    return m_root + u'/' + sizeFolder(thumbnailSize) + u'/' + fileNameOf(drawing);
}

QString ThumbnailCache::failurePath(const QString &drawing) const
{
    return m_root + u'/' + kFailureFolder + u'/' + fileNameOf(drawing);
}

QImage ThumbnailCache::validThumbnail(const QByteArray &png, const QByteArray &uri, const FileStamp &stamp,
                                      int largestSide)
{
    if (!chunksFit(png))
        return {};
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    if (!reader.canRead())
        return {};
    const QSize dimensions = reader.size();
    if (!dimensions.isValid() || dimensions.width() > largestSide || dimensions.height() > largestSide)
        return {};
    // Eight bytes a pixel is the widest form a PNG decodes to (16 bits a channel, with alpha); the
    // reader counts in whole mebibytes.
    const qint64 widestBytes = qint64(largestSide) * largestSide * 8;
    reader.setAllocationLimit(int(widestBytes >> 20) + 1);
    // The keys hold "::", which the reader's own text lookup splits; the decoded image has them whole.
    const QImage image = reader.read();
    bool numeric = false;
    const QString recordedSize = image.text(QStringLiteral("Thumb::Size"));
    const QString identity = image.text(kIdentityKey);
    if (image.isNull() || image.text(QStringLiteral("Thumb::URI")).toLatin1() != uri
        || image.text(QStringLiteral("Thumb::MTime")).toLongLong(&numeric) != stamp.modifiedNs / 1'000'000'000
        || !numeric || (!recordedSize.isEmpty() && recordedSize.toLongLong() != stamp.size)
        || (!identity.isEmpty() && identity.toLatin1() != stamp.identity()))
        return {};
    return image;
}

ThumbnailCache::Found ThumbnailCache::find(const QString &drawing, const FileStamp &stamp, Size thumbnailSize) const
{
    const QByteArray uri = uriOf(drawing);
    const QImage preview
        = validThumbnail(readAll(thumbnailPath(drawing, thumbnailSize)), uri, stamp, sidePixels(thumbnailSize));
    if (!preview.isNull())
        return {Found::Status::Preview, preview};
    if (!validThumbnail(readAll(failurePath(drawing)), uri, stamp, kLargestFailureSide).isNull())
        return {Found::Status::NoPreview, {}};
    return {};
}

bool ThumbnailCache::write(const QString &file, QImage image, const QString &drawing, const FileStamp &stamp) const
{
    if (!makePrivateFolder(m_root, QFileInfo(file).path()))
        return false;
    image.setText(QStringLiteral("Thumb::URI"), QString::fromLatin1(uriOf(drawing)));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(stamp.modifiedNs / 1'000'000'000));
    image.setText(QStringLiteral("Thumb::Size"), QString::number(stamp.size));
    image.setText(kIdentityKey, QString::fromLatin1(stamp.identity()));
    image.setText(QStringLiteral("Thumb::Mimetype"), QStringLiteral("image/vnd.dwg"));
    image.setText(QStringLiteral("Software"), kSoftware);
    QSaveFile out(file);
    out.setDirectWriteFallback(false);
    const bool written = out.open(QIODevice::WriteOnly) && image.save(&out, "PNG") && out.commit();
    if (!written) {
        qCDebug(lcPreview).noquote() << "no thumbnail written for" << drawing << "-" << out.errorString();
        return false;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    if (m_writesSincePrune.fetch_add(1) + 1 >= m_pruneEvery) {
        m_writesSincePrune = 0;
        prune();
    }
    return true;
}

bool ThumbnailCache::store(const QString &drawing, const FileStamp &stamp, const QImage &preview,
                           Size thumbnailSize) const
{
    if (preview.isNull())
        return storeFailure(drawing, stamp);
    const int side = sidePixels(thumbnailSize);
    const QImage fitted = preview.width() > side || preview.height() > side
        ? preview.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        : preview;
    return write(thumbnailPath(drawing, thumbnailSize), fitted, drawing, stamp);
}

bool ThumbnailCache::storeFailure(const QString &drawing, const FileStamp &stamp) const
{
    QImage note(1, 1, QImage::Format_ARGB32);
    note.fill(Qt::transparent);
    return write(failurePath(drawing), note, drawing, stamp);
}

int ThumbnailCache::prune() const
{
    const std::unique_lock<QMutex> pruning(m_pruning, std::try_to_lock);
    if (!pruning.owns_lock())
        return 0;
    struct CachedThumbnail
    {
        QString path;
        qint64 diskBytes;
        QDateTime modified;
    };
    std::vector<CachedThumbnail> thumbnails;
    qint64 total = 0;
    for (const QString &folder : {sizeFolder(Size::Large), sizeFolder(Size::XLarge), kFailureFolder}) {
        const bool ourFolder = folder == kFailureFolder;
        QDirIterator entries(m_root + u'/' + folder, {QStringLiteral("*.png")}, QDir::Files);
        while (entries.hasNext()) {
            const QFileInfo info = entries.nextFileInfo();
            if (!ourFolder && !isOurs(info.filePath()))
                continue;
            thumbnails.push_back({info.filePath(), diskBytesOf(info), info.lastModified()});
            total += thumbnails.back().diskBytes;
        }
    }
    qsizetype count = qsizetype(thumbnails.size());
    if (total <= m_limits.diskBytes && count <= m_limits.files)
        return 0;
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](const CachedThumbnail &a, const CachedThumbnail &b) { return a.modified < b.modified; });
    int removed = 0;
    // Down to nine tenths of the limits, so that the next few previews do not prune again at once.
    for (const CachedThumbnail &thumbnail : thumbnails) {
        if (total <= m_limits.diskBytes / 10 * 9 && count <= qsizetype(m_limits.files) * 9 / 10)
            break;
        if (QFile::remove(thumbnail.path)) {
            total -= thumbnail.diskBytes;
            --count;
            ++removed;
        }
    }
    return removed;
}

void ThumbnailCache::clear() const
{
    QDir(m_root + u'/' + kFailureFolder).removeRecursively();
    for (const Size size : {Size::Large, Size::XLarge}) {
        QDirIterator entries(m_root + u'/' + sizeFolder(size), {QStringLiteral("*.png")}, QDir::Files);
        while (entries.hasNext()) {
            const QString file = entries.next();
            if (isOurs(file))
                QFile::remove(file);
        }
    }
}
