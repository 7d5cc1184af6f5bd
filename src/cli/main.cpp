// SPDX-License-Identifier: GPL-3.0-or-later
#include "clicommand.h"
#include "terminaltext.h"

#include "platform/programidentity.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr auto kHelp = R"(Usage: tessarin-cli COMMAND [ARGUMENTS]

Library maintenance for Tessarin, for scripts and nightly jobs.

Commands:
  settings show DRAWING...
      Print the block settings of each drawing without creating anything: a line
      "[DRAWING]", then the seven keys in file order as "Key=Value" lines
      (Description, Scale, Explode, Layer, Color, Command, XrefAttach), and an empty
      line between drawings. A drawing without a side file shows the defaults.
  settings set DRAWING KEY VALUE
      Write one block setting into the drawing's side file, creating the file with
      the defaults first when it is missing. KEY is one of the seven keys (any case).
      Scale, Explode and XrefAttach take 0 or 1; setting Explode or XrefAttach to 1
      writes 0 to the other, as the settings panel does.
  profile get FILE SECTION KEY [--default TEXT] [--size N]
      Print a value of a profile (INI) file and a line end, read by the Windows
      profile rules: a missing file, section or key gives TEXT (default empty);
      the value is cut to N-1 characters (N defaults to 255).
  profile set FILE SECTION KEY VALUE
      Write a value into a profile file, creating the file and section if needed.
  preview DRAWING...
      Extract each drawing's preview into a bitmap beside it (Chair.dwg gives
      chair.bmp), as the web catalog does. One tab-separated line a drawing:
      "DRAWING true BITMAP", or "DRAWING false CODE 0xCODE TEXT" with the error
      code in decimal and hex. Exit status 1 when any drawing failed.
  insert DRAWING [--host-version V]
      Have the running host insert the drawing with its block settings (creating
      its side file with the defaults when missing), as a double-click does. The
      host version comes from AutoCAD.Version beside this program unless given.
      Exit status 0 when the host's routine confirmed the insertion; 1 when the
      host is not running, has no drawing open, or did not confirm.
  info [--host-version V]
      Send the host routine's information command.
  search ROOT TEXT [--subfolders] [--no-cache]
      Print the full path of every drawing in ROOT (and, with --subfolders, below
      it) whose path or description contains TEXT, letter case aside; "?", "*",
      "#" and [lists] are wildcards. One path a line, a folder's own drawings
      before its subfolders; the count goes to standard error. Descriptions come
      from the library cache where their side files are unchanged (--no-cache,
      or Enabled=false in section Cache of the user's Tessarin.ini, reads them all).
  cache warm ROOT [--descriptions-only]
      Fill the user's library cache for the tree at ROOT: every side file's
      description and every drawing's preview thumbnail, so that the next search
      and the next look at a folder need not read them (a login script can run
      it). Exit status 1 when a folder could not be read.
  cache clear
      Empty the user's library cache: the descriptions and Tessarin's thumbnails.
  catalog FOLDER [--title TEXT] [--idrop] [--only NAME...]
      Write the folder's web catalog as the Create Web Catalog dialog does: the
      page idrop.htm, a bitmap per drawing and, with --idrop, an i-drop package
      file per drawing, all in FOLDER. Every drawing is in it unless --only names
      some (file names, letter case aside). TEXT is the page title (default: the
      folder as given). One line a drawing on standard error; the page's path on
      standard output. Exit status 1 when a file could not be written or a named
      drawing is not in the folder.
  password hash
      Read a password from standard input and print its stored form (a salted
      Argon2id hash; the password in upper case, as the lock compares). Put the
      line into Tessarin.ini beside the program, section Installation, key
      InitialPassword: it becomes the password file when that file is missing.

Options:
  -h, --help      Show this text.
  -v, --version   Show the version.

Exit status: 0 on success, 1 when a drawing or file could not be read or written,
2 for bad usage.
)";

} // namespace

QString CliContext::shown(const QString &text) const
{
    return outIsTerminal ? escapedForTerminal(text) : text;
}

int reportCliError(CliContext &context, const QString &message, int status)
{
    context.err << "tessarin-cli: " << message << Qt::endl;
    return status;
}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tessarin-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSARIN_VERSION));

    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    CliContext context{{}, out, err, standardOutputIsTerminal()};

    if (arguments.isEmpty()) {
        err << kHelp;
        return kExitUsage;
    }
    const QString command = arguments.takeFirst();
    context.arguments = arguments;
    if (command == u"-h" || command == u"--help" || command == u"help") {
        out << kHelp;
        return kExitSuccess;
    }
    if (command == u"-v" || command == u"--version") {
        out << versionText(u"tessarin-cli");
        return kExitSuccess;
    }
    if (command == u"settings")
        return runSettingsCommand(context);
    if (command == u"profile")
        return runProfileCommand(context);
    if (command == u"preview")
        return runPreviewCommand(context);
    if (command == u"insert")
        return runInsertCommand(context);
    if (command == u"info")
        return runInfoCommand(context);
    if (command == u"password")
        return runPasswordCommand(context);
    if (command == u"cache")
        return runCacheCommand(context);
    if (command == u"search")
        return runSearchCommand(context);
    if (command == u"catalog")
        return runCatalogCommand(context);
    return reportCliError(context, QStringLiteral("unknown command \"%1\"; see tessarin-cli --help").arg(command),
                          kExitUsage);
}
