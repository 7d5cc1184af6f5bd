// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogjob.h"

#include "platform/atomicfile.h"

#include <QMutex>
#include <QThread>

// The run's view of the dialog, on the run's thread: the entries as they were listed, the marks as the
// drafter leaves them (under the lock the dialog's thread takes to change one), and each piece of
// progress posted to the job.
class CatalogJob::Progress : public catalog::CatalogProgress
{
public:
    Progress(CatalogJob *job, const Request &request)
        : m_job(job)
        , m_entries(request.entries)
        , m_checked(request.checked)
        , m_idrop(request.idrop)
    { }

    void setChecked(int index, bool checked)
    {
        const QMutexLocker locked(&m_lock);
        if (index >= 0 && index < m_checked.size())
            m_checked[index] = checked;
    }

    int entryCount() const override { return int(m_entries.size()); }
    QString entry(int index) const override { return m_entries.value(index); }
    bool isChecked(int index) const override
    {
        const QMutexLocker locked(&m_lock);
        return m_checked.value(index);
    }
    bool idropEnabled() const override { return m_idrop; }

    void showEntry(int index) override
    {
        post([index](CatalogJob &job) { Q_EMIT job.entryShown(index); });
    }
    void showPicture(const QImage &picture) override
    {
        post([picture](CatalogJob &job) { Q_EMIT job.pictureShown(picture); });
    }
    void showName(const QString &upperName) override
    {
        post([upperName](CatalogJob &job) { Q_EMIT job.nameShown(upperName); });
    }
    void showDescription(const QString &description) override
    {
        post([description](CatalogJob &job) { Q_EMIT job.descriptionShown(description); });
    }

    // Delivered on the job's thread, in the order posted; dropped with the job, which outlives the run.
    template <typename Report>
    void post(Report report)
    {
        CatalogJob *job = m_job;
        QMetaObject::invokeMethod(
            job, [job, report = std::move(report)] { report(*job); }, Qt::QueuedConnection);
    }

private:
    CatalogJob *m_job;
    const QStringList m_entries;
    mutable QMutex m_lock;
    QList<bool> m_checked;
    const bool m_idrop;
};

CatalogJob::CatalogJob(QObject *parent)
    : QObject(parent)
{ }

CatalogJob::~CatalogJob()
{
    join();
}

void CatalogJob::join()
{
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
}

void CatalogJob::setChecked(int index, bool checked)
{
    if (m_progress)
        m_progress->setChecked(index, checked);
}

void CatalogJob::start(const Request &request)
{
    if (m_thread)
        return;
    auto progress = std::make_shared<Progress>(this, request);
    m_progress = progress;
    m_thread.reset(QThread::create([progress, request] {
        // As the command line's catalog: its files go into the folder and nowhere else, every folder
        // on the way opened without following a link.
        const WriteRoot below(request.folder);
        catalog::CatalogResult result = catalog::writeCatalogPage(request.folder, request.title, *progress);
        progress->post([result = std::move(result)](CatalogJob &job) {
            job.join(); // its thread has posted this last: it ends at once
            job.m_progress.reset();
            Q_EMIT job.finished(result);
        });
    }));
    m_thread->start();
}
