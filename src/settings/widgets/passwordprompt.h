// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/passwordstore.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

// The "Password" prompt that unlocks the block settings, and its "Change Password" dialog. Neither is
// a modal dialog of the windowing system: each opens always on top at the top-left corner of the
// window that opened it and disables that window until it closes. User-interface thread.
class SettingsLock;

class PasswordPrompt : public QWidget
{
    Q_OBJECT

public:
    PasswordPrompt(const PasswordStore &store, QWidget *opener);
    ~PasswordPrompt() override;

    // Opens a fresh prompt over `opener`; it deletes itself when it closes.
    static PasswordPrompt *open(const PasswordStore &store, QWidget *opener);

    QLineEdit *passwordBox() const { return m_passwordBox; }

Q_SIGNALS:
    void unlocked();  // a correct password: the prompt is closing
    void cancelled(); // Cancel, Esc or the window closed without a correct password

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();
    void openChangePasswordDialog();

    PasswordStore m_store;
    QPointer<QWidget> m_opener;
    QLineEdit *m_passwordBox;
    bool m_unlocked = false;
};

class ChangePasswordDialog : public QWidget
{
    Q_OBJECT

public:
    ChangePasswordDialog(const PasswordStore &store, PasswordPrompt *prompt);
    ~ChangePasswordDialog() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();

    PasswordStore m_store;
    QPointer<PasswordPrompt> m_prompt;
    QLineEdit *m_currentPasswordBox;
    QLineEdit *m_newPasswordBox;
    QLineEdit *m_retypedPasswordBox;
};

// Opens the password prompt over `opener` for `lock`: a correct password unlocks it, a cancelled
// prompt leaves it locked and says so (SettingsLock::unlockCancelled).
void askToUnlock(SettingsLock &lock, QWidget *opener);
