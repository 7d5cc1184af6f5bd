// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivelist.h"

#include "platform/files.h"

#include <QDir>
#include <QPromise>
#include <QStorageInfo>
#include <QThreadPool>

#include <memory>

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    reload();
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT driveChosen(itemData(index).toString()); });
    // A watcher given a new question drops what the one before would still have said.
    connect(&m_asked, &QFutureWatcher<QString>::finished, this, [this] { select(m_asked.result()); });
}

void DriveList::reload()
{
    const QSignalBlocker blocker(this);
    const QString selected = drive();
    clear();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        if (findData(root) >= 0)
            continue;
        const QString name = volume.displayName();
        addItem(name == root ? files::nativePath(root) : QStringLiteral("%1  [%2]").arg(files::nativePath(root), name),
                root);
    }
    setCurrentIndex(std::max(0, findData(selected)));
}

QString DriveList::driveOf(const QString &path)
{
    const QStorageInfo volume(path);
    return volume.isValid() ? volume.rootPath() : QDir(path).rootPath();
}

void DriveList::showDriveOf(const QString &path)
{
    if (const QString listed = listedDriveOf(path); !listed.isEmpty())
        select(listed);
    // The worker touches nothing of ours: an answer that comes after the list is gone goes unheard.
    auto asked = std::make_shared<QPromise<QString>>();
    asked->start();
    m_asked.setFuture(asked->future());
    QThreadPool::globalInstance()->start([asked, path] {
        asked->addResult(driveOf(path));
        asked->finish();
    });
}

QString DriveList::listedDriveOf(const QString &path) const
{
    QString best;
    for (int index = 0; index < count(); ++index) {
        const QString root = itemData(index).toString();
        if (root.size() > best.size() && files::isBelow(path, root))
            best = root;
    }
    return best;
}

void DriveList::select(const QString &root)
{
    const QSignalBlocker blocker(this);
    int index = findData(root);
    if (index < 0) {
        addItem(files::nativePath(root), root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void DriveList::chooseDrive(const QString &drive)
{
    select(drive);
    Q_EMIT driveChosen(drive);
}

void DriveList::focusInEvent(QFocusEvent *event)
{
    Q_EMIT focusReceived();
    QComboBox::focusInEvent(event);
}
