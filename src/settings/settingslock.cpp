// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingslock.h"

SettingsLock::SettingsLock(PasswordStore passwords, QObject *parent)
    : QObject(parent)
    , m_passwords(std::move(passwords))
{ }

void SettingsLock::lock()
{
    setLocked(true);
}

void SettingsLock::unlock()
{
    setLocked(false);
}

void SettingsLock::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    Q_EMIT lockedChanged(locked);
}
