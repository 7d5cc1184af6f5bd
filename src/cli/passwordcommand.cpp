// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "hiddeninput.h"
#include "terminaltext.h"

#include "settings/passwordstore.h"

#include <QTextStream>

// Reads a password from standard input (never from the command line, where other users could see
// it) and prints its stored form, for the installation's InitialPassword setting. On a terminal it
// is typed twice, unseen, so that a slip of the finger does not become the office's password.
int runPasswordHash(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return reportUsage(context);
    const std::optional<QString> password = readHiddenLine(QStringLiteral("Password: "));
    if (!password || password->isEmpty())
        return reportCliError(context, QStringLiteral("the password is empty; it would lock nothing"), kExitUsage);
    if (password->toUtf8().size() > qsizetype(kLongestHiddenLine))
        return reportCliError(context, QStringLiteral("the password is longer than %1 bytes").arg(kLongestHiddenLine),
                              kExitUsage);
    if (standardInputIsTerminal() && readHiddenLine(QStringLiteral("Again: ")) != password)
        return reportCliError(context, QStringLiteral("the two passwords differ; nothing was printed"), kExitUsage);
    const QString stored = PasswordStore::hashedForm(*password);
    if (stored.isEmpty())
        return reportCliError(context, QStringLiteral("the password could not be hashed"), kExitFailure);
    context.out << stored << Qt::endl;
    return kExitSuccess;
}
