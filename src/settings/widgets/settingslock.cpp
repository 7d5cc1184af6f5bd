// SPDX-License-Identifier: GPL-3.0-or-later
#include "settingslock.h"

#include "settings/widgets/passwordprompt.h"

SettingsLock::SettingsLock(PasswordStore passwords, QObject *parent)
    : QObject(parent)
    , m_passwords(std::move(passwords))
{ }

void SettingsLock::lock()
{
    setLocked(true);
}

void SettingsLock::askToUnlock(QWidget *opener)
{
    PasswordPrompt *prompt = PasswordPrompt::open(m_passwords, opener);
    connect(prompt, &PasswordPrompt::unlocked, this, [this] { setLocked(false); });
    connect(prompt, &PasswordPrompt::cancelled, this, &SettingsLock::unlockCancelled);
}

void SettingsLock::setLocked(bool locked)
{
    if (locked == m_locked)
        return;
    m_locked = locked;
    Q_EMIT lockedChanged(locked);
}
