// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "formats/profilefile.h"

#include <QFileInfo>
#include <QTextStream>

int runProfileGet(CliContext &context)
{
    const QStringList &positional = context.arguments;
    const QString defaultValue = context.options.value("--default");
    int bufferSize = profile::kDefaultBufferSize;
    if (context.options.has("--size")) {
        bool ok = false;
        bufferSize = context.options.value("--size").toInt(&ok);
        if (!ok || bufferSize < 0)
            return reportCliError(context, QStringLiteral("--size takes a whole number of 0 or more"), kExitUsage);
    }
    if (positional.size() != 3)
        return reportUsage(context);
    // A missing file gives the default, as Windows' profile functions do; a folder or a FIFO is no
    // profile file to read.
    const QFileInfo file(positional[0]);
    if (file.isDir())
        return reportCliError(context, QStringLiteral("%1 is a folder, not a profile file").arg(positional[0]),
                              kExitFailure);
    if ((file.exists() || file.isSymLink()) && !file.isFile())
        return reportCliError(context, QStringLiteral("%1 is not a regular file").arg(positional[0]), kExitFailure);
    // What a profile file holds is anyone's text: on a terminal its control characters are shown
    // escaped, as settings show shows a side file's, so a value cannot drive the terminal.
    context.out << context.shown(
        profile::readString(positional[1], positional[2], defaultValue, positional[0], bufferSize))
                << Qt::endl;
    return kExitSuccess;
}

int runProfileSet(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.size() != 4)
        return reportUsage(context);
    if (!profile::writeString(arguments[1], arguments[2], arguments[3], arguments[0]))
        return reportCliError(context, QStringLiteral("cannot write %1").arg(arguments[0]), kExitFailure);
    return kExitSuccess;
}
