// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Unlocking the settings of a test's main window through the password prompt, as a drafter does.
#include "formats/profilefile.h"
#include "settings/passwordstore.h"
#include "settings/widgets/passwordprompt.h"

#include "mainwindowfixture.h"

#include <QLineEdit>
#include <QTest>

namespace mainwindowtest {

// The installation's initial password, as the installer sets it.
inline void setInitialPassword(const TestDir &program, const QString &password)
{
    profile::writeString(u"Installation", u"InitialPassword", PasswordStore::hashedForm(password),
                         program.path(u"Tessarin.ini"_s));
}

// The password prompt's buttons.
inline QPushButton *changeButton(QWidget *prompt)
{
    return controlIn<QPushButton>(prompt, controlname::passwordprompt::changeButton);
}
inline QPushButton *okButton(QWidget *window)
{
    return controlIn<QPushButton>(window, controlname::passwordprompt::okButton);
}

inline PasswordPrompt *openPrompt()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *prompt = qobject_cast<PasswordPrompt *>(window); prompt && prompt->isVisible())
            return prompt;
    }
    return nullptr;
}

// Presses the lock button and answers the prompt with `password`; returns the message shown, if any.
inline QString unlockWith(Fixture &fixture, const QString &password)
{
    fixture.lockButton()->click();
    PasswordPrompt *prompt = openPrompt();
    if (!prompt)
        return u"no prompt"_s;
    prompt->passwordBox()->setText(password);
    return acceptNextMessage([&] { okButton(prompt)->click(); });
}

// Sets the installation's password, shows the window and unlocks it through the prompt, as a
// drafter does; false when the prompt refused or said anything.
inline bool unlocked(Fixture &fixture)
{
    setInitialPassword(fixture.temp, u"DRAWINGS"_s);
    fixture.window->show();
    fixture.window->activateWindow();
    return QTest::qWaitForWindowActive(fixture.window.get()) && unlockWith(fixture, u"drawings"_s).isEmpty();
}

} // namespace mainwindowtest
