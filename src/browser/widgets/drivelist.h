// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QFutureWatcher>

// The machine's drives; on this platform, the mounted volumes by their root folder. A
// path's drive is the root of the volume that holds it. User-interface thread.
class DriveList : public QComboBox
{
    Q_OBJECT

public:
    explicit DriveList(QWidget *parent = nullptr);

    // Lists the volumes again.
    void reload();
    // The selected drive: a volume's root folder.
    QString drive() const { return currentData().toString(); }
    // Selects the drive that holds `path`, adding it when the list did not know it; no signal. The
    // listed drive whose root begins the path is selected at once; which volume holds it is asked on
    // a worker (on a share a round trip, which the page does not wait for) and selected when it comes.
    void showDriveOf(const QString &path);
    // Selects `drive`, raising driveChosen as a user's choice would.
    void chooseDrive(const QString &drive);

    // The root of the volume that holds `path`, asked of the file system. Any thread.
    static QString driveOf(const QString &path);

Q_SIGNALS:
    void driveChosen(const QString &drive);
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    // The listed drive with the longest root that `path` is at or below; empty when none is.
    QString listedDriveOf(const QString &path) const;
    void select(const QString &root);

    QFutureWatcher<QString> m_asked;
};
