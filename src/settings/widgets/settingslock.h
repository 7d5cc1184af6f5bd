// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/passwordstore.h"

#include <QObject>

class QWidget;

// Whether the block settings may be edited. Locked at start; unlocking asks for the password, locking
// needs none. The settings panel, the page and the lock's button follow lockedChanged.
// User-interface thread.
class SettingsLock : public QObject
{
    Q_OBJECT

public:
    explicit SettingsLock(PasswordStore passwords, QObject *parent = nullptr);

    bool isLocked() const { return m_locked; }
    void lock();
    // Opens the password prompt over `opener`; a correct password unlocks, a cancelled prompt
    // leaves the settings locked and says so.
    void askToUnlock(QWidget *opener);

Q_SIGNALS:
    void lockedChanged(bool locked);
    void unlockCancelled();

private:
    void setLocked(bool locked);

    PasswordStore m_passwords;
    bool m_locked = true;
};
