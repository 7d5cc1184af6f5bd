// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "catalog/catalogrun.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

// One run of the web catalog dialog, written on a thread of its own so that the dialog's thread never
// waits for a drawing or a file and never runs a nested event loop: each entry's progress comes back by
// queued signal, and finished once with the result. The drafter may still change the check marks while
// it runs (setChecked): the run reads each mark as it comes to that entry, as the dialog's own run did.
// The i-drop option is the one it started with (the dialog holds its box while a run goes on).
//
// Made, started and told on the user-interface thread; the destructor waits for the run, which is not
// stopped half-way (a catalog page is written whole or not at all).
class CatalogJob : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QString folder;
        QString title;
        QStringList entries; // the drawings' full paths, as listed
        QList<bool> checked; // a mark for each entry
        bool idrop = false;
    };

    explicit CatalogJob(QObject *parent = nullptr);
    ~CatalogJob() override;

    // Starts a run, unless one is running.
    void start(const Request &request);
    bool isRunning() const { return m_thread != nullptr; }
    // Entry `index`'s check mark changed while the run goes on.
    void setChecked(int index, bool checked);

Q_SIGNALS:
    void entryShown(int index);
    void pictureShown(const QImage &picture); // null when none could be read
    void nameShown(const QString &upperName);
    void descriptionShown(const QString &description);
    void finished(const catalog::CatalogResult &result);

private:
    class Progress;
    void join();

    std::shared_ptr<Progress> m_progress;
    std::unique_ptr<QThread> m_thread; // the run's, until it is joined
};
