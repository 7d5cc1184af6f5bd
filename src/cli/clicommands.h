// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clicommand.h"

#include <QString>
#include <QStringList>

// One subcommand of tessarin-cli: the words that name it ("settings show"), its arguments as the
// usage shows them, the paragraph the help prints under it, and what runs it.
struct CliCommand
{
    const char *words;
    const char *arguments;
    const char *help;
    int (*run)(CliContext &context);

    QString usage() const;
};

// The whole --help text: what the tool is, every subcommand, the options and the exit statuses.
QString cliHelpText();

// Finds the subcommand `arguments` begin with and takes its words off them; null when none fits.
// `problem` then says why, naming the subcommands of a first word that fits ("settings takes show or
// set"), or the unknown command.
const CliCommand *takeCliCommand(QStringList &arguments, QString &problem);
