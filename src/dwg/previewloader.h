#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>

// Reads and decodes drawing previews on worker threads, so that a folder on a slow network share
// never freezes the window, and keeps the recent ones in a small cache keyed by path, size and
// modification time (an edited drawing is read again). A drawing without a readable preview is
// cached too, as a null image, so that it is not read again on every page flip.
//
// request() and the previewLoaded signal belong to the thread that owns the loader; the destructor
// waits for the reads under way.
class PreviewLoader : public QObject
{
    Q_OBJECT

public:
    explicit PreviewLoader(QObject *parent = nullptr);
    ~PreviewLoader() override;

    void request(const QString &path);

Q_SIGNALS:
    // A null image when the drawing has no preview that can be shown.
    void previewLoaded(const QString &path, const QImage &image);

private:
    struct Cache;
    std::shared_ptr<Cache> m_cache;
    QThreadPool m_pool;
};
