// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QDir>
#include <QString>

// The start folder named on the command line, in the platform's form: every "/" becomes the
// separator and the folder ends in exactly one separator, as the folder list expects. The arguments
// arrive as one string, exactly as the platform passed them (quotes are not removed). Empty when
// nothing was passed. Pure function.
QString startFolderFromCommandLine(const QString &arguments, QChar separator = QDir::separator());

class Policies;

// The folder the window opens first: the one the LibraryFolder policy fixes (platform/policies.h), which
// wins over the command line's, else the command line's as above; empty for the program's own folder.
QString startFolder(const QString &arguments, const Policies &policies, QChar separator = QDir::separator());
