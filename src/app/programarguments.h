// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What tessarin's command line asks for. Options come first: -h/--help, -v/--version, --no-cache
// (the library cache stays unused for this run), --no-host (the window opens without AutoCAD running,
// for work on the library alone), and "--", after which everything is the start
// folder, so that a folder whose name begins with "-" can be given. The rest is the start folder's
// text: the arguments joined by blanks as the platform passed them. Pure function.
struct ProgramArguments
{
    bool help = false;
    bool version = false;
    bool noCache = false;
    bool noHost = false;
    QString startFolderText;
    QString error; // an option the program does not know
};

ProgramArguments parseProgramArguments(const QStringList &arguments);

// The text --help prints.
QString programUsage();
