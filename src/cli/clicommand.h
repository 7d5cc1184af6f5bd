// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QTextStream;

// What every subcommand of tessarin-cli gets: its own arguments and the two output streams.
struct CliContext
{
    QStringList arguments; // after the subcommand's name
    QTextStream &out;
    QTextStream &err;
    bool outIsTerminal = false; // library text is then shown with its control characters escaped

    // Text from the library as it goes to `out` (see cli/terminaltext.h).
    QString shown(const QString &text) const;
};

// Exit statuses shared by all subcommands.
enum CliExit : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

int runSettingsCommand(CliContext &context);
int runProfileCommand(CliContext &context);
int runPreviewCommand(CliContext &context);
int runInsertCommand(CliContext &context);
int runInfoCommand(CliContext &context);
int runPasswordCommand(CliContext &context);
int runSearchCommand(CliContext &context);
int runCatalogCommand(CliContext &context);
int runCacheCommand(CliContext &context);

// Writes "tessarin-cli: <message>" and a line end to the error stream, returns `status`.
int reportCliError(CliContext &context, const QString &message, int status);
