// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivelist.h"

#include "platform/files.h"

#include <QDir>
#include <QStorageInfo>

DriveList::DriveList(QWidget *parent)
    : QComboBox(parent)
{
    reload();
    connect(this, &QComboBox::activated, this, [this](int index) { Q_EMIT driveChosen(itemData(index).toString()); });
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
    const QSignalBlocker blocker(this);
    const QString root = driveOf(path);
    int index = findData(root);
    if (index < 0) {
        addItem(files::nativePath(root), root);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void DriveList::chooseDrive(const QString &drive)
{
    int index = findData(drive);
    if (index < 0) {
        addItem(files::nativePath(drive), drive);
        index = count() - 1;
    }
    {
        const QSignalBlocker blocker(this);
        setCurrentIndex(index);
    }
    Q_EMIT driveChosen(drive);
}

void DriveList::focusInEvent(QFocusEvent *event)
{
    Q_EMIT focusReceived();
    QComboBox::focusInEvent(event);
}
