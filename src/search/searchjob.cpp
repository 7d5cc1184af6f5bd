// SPDX-License-Identifier: GPL-3.0-or-later
#include "searchjob.h"

#include "librarycache/descriptioncache.h"
#include "search/drawingsearch.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

// Reports come at most this often (a frame at 60 Hz): a faster walk would spend the window's time on
// text nobody can read. Nothing found is dropped: whatever was found meanwhile comes with the next one.
constexpr qint64 kReportIntervalMs = 16;

} // namespace

// What the walk's thread and the job share: the flag that stops the walk.
struct SearchJob::Walk
{
    std::atomic<bool> running{true};
};

SearchJob::SearchJob(QObject *parent)
    : QObject(parent)
{ }

SearchJob::~SearchJob()
{
    stop();
    join();
}

bool SearchJob::isRunning() const
{
    return m_walk && m_walk->running;
}

void SearchJob::stop()
{
    if (m_walk)
        m_walk->running = false;
}

void SearchJob::join()
{
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

void SearchJob::start(const Request &request)
{
    stop();
    join();
    auto walk = std::make_shared<Walk>();
    m_walk = walk;
    // Each report is posted to the job's thread (and dropped with the job, which outlives its walk's
    // thread) and delivered only while it comes from the walk the job runs now: a walk stopped for a new
    // one says nothing more.
    const auto post = [this, walk](auto report) {
        QMetaObject::invokeMethod(
            this,
            [this, walk, report = std::move(report)] {
                if (m_walk == walk)
                    report(*this);
            },
            Qt::QueuedConnection);
    };
    m_thread.reset(QThread::create([request, walk, post] {
        const std::unique_ptr<DescriptionCache> cache
            = request.descriptionCacheFile.isEmpty() ? nullptr : DescriptionCache::open(request.descriptionCacheFile);
        QStringList found;
        QString status;
        QElapsedTimer sinceReport;
        sinceReport.start();
        const auto report = [&] {
            post([found = std::exchange(found, {}), status](SearchJob &job) { Q_EMIT job.progressed(found, status); });
            sinceReport.restart();
        };
        DrawingSearch::Callbacks callbacks;
        callbacks.searchString = [&request] { return request.searchText; };
        callbacks.setStatus = [&status](const QString &problem) { status = problem; };
        callbacks.addResult = [&found](const QString &drawing) { found << drawing; };
        callbacks.processEvents = [&](const DrawingSearch &search) {
            if (sinceReport.elapsed() < kReportIntervalMs)
                return;
            status = search.statusText();
            report();
        };
        DrawingSearch search(callbacks, walk->running, cache.get());
        const bool valid = search.listFiles(request.root, request.includeSubfolders);
        if (!found.isEmpty())
            report();
        post([valid, status](SearchJob &job) {
            job.m_walk->running = false;
            Q_EMIT job.finished(valid, status);
        });
    }));
    m_thread->start();
}
