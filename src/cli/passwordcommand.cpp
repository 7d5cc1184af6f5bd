// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "settings/passwordstore.h"

#include <QTextStream>

#include <cstdio>

// Reads a password from standard input (never from the command line, where other
// users could see it) and prints its stored form, for the installation's InitialPassword setting.
int runPasswordHash(CliContext &context)
{
    if (!context.arguments.isEmpty())
        return reportUsage(context);
    QTextStream in(stdin);
    const QString password = in.readLine();
    const QString stored = PasswordStore::hashedForm(password);
    if (stored.isEmpty())
        return reportCliError(context, QStringLiteral("the password could not be hashed"), kExitFailure);
    context.out << stored << Qt::endl;
    return kExitSuccess;
}
