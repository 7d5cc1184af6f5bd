// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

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
    // Selects the drive that holds `path`, adding it when the list did not know it; no signal.
    void showDriveOf(const QString &path);
    // Selects `drive`, raising driveChosen as a user's choice would.
    void chooseDrive(const QString &drive);

    static QString driveOf(const QString &path);

Q_SIGNALS:
    void driveChosen(const QString &drive);
    void focusReceived();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
