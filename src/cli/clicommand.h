// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

#include <optional>

class QFileInfo;

struct FolderListing;
enum class FolderSkip;
class QJsonObject;
class QTextStream;

// The options a subcommand was given, by name ("--json"), each with its values in order (none for a flag).
class CliOptions
{
public:
    void add(const QString &name, const QStringList &values = {})
    {
        m_given[name] += values;
        m_names << name;
    }
    bool has(const char *name) const { return m_names.contains(QLatin1String(name)); }
    // The value given last; empty when the option was not given.
    QString value(const char *name) const
    {
        return m_given.value(QLatin1String(name)).value(m_given.value(QLatin1String(name)).size() - 1);
    }
    QStringList values(const char *name) const { return m_given.value(QLatin1String(name)); }

private:
    QHash<QString, QStringList> m_given;
    QSet<QString> m_names;
};

// What every subcommand of tessarin-cli gets: its operands and options, and the two output streams.
struct CliContext
{
    QStringList arguments; // the operands: after the subcommand's words, without the options
    CliOptions options;
    QString usage; // the subcommand's words and arguments, as its help names them
    QTextStream &out;
    QTextStream &err;
    bool outIsTerminal = false; // library text is then shown with its control characters escaped
    bool errIsTerminal = false; // the same for the error stream
    char **argv = nullptr;      // the program's own arguments, to hand over as they came

    // Text from the library as it goes to `out`, and to `err` (see cli/terminaltext.h).
    QString shown(const QString &text) const;
    QString shownOnErr(const QString &text) const;
};

// Exit statuses shared by all subcommands.
enum CliExit : int { kExitSuccess = 0, kExitFailure = 1, kExitUsage = 2 };

// The subcommands, each with its words and arguments as the table in clicommands.cpp lists them.
// tessarin-cli-full defines them all; tessarin-cli those that need Qt's core alone, and the others as a
// hand-over to tessarin-cli-full (cli/fulltoolhandover.cpp).
int runSettingsShow(CliContext &context);
int runSettingsSet(CliContext &context);
int runProfileGet(CliContext &context);
int runProfileSet(CliContext &context);
int runPreview(CliContext &context);
int runInsert(CliContext &context);
int runInfo(CliContext &context);
int runSearch(CliContext &context);
int runCacheWarm(CliContext &context);
int runCacheClear(CliContext &context);
int runCatalog(CliContext &context);
int runPasswordHash(CliContext &context);
int runPolicies(CliContext &context);

// Writes "tessarin-cli: <message>" and a line end to the error stream, returns `status`. The message
// names library files: on a terminal its control characters are shown escaped.
int reportCliError(CliContext &context, const QString &message, int status);
// Writes "tessarin-cli: usage: " and the subcommand's usage; returns kExitUsage.
int reportUsage(CliContext &context);
// One object of a --json stream: compact, on one line of standard output, flushed.
void writeJsonLine(CliContext &context, const QJsonObject &object);
// A folder a walk left out: {"type":"skipped","folder":FOLDER,"reason":"it cannot be read"} with
// --json, else "tessarin-cli: skipped FOLDER: it cannot be read" on standard error.
void reportSkippedFolder(CliContext &context, bool json, const QString &folder, FolderSkip reason);
// Visits the folder at `root` and, with `subfolders`, every folder below it, each before those below
// it and each once however it is reached (`walked` holds the identities seen, across several roots).
// A folder that cannot be listed, and a link to a folder met below `root`, are left out and told to
// `skipped`.
using FolderVisit = std::function<void(const QString &folder, const FolderListing &listing)>;
using FolderSkipped = std::function<void(const QString &folder, FolderSkip reason)>;
void walkFolderTree(const QString &root, bool subfolders, QSet<QByteArray> &walked, const FolderVisit &visit,
                    const FolderSkipped &skipped);
// "1 drawing", "3 drawings": a count with the word that goes with it.
QString counted(qsizetype count, QStringView singular, QStringView plural);
// Says on the error stream why `drawing` is no drawing to work on, with the exit status that goes with
// it: a folder or not a ".dwg" name (usage, 2), missing (1); nothing when it is one.
std::optional<int> reportDrawingProblem(CliContext &context, const QString &drawing);
std::optional<int> reportDrawingProblem(CliContext &context, const QFileInfo &drawing);
// Whether `root` can be walked; else why not, naming it (it does not exist, is no folder, or cannot
// be read).
Result<> checkRootFolder(const QString &root);
