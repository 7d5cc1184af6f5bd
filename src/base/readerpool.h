// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDeadlineTimer>
#include <QFuture>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>
#include <QWaitCondition>

#include <memory>
#include <utility>

// A few threads that read files ahead of a walk, so that on a network share the waits for the server
// overlap instead of adding up (eight reads under way cut a search on a share to a sixth). The walk
// submits what it will need, in the order it will need it, and takes each result when it gets there:
// what it finds and in which order does not change.
//
// Where reads take microseconds (a local disk), handing them to threads costs more than it saves: a
// pool that does not read ahead does each read at once, on the caller's thread, when it is submitted.
// The walk chooses at its root (listWalkRoot in platform/folderlisting.h).
//
// Readers must not wait for one another: a read submitted from a reader could wait behind the reader
// waiting for it.
class ReaderPool
{
public:
    static constexpr int kReaders = 8;

    ReaderPool() { m_threads.setMaxThreadCount(kReaders); }
    // Reads not yet begun are dropped; those under way are waited for.
    ~ReaderPool()
    {
        m_threads.clear();
        m_threads.waitForDone();
    }
    ReaderPool(const ReaderPool &) = delete;
    ReaderPool &operator=(const ReaderPool &) = delete;

    void setReadsAhead(bool ahead) { m_readsAhead = ahead; }
    bool readsAhead() const { return m_readsAhead; }

    // Runs `read` on a reader (or at once, when the pool does not read ahead); its future gets what it
    // returns. A read dropped before it began leaves its future cancelled and without a result.
    template <typename Read>
    auto submit(Read read) -> QFuture<decltype(read())>
    {
        using Result = decltype(read());
        if (!m_readsAhead) {
            QPromise<Result> done;
            QFuture<Result> future = done.future();
            done.start();
            done.addResult(read());
            done.finish();
            return future;
        }
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_threads.start([this, promise, read = std::move(read)]() mutable {
            promise->addResult(read());
            promise->finish();
            const QMutexLocker lock(&m_mutex);
            m_readDone.wakeAll();
        });
        return future;
    }

    // Waits until `future`'s read is done or dropped, at most `timeoutMs`; whether it is.
    template <typename Result>
    bool waitFor(const QFuture<Result> &future, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        const QMutexLocker lock(&m_mutex);
        while (!future.isFinished()) {
            if (!m_readDone.wait(&m_mutex, deadline))
                return future.isFinished();
        }
        return true;
    }

    // Drops the reads not yet begun (the walk was stopped).
    void dropPending() { m_threads.clear(); }

private:
    bool m_readsAhead = true;
    QMutex m_mutex;
    QWaitCondition m_readDone;
    QThreadPool m_threads; // last: its threads go before what they use
};
