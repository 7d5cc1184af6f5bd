// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

// One search of the search window, walked on a thread of its own so that the window's thread never
// waits for a folder or a side file and never runs a nested event loop (Qt's QFileInfoGatherer is the
// model). What the walk finds comes back by queued signals, gathered for at most a frame: progressed
// with the drawings found since the last report and the file looked at last, then finished once.
//
// The description cache is opened on the walk's thread for the walk alone (a cache connection belongs
// to one thread). Made, started and stopped on the user-interface thread; the destructor stops the walk
// and waits for it.
class SearchJob : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString root;
        bool includeSubfolders = false;
        QString searchText;
        QString descriptionCacheFile; // empty: every side file is read
    };

    explicit SearchJob(QObject *parent = nullptr);
    ~SearchJob() override;

    // Starts a walk; one running already is stopped first, and reports nothing more.
    void start(const Request &request);
    // The walk ends before its next file; finished follows.
    void stop();
    bool isRunning() const;

Q_SIGNALS:
    // `found`: the drawings found since the last report, in the walk's order, in Qt's form;
    // `status`: the file looked at last ("Searching ..."), or a problem met since (a folder unread).
    void progressed(const QStringList &found, const QString &status);
    // The walk is over, run to its end or stopped; `valid` is false when the search text is no valid
    // pattern, and `status` then says why (nothing was walked).
    void finished(bool valid, const QString &status);

private:
    struct Walk;
    void join();

    std::shared_ptr<Walk> m_walk;
    std::unique_ptr<QThread> m_thread; // the walk's, until it is joined
};
