// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QString>

#include <optional>

// The settings lock's password, kept in Tessarin.pwd in the program folder as one line ended by CR LF.
// The program writes a salted one-way hash (libsodium's Argon2id string, which names its scheme and
// parameters and starts with "$argon2"), never the password; a line in any other form is a plain
// password that an existing installation kept, and is still accepted. Passwords compare without
// regard to case: typed text is turned into upper case first, and new passwords are stored so.
//
// A missing password file is created from the installation's initial password, a setting that holds
// the same hashed form (so no password is written anywhere in the clear): key InitialPassword in
// section Installation of Tessarin.ini beside the program, made with `tessarin-cli password hash`, or
// on Windows, where the Windows Installer package keeps it, value InitialPassword of
// HKEY_LOCAL_MACHINE\Software\Tessarin. With neither a readable password file nor that setting,
// nothing unlocks.
//
// The file belongs to the installation, not to whoever ran the program first: a new one is readable by
// everyone who runs the program (0644; on Windows as the installer lays it), so that the lock works for
// every user. The salted Argon2id hash is costly to guess at, and the lock guards the window only. Any
// thread.
class PasswordStore
{
public:
    PasswordStore(QString passwordFile, QString installationSettingsFile);

    // For the program folder: <folder>/Tessarin.pwd and <folder>/Tessarin.ini.
    static PasswordStore forProgramFolder(const QString &folder);

    // The stored line, creating the file from the initial password when it is missing. Fails when
    // the file can be neither read nor created, or holds no line, saying why in words for the drafter,
    // with how to mend it where the file is there but cannot be read.
    Result<QString> readPassword() const;
    // Replaces the file with the hashed form of `password` (upper-cased); false when it cannot.
    bool writePassword(const QString &password) const;
    // Reads the file afresh and tells whether the upper-case form of `typed` is the password; fails,
    // saying why, when there is no password to compare with (the settings then stay locked).
    Result<bool> checkPassword(const QString &typed) const;

    // The stored form of a password: a fresh salt every time. Empty when hashing fails.
    static QString hashedForm(const QString &password);
    static bool isHashedForm(const QString &line);

private:
    QString m_passwordFile;
    QString m_settingsFile;
};
