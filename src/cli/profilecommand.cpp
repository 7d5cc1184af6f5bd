// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"

#include "formats/profilefile.h"

#include <QTextStream>

namespace {

int get(CliContext &context)
{
    QStringList positional;
    QString defaultValue;
    int bufferSize = profile::kDefaultBufferSize;
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == u"--") {
            positional += arguments.mid(i + 1);
            break;
        }
        if (argument == u"--default" || argument == u"--size") {
            if (i + 1 >= arguments.size())
                return reportCliError(context, QStringLiteral("%1 needs a value").arg(argument), kExitUsage);
            const QString &optionValue = arguments[++i];
            if (argument == u"--default") {
                defaultValue = optionValue;
                continue;
            }
            bool ok = false;
            bufferSize = optionValue.toInt(&ok);
            if (!ok || bufferSize < 0)
                return reportCliError(context, QStringLiteral("--size takes a whole number of 0 or more"), kExitUsage);
            continue;
        }
        positional += argument;
    }
    if (positional.size() != 3)
        return reportCliError(
            context, QStringLiteral("usage: profile get FILE SECTION KEY [--default TEXT] [--size N]"), kExitUsage);
    context.out << profile::readString(positional[1], positional[2], defaultValue, positional[0], bufferSize)
                << Qt::endl;
    return kExitSuccess;
}

int set(CliContext &context)
{
    const QStringList &arguments = context.arguments;
    if (arguments.size() != 4)
        return reportCliError(context, QStringLiteral("usage: profile set FILE SECTION KEY VALUE"), kExitUsage);
    if (!profile::writeString(arguments[1], arguments[2], arguments[3], arguments[0]))
        return reportCliError(context, QStringLiteral("cannot write %1").arg(arguments[0]), kExitFailure);
    return kExitSuccess;
}

} // namespace

int runProfileCommand(CliContext &context)
{
    const QString verb = context.arguments.value(0);
    if (!context.arguments.isEmpty())
        context.arguments.removeFirst();
    if (verb == u"get")
        return get(context);
    if (verb == u"set")
        return set(context);
    return reportCliError(context, QStringLiteral("profile takes get or set"), kExitUsage);
}
