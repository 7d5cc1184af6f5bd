// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <memory>

// Every message box the program shows, with its fixed text, title, icon and buttons (OK alone but
// for the one question), in one place. Each stays on top, as the windows that raise them do; the
// caller shows it with exec() on the user-interface thread.
namespace messageboxes {

// "Start AutoCAD and try again.", stop icon, titled "AutoCAD is not running!": a feature's connect.
std::unique_ptr<QMessageBox> hostNotRunning(QWidget *owner);
// Start-up's own: `text` is "Start AutoCAD version <v> and try again."; stop icon, same title.
std::unique_ptr<QMessageBox> startupHostNotRunning(const QString &text);
// "Can't find AutoCAD Version!", or the message naming an unusable version file; no icon, "Tessarin".
std::unique_ptr<QMessageBox> versionFileProblem(const QString &text);
// "Please complete the current command.", no icon, "Tessarin": input while a host call is outstanding;
// owned by the window the input was meant for.
std::unique_ptr<QMessageBox> pleaseCompleteCommand(QWidget *owner);
// `path` + " already exists.", exclamation icon, "Tessarin - Invalid Filename!": a rename or move.
std::unique_ptr<QMessageBox> invalidFilename(QWidget *owner, const QString &path);
// A wrong password or new passwords that differ: exclamation icon, "Authentification Failure".
std::unique_ptr<QMessageBox> authenticationFailure(QWidget *owner, const QString &text);
// A notice in the system's own words ("Error: ...", "Error accessing drive A:!"): no icon, "Tessarin".
std::unique_ptr<QMessageBox> notice(QWidget *owner, const QString &text);
// Work that could not be done (a move that failed, catalog files not written): exclamation, "Tessarin".
std::unique_ptr<QMessageBox> problem(QWidget *owner, const QString &text);

// Another seat changed `sideFile` since the panel read it, in the settings `differences` names (a line
// each, both values): "Keep Theirs" (No, the default, and what Escape answers) or "Write Mine" (Yes);
// question icon, "Tessarin".
std::unique_ptr<QMessageBox> changedElsewhere(QWidget *owner, const QString &sideFile, const QStringList &differences);

} // namespace messageboxes
