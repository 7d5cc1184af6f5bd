// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommands.h"

#include <QHash>

#include <algorithm>

namespace {

// Every subcommand, in the order the help lists them. The help text, the usage a subcommand reports
// and the dispatch all come from here.
const CliCommand kCommands[] = {
    {"settings show",
     "DRAWING...",
     {{"--json"}},
     "Print the block settings of each drawing without creating anything: a line\n"
     "\"[DRAWING]\", then the seven keys in file order as \"Key=Value\" lines\n"
     "(Description, Scale, Explode, Layer, Color, Command, XrefAttach), and an empty\n"
     "line between drawings. A drawing without a side file shows the defaults;\n"
     "one whose side file is there but cannot be read (a FIFO, a device, no\n"
     "permission) is named on standard error instead, and the exit status is 1.\n"
     "--json: a line per drawing, {\"type\":\"settings\",\"drawing\":PATH,\n"
     "\"sideFile\":BOOL, the seven keys}, Scale, Explode and XrefAttach as numbers.",
     runSettingsShow},
    {"settings set",
     "TARGET... KEY VALUE",
     {{"--subfolders"}, {"--match", "PATTERN"}, {"--dry-run"}, {"--json"}},
     "Write one block setting into the side file of each drawing, creating the file\n"
     "with the defaults first when it is missing. A TARGET is a drawing, or a folder\n"
     "standing for its drawings (with --subfolders, those below it too) whose names\n"
     "fit PATTERN (the search's wildcards, letter case aside). KEY is one of the\n"
     "seven keys (any case). Scale, Explode and XrefAttach take 0 or 1; setting\n"
     "Explode or XrefAttach to 1 writes 0 to the other, as the settings panel does.\n"
     "A drawing that already holds the value is left alone. --dry-run writes\n"
     "nothing and prints a line for each drawing that would change. A drawing that\n"
     "cannot be written is reported and the others go on; exit status 1 then.\n"
     "For more than one drawing, a count goes to standard error. --json: a line per\n"
     "drawing, {\"type\":\"drawing\",\"path\":PATH,\"changes\":BOOL,\"written\":BOOL,\n"
     "\"was\":TEXT (when it had a side file)}, the skipped lines as search gives\n"
     "them, then {\"type\":\"summary\",\"dryRun\":BOOL,\"changed\":N,\"unchanged\":N,\n"
     "\"failed\":N,\"skipped\":N}.",
     runSettingsSet},
    {"profile get",
     "FILE SECTION KEY",
     {{"--default", "TEXT"}, {"--size", "N"}},
     "Print a value of a profile (INI) file and a line end, read by the Windows\n"
     "profile rules: a missing file, section or key gives TEXT (default empty);\n"
     "the value is cut to N-1 characters (N defaults to 255).",
     runProfileGet},
    {"profile set",
     "FILE SECTION KEY VALUE",
     {},
     "Write a value into a profile file, creating the file and section if needed.",
     runProfileSet},
    {"preview",
     "DRAWING...",
     {},
     "Extract each drawing's preview into a bitmap beside it (Chair.dwg gives\n"
     "chair.bmp), as the web catalog does. One tab-separated line a drawing:\n"
     "\"DRAWING true BITMAP\", or \"DRAWING false CODE 0xCODE TEXT\" with the error\n"
     "code in decimal and hex. Exit status 1 when any drawing failed.",
     runPreview},
    {"insert",
     "DRAWING",
     {{"--host-version", "V"}},
     "Have the running host insert the drawing with its block settings (creating\n"
     "its side file with the defaults when missing), as a double-click does. The\n"
     "host version comes from AutoCAD.Version beside this program unless given.\n"
     "Exit status 0 when the host's routine confirmed the insertion; 1 when the\n"
     "host is not running, has no drawing open, or did not confirm.",
     runInsert},
    {"info",
     "",
     {{"--host-version", "V"}, {"--json"}},
     "Send the host routine's information command; exit status 0 when the routine\n"
     "answered. --json: {\"type\":\"summary\",\"answered\":BOOL,\"outcome\":O}, O one\n"
     "of answered, routine-not-loaded, not-answered, not-sent, no-host.",
     runInfo},
    {"search",
     "ROOT TEXT",
     {{"--subfolders"}, {"--no-cache"}, {"--json"}, {"--quiet"}},
     "Print the full path of every drawing in ROOT (and, with --subfolders, below\n"
     "it) whose path below ROOT (the folders in it and its own name) or description\n"
     "contains TEXT, letter case aside; \"?\", \"*\",\n"
     "\"#\" and [lists] are wildcards. One path a line, a folder's own drawings\n"
     "before its subfolders; the count goes to standard error. Descriptions come\n"
     "from the library cache where their side files are unchanged (--no-cache,\n"
     "or Enabled=false in section Cache of the user's Tessarin.ini, reads them all).\n"
     "--json: a line per match, {\"type\":\"drawing\",\"path\":PATH}, per folder left\n"
     "out (it could not be read, or is a link to a folder), {\"type\":\"skipped\",\n"
     "\"folder\":PATH,\"reason\":TEXT}, per side file that is no ordinary file or is\n"
     "spelt two ways (its drawing is found by its path alone) and per drawing whose\n"
     "name is no valid UTF-8 (never opened) {\"type\":\"skipped\",\"file\":PATH,\n"
     "\"reason\":TEXT}, and last {\"type\":\"summary\",\"found\":N,\"skipped\":N,\n"
     "\"reads\":\"ahead\"|\"in order\"}: ahead where ROOT is on a file server (or slow to\n"
     "list), many files at once; in order on a local disk. Exit status 1 when a\n"
     "folder could not be read (no permission, or a path longer than the system\n"
     "allows): its drawings were not searched.",
     runSearch},
    {"cache warm",
     "ROOT",
     {{"--descriptions-only"}, {"--json"}, {"--quiet"}},
     "Fill the user's library cache for the tree at ROOT: every side file's\n"
     "description and every drawing's preview thumbnail, so that the next search\n"
     "and the next look at a folder need not read them (a login script can run\n"
     "it). Exit status 1 when a folder could not be read. --json: the skipped\n"
     "lines as search gives them, then {\"type\":\"summary\",\"folders\":N,\n"
     "\"drawings\":N,\"descriptionsRead\":N,\"previewsRead\":N,\"skipped\":N}.",
     runCacheWarm},
    {"cache clear",
     "",
     {},
     "Empty the user's library cache: the descriptions and Tessarin's thumbnails.",
     runCacheClear},
    {"catalog",
     "FOLDER",
     {{"--title", "TEXT"}, {"--idrop"}, {"--only", "NAME..."}, {"--subfolders"}, {"--json"}, {"--quiet"}},
     "Write the folder's web catalog as the Create Web Catalog dialog does: the\n"
     "page idrop.htm, a bitmap per drawing and, with --idrop, an i-drop package\n"
     "file per drawing, all in FOLDER. Every drawing is in it unless --only names\n"
     "some (file names, letter case aside). TEXT is the page title (default: the\n"
     "folder as given). One line a drawing on standard error; the page's path on\n"
     "standard output. Exit status 1 when a file could not be written or a named\n"
     "drawing is not in the folder. --json: a line per drawing, {\"type\":\"drawing\",\n"
     "\"path\":PATH,\"picture\":BOOL} (with \"problem\":TEXT without a picture), per\n"
     "file not written {\"type\":\"unwritten\",\"file\":PATH}, and last\n"
     "{\"type\":\"summary\",\"page\":PATH or null,\"drawings\":N,\"unwritten\":N}.\n"
     "--subfolders (not with --only): a catalog in every folder of the tree that\n"
     "holds drawings, each titled with its folder, and idropindex.htm in FOLDER\n"
     "linking them (titled TEXT); its path goes to standard output. --json then\n"
     "gives {\"type\":\"folder\",\"page\":PATH or null,\"drawings\":N} after each\n"
     "folder's lines, the skipped lines as search gives them, and last\n"
     "{\"type\":\"summary\",\"index\":PATH or null,\"folders\":N,\"drawings\":N,\n"
     "\"unwritten\":N,\"skipped\":N}.",
     runCatalog},
    {"password hash",
     "",
     {},
     "Read a password from standard input and print its stored form (a salted\n"
     "Argon2id hash; the password in upper case, as the lock compares). On a\n"
     "terminal it is asked for twice and not shown. An empty password, or two that\n"
     "differ, print nothing and give exit status 2. Put the line into Tessarin.ini\n"
     "beside the program, section Installation, key InitialPassword: it becomes the\n"
     "password file when that file is missing.",
     runPasswordHash},
    {"policies",
     "",
     {{"--json"}},
     "Print what the CAD manager's policies fix for this seat, a line each:\n"
     "\"NAME=VALUE  (fixed by SOURCE)\" or \"NAME  (not set: the seat's own)\". On\n"
     "Windows from HKEY_LOCAL_MACHINE, then HKEY_CURRENT_USER, Software\\Policies\\\n"
     "Tessarin (the administrative template sets them); elsewhere from\n"
     "Tessarin/Policies.ini, section Policies, in $XDG_CONFIG_DIRS (/etc/xdg).\n"
     "LibraryFolder: the folder the window opens first. HostVersion: the AutoCAD\n"
     "release (over AutoCAD.Version). BlockCommands: 0, no block's Lisp command\n"
     "runs. CacheFolder: where the description cache and the thumbnails live.\n"
     "--json: a line per policy, {\"type\":\"policy\",\"name\":NAME,\"value\":TEXT,\n"
     "\"source\":TEXT} (value and source only where one is set).",
     runPolicies},
};

constexpr auto kIntro = R"(Usage: tessarin-cli COMMAND [ARGUMENTS]

Library maintenance for Tessarin, for scripts and nightly jobs. With --json, a
command prints one JSON object a line on standard output instead of its text;
messages about what went wrong stay on standard error. On a terminal, search
--subfolders, cache warm and catalog show how far they have come on one line of
standard error, rewritten in place (elsewhere catalog writes a line a drawing);
--quiet leaves all of it out.

A walk through subfolders follows the folder it is given, but no link to a
folder met below it (as grep -r): in a shared library such a link could lead
anywhere. Each one is named as skipped, and none makes the exit status 1.

)";

constexpr auto kOutro = R"(
Options:
  -h, --help      Show this text; after a command, that command's help.
  -v, --version   Show the version.
  --              Ends the options: what follows is never taken for one.

Exit status: 0 on success, 1 when a drawing or file could not be read or written,
2 for bad usage.
)";

} // namespace

QString CliCommand::usage() const
{
    QStringList parts{QString::fromLatin1(words)};
    if (*operands)
        parts << QString::fromLatin1(operands);
    for (const CliOption &option : options) {
        parts << (option.value ? QStringLiteral("[%1 %2]").arg(QLatin1String(option.name), QLatin1String(option.value))
                               : QStringLiteral("[%1]").arg(QLatin1String(option.name)));
    }
    return parts.join(u' ');
}

QString CliCommand::helpText() const
{
    QString text = QStringLiteral("Usage: tessarin-cli ") + usage() + QStringLiteral("\n\n");
    for (const QString &line : QString::fromLatin1(help).split(u'\n'))
        text += QStringLiteral("  ") + line + u'\n';
    return text;
}

std::optional<QString> CliCommand::parse(const QStringList &given, CliContext &context) const
{
    const auto isOption = [](const QString &word) { return word.startsWith(u"--") && word != u"--"; };
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString &word = given[i];
        if (word == u"--") {
            context.arguments += given.mid(i + 1);
            break;
        }
        if (!isOption(word)) {
            context.arguments << word;
            continue;
        }
        const auto declared = std::find_if(options.begin(), options.end(), [&word](const CliOption &option) {
            return word == QLatin1String(option.name);
        });
        if (declared == options.end())
            // Often a value that begins with "--" (a description "--spare--"): -- before it says so.
            return QStringLiteral("unknown option \"%1\"; see tessarin-cli %2 --help, or put -- before a value "
                                  "that begins with \"--\"")
                .arg(word, QLatin1String(words));
        if (!declared->value) {
            context.options.add(word);
        } else if (QLatin1String(declared->value).endsWith(QLatin1String("..."))) {
            QStringList values;
            while (i + 1 < given.size() && !isOption(given[i + 1]) && given[i + 1] != u"--")
                values << given[++i];
            if (values.isEmpty())
                return QStringLiteral("%1 needs at least one %2").arg(word, QLatin1String(declared->value).chopped(3));
            context.options.add(word, values);
        } else {
            if (i + 1 >= given.size())
                return QStringLiteral("%1 needs a value").arg(word);
            context.options.add(word, {given[++i]});
        }
    }
    return std::nullopt;
}

QString cliHelpText()
{
    QString text = QString::fromLatin1(kIntro) + QStringLiteral("Commands:\n");
    for (const CliCommand &command : kCommands) {
        text += QStringLiteral("  ") + command.usage() + u'\n';
        for (const QString &line : QString::fromLatin1(command.help).split(u'\n'))
            text += QStringLiteral("      ") + line + u'\n';
    }
    return text + QString::fromLatin1(kOutro);
}

QString cliShortUsage()
{
    QString text = QStringLiteral("Usage: tessarin-cli COMMAND [ARGUMENTS]\n\nCommands:");
    for (const CliCommand &command : kCommands)
        text += QStringLiteral("\n  ") + QString::fromLatin1(command.words);
    return text + QStringLiteral("\n\ntessarin-cli --help tells all of them; tessarin-cli COMMAND --help tells one.\n");
}

QString cliGroupHelpText(const QString &word)
{
    QString text;
    for (const CliCommand &command : kCommands) {
        if (QString::fromLatin1(command.words).split(u' ').first() == word)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + command.helpText();
    }
    return text;
}

bool asksForHelp(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        if (argument == u"--")
            return false;
        if (argument == u"-h" || argument == u"--help")
            return true;
    }
    return false;
}

const CliCommand *takeCliCommand(QStringList &arguments, QString &problem)
{
    QStringList verbs;
    for (const CliCommand &command : kCommands) {
        const QStringList words = QString::fromLatin1(command.words).split(u' ');
        if (arguments.value(0) != words.first())
            continue;
        if (arguments.mid(0, words.size()) == words) {
            arguments.remove(0, words.size());
            return &command;
        }
        verbs << words.value(1);
    }
    problem = verbs.isEmpty()
        ? QStringLiteral("unknown command \"%1\"; see tessarin-cli --help").arg(arguments.value(0))
        : QStringLiteral("%1 takes %2").arg(arguments.value(0), verbs.join(QStringLiteral(" or ")));
    return nullptr;
}
