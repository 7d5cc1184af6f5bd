// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clicommand.h"

#include <QString>
#include <QStringList>

#include <optional>

// One subcommand of tessarin-cli: the words that name it ("settings show"), its arguments as the
// usage shows them, the paragraph the help prints under it, and what runs it.
struct CliCommand
{
    const char *words;
    const char *arguments;
    const char *help;
    int (*run)(CliContext &context);

    QString usage() const;
    // Its usage and paragraph, as "tessarin-cli WORDS --help" prints them.
    QString helpText() const;
    // An option its usage does not name, in `given`, is an error (never a file name); the words after
    // "--" are never options, and the "--" is taken off. The problem, or nothing.
    std::optional<QString> checkOptions(QStringList &given) const;
};

// The whole --help text: what the tool is, every subcommand, the options and the exit statuses.
QString cliHelpText();
// The short usage for tessarin-cli alone: the commands by name, and how to get the rest.
QString cliShortUsage();
// The help of every subcommand whose first word is `word` ("settings"); empty when there is none.
QString cliGroupHelpText(const QString &word);
// Whether `arguments` ask for help: -h or --help before any "--".
bool asksForHelp(const QStringList &arguments);

// Finds the subcommand `arguments` begin with and takes its words off them; null when none fits.
// `problem` then says why, naming the subcommands of a first word that fits ("settings takes show or
// set"), or the unknown command.
const CliCommand *takeCliCommand(QStringList &arguments, QString &problem);
