// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clicommand.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An option a subcommand takes: its name and, for one that takes a value, the value's placeholder as
// the usage shows it ("TEXT"; "NAME..." takes every word up to the next option).
struct CliOption
{
    const char *name;
    const char *value = nullptr;
};

// One subcommand of tessarin-cli: the words that name it ("settings show"), its operands and options
// as the usage shows them, the paragraph the help prints under it, and what runs it.
struct CliCommand
{
    const char *words;
    const char *operands;
    std::vector<CliOption> options;
    const char *help;
    int (*run)(CliContext &context);

    QString usage() const;
    // Its usage and paragraph, as "tessarin-cli WORDS --help" prints them.
    QString helpText() const;
    // Splits `given` into the operands and the options this command declares, into `context`: before
    // "--", a word beginning with "--" is an option, and one it does not declare is an error (never a
    // file name); after it every word is an operand. The problem, or nothing.
    std::optional<QString> parse(const QStringList &given, CliContext &context) const;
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
