// SPDX-License-Identifier: GPL-3.0-or-later
#include "programarguments.h"

ProgramArguments parseProgramArguments(const QStringList &arguments)
{
    ProgramArguments parsed;
    qsizetype first = 0;
    for (; first < arguments.size(); ++first) {
        const QString &argument = arguments[first];
        if (argument == u"--") {
            ++first;
            break;
        }
        if (!argument.startsWith(u'-'))
            break;
        if (argument == u"-h" || argument == u"--help")
            parsed.help = true;
        else if (argument == u"-v" || argument == u"--version")
            parsed.version = true;
        else if (argument == u"--no-cache")
            parsed.noCache = true;
        else if (argument == u"--no-host")
            parsed.noHost = true;
        else if (parsed.error.isEmpty())
            parsed.error = QStringLiteral("unknown option %1").arg(argument);
    }
    parsed.startFolderText = arguments.mid(first).join(QLatin1Char(' '));
    return parsed;
}

QString programUsage()
{
    return QStringLiteral("Usage: tessarin [OPTIONS] [--] [FOLDER]\n"
                          "\n"
                          "The drawing-library window beside AutoCAD: pages through the drawings of FOLDER (else the\n"
                          "program's folder) with their previews and hands a double-clicked one to AutoCAD.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help      Show this text.\n"
                          "  -v, --version   Show the version.\n"
                          "  --no-cache      Leave the library cache unused: read every preview and description.\n"
                          "  --no-host       Open the window without AutoCAD running, for work on the library;\n"
                          "                  an insertion then says AutoCAD is not running.\n"
                          "  --              The rest is the folder, even when it begins with \"-\".\n"
                          "\n"
                          "AutoCAD.Version beside the program names the AutoCAD release to talk to.\n");
}
