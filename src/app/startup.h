// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <optional>

class HostConnector;

// The program's entry sequence up to showing the main window: the host version from the version file
// beside the program, the earlier instance asked to close, the check that the host runs. Messages
// and the earlier instance come in as callbacks so that the sequence is tested without windows.
struct StartupSteps
{
    QString programFolder;
    HostConnector *connector = nullptr;
    // "Can't find AutoCAD Version!", or the message naming a version file that holds no number:
    // OK, no icon, titled "Tessarin".
    std::function<void(const QString &text)> showVersionFileProblem;
    // "Start AutoCAD version <v> and try again.": OK, stop icon, titled "AutoCAD is not running!".
    std::function<void(const QString &text)> showHostNotRunning;
    // Brings the earlier instance's window forward and has it close its windows; returns when done.
    std::function<void()> closePreviousInstance;
    // The window opens whether the host runs or not (--no-host): a CAD manager's work on the library.
    bool hostOptional = false;
};

// The host version when start-up may go on to show the main window; nothing once a message has
// ended it. The connection made to check the host is released before returning.
std::optional<double> runStartup(const StartupSteps &steps);
