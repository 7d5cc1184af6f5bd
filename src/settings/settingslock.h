// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/passwordstore.h"

#include <QObject>

// Whether the block settings may be edited: the one owner of that state. Locked at start; locking
// needs nothing, unlocking the password, which the prompt (settings/widgets/passwordprompt.h) checks
// against passwords() before it calls unlock(). The panel, the page and the lock's button follow
// lockedChanged (the button stays pressed while the prompt asks). User-interface thread.
class SettingsLock : public QObject
{
    Q_OBJECT

public:
    explicit SettingsLock(PasswordStore passwords, QObject *parent = nullptr);

    bool isLocked() const { return m_locked; }
    const PasswordStore &passwords() const { return m_passwords; }
    void lock();
    // The password prompt accepted the password.
    void unlock();

Q_SIGNALS:
    void lockedChanged(bool locked);
    // The prompt was closed without a correct password: the settings stay locked.
    void unlockCancelled();

private:
    void setLocked(bool locked);

    PasswordStore m_passwords;
    bool m_locked = true;
};
