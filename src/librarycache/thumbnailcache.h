// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folderlisting.h"

#include <QByteArray>
#include <QImage>
#include <QMutex>
#include <QString>

#include <atomic>

// Drawing previews kept by the freedesktop.org thumbnail convention, which file managers and other
// programs share: <root>/large/<MD5 of the drawing's file URI>.png, at most 256 pixels a side (x-large:
// 512), with the drawing's URI and modification time written into the PNG (Thumb::URI, Thumb::MTime,
// Thumb::Size); a drawing without a preview that can be shown gets an empty PNG under
// fail/tessarin-<version>/, so that it is not read again while it is unchanged. A thumbnail counts only
// when its URI, modification time and size match the drawing as it is now, and, for one of ours, what the
// drawing's owner cannot forge (device, file number, change time) under a key of our own beside the
// convention's, which other programs ignore; a missing, stale or damaged one is made again from the
// drawing. Folders are the owner's alone, files are written whole (a
// temporary file, then a rename). Any thread; several processes share the folder.
class ThumbnailCache
{
public:
    enum class Size { Large, XLarge };
    static constexpr int kLargePixels = 256;
    static constexpr int kXLargePixels = 512;
    // What ours may take of the user's disk, thumbnails and "no preview" notes together: the disk
    // space they occupy (whole blocks: a one-pixel note takes a block of its own) and their number. A
    // library of thousands of empty drawings costs the library's owner nothing and would otherwise
    // cost the user a file and a block each.
    struct Limits
    {
        qint64 diskBytes = 256 * 1024 * 1024;
        int files = 20000;
    };

    // $XDG_CACHE_HOME/thumbnails (else ~/.cache/thumbnails); %LOCALAPPDATA%\thumbnails on Windows.
    static QString defaultRoot();

    // The limits hold while the cache is used, not only at start: every few writes, prune() runs.
    explicit ThumbnailCache(QString root = defaultRoot());
    ThumbnailCache(QString root, Limits limits);
    ThumbnailCache(const ThumbnailCache &) = delete;
    ThumbnailCache &operator=(const ThumbnailCache &) = delete;

    // What the cache holds for a drawing, checked against the drawing's stamp as it is now.
    struct Found
    {
        enum class Status { Missing, Preview, NoPreview };
        Status status = Status::Missing;
        QImage image;
    };
    Found find(const QString &drawing, const FileStamp &stamp, Size thumbnailSize) const;

    // Keeps a drawing's preview (made smaller to the thumbnail size when it is larger), or the note that
    // it has none, for the drawing as `stamp` found it. False when nothing could be written.
    bool store(const QString &drawing, const FileStamp &stamp, const QImage &preview, Size thumbnailSize) const;
    bool storeFailure(const QString &drawing, const FileStamp &stamp) const;

    // Removes the oldest thumbnails of ours until the large, x-large and our failure folders hold at
    // most nine tenths of the limits; the number removed. Does nothing while another thread prunes.
    int prune() const;
    // Removes every thumbnail of ours (the failure notes) and those of the sizes we write.
    void clear() const;

    // The parts of the convention, for tests and other readers.
    static QByteArray uriOf(const QString &path);
    static QString fileNameOf(const QString &path);
    QString thumbnailPath(const QString &drawing, Size thumbnailSize) const;
    QString failurePath(const QString &drawing) const;

    // Reads a thumbnail file's bytes as the cache does: the image when its attributes match, else null.
    // A picture wider or taller than `largestSide` (its folder's size) is refused before it is decoded,
    // and so is one whose decoded form would need more memory than a picture of that size, or whose
    // chunks claim more bytes than the file holds.
    static QImage validThumbnail(const QByteArray &png, const QByteArray &uri, const FileStamp &stamp, int largestSide);

private:
    bool write(const QString &file, QImage image, const QString &drawing, const FileStamp &stamp) const;

    QString m_root;
    Limits m_limits;
    int m_pruneEvery; // writes between two prunes
    mutable std::atomic<int> m_writesSincePrune{0};
    mutable QMutex m_pruning;
};
