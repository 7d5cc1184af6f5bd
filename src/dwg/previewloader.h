// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "librarycache/thumbnailcache.h"
#include "platform/folderlisting.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <memory>

// Reads and decodes drawing previews on worker threads, so that a folder on a slow network share
// never freezes the window, and keeps the recent ones in a small cache keyed by path, size and
// modification time (an edited drawing is read again). A drawing without a readable preview is
// cached too, as a null image, so that it is not read again on every page flip.
//
// With a thumbnail cache, a drawing whose thumbnail matches its modification time is not opened at
// all, and a preview read from a drawing is kept there for the next run (and for file managers).
//
// A page's five previews are read at once, each on a worker of its own: on a file server a page then
// waits about as long as one drawing takes, not five. readAhead() reads the pages around the one shown
// into the memory cache while the drafter looks at it, so that a flip finds its pictures there; a
// request for a drawing already being read waits for that read instead of making another.
//
// request(), readAhead() and the previewLoaded signal belong to the thread that owns the loader; the
// destructor waits for the reads under way.
class PreviewLoader : public QObject
{
    Q_OBJECT

public:
    explicit PreviewLoader(std::shared_ptr<const ThumbnailCache> thumbnails = {},
                           ThumbnailCache::Size thumbnailSize = ThumbnailCache::Size::Large, QObject *parent = nullptr);
    ~PreviewLoader() override;

    void request(const QString &path);
    // Reads these drawings' previews into the memory cache once the requests under way are answered (so
    // that it never slows the page being shown), in place of any read ahead asked earlier that has
    // not begun (those are dropped: the drafter has moved on).
    void readAhead(const QStringList &paths);
    // A page of `folder` is about to be asked for: what its first stamps would wait for is asked now,
    // beside the listing (platform/folderlisting.h).
    static void prepareFor(const QString &folder);
    // Whether a request still waits for its answer.
    bool isAnsweringRequests() const;

    // The preview of one drawing whose stamp is `stamp`, as a worker gets it: from the thumbnail cache
    // when it matches, else read out of the drawing (and kept in the cache; `readDrawing` then tells
    // so). A null image for a drawing without one.
    static QImage load(const QString &path, FileStamp stamp, const ThumbnailCache *thumbnails,
                       ThumbnailCache::Size thumbnailSize, bool *readDrawing = nullptr);

Q_SIGNALS:
    // A null image when the drawing has no preview that can be shown.
    void previewLoaded(const QString &path, const QImage &image);
    // The last request that waited has been answered (after its previewLoaded): what waits for the
    // page shown may go.
    void requestsAnswered();

private:
    struct Cache;
    // Reads `path` on a worker unless it is being read already; `wanted`: announce it when read.
    void startRead(const QString &path, bool wanted, int readAheadGeneration);
    // Starts the read ahead held back, unless a request still waits for a read.
    void startWaitingReadAhead();

    std::shared_ptr<Cache> m_cache;
    std::shared_ptr<const ThumbnailCache> m_thumbnails;
    ThumbnailCache::Size m_thumbnailSize;
    QThreadPool m_pool;
    QStringList m_waitingReadAhead; // the loader's thread's, with the generation it was asked in
    int m_waitingGeneration = 0;
};
