// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

// File-system questions the program asks in the terms of its Windows origins. Any thread.
//
// Paths: inside the program a path is in Qt's form, "/" between its parts on every platform (C:/Lib/Door.dwg).
// Where a path leaves the program (to the host, onto the screen, into a file or a message) it takes the
// platform's own form (C:\Lib\Door.dwg), through nativePath; where one comes in from outside it is
// brought back with QDir::fromNativeSeparators.
namespace files {

// How the platform compares file names and paths: letter case aside on Windows.
#ifdef Q_OS_WIN
inline constexpr Qt::CaseSensitivity kNameCase = Qt::CaseInsensitive;
#else
inline constexpr Qt::CaseSensitivity kNameCase = Qt::CaseSensitive;
#endif

// A path in the platform's own form, with `separator` between its parts.
QString nativePath(const QString &path, QChar separator = QDir::separator());

// True for an ordinary file: not a folder, and not hidden (on this platform, a name starting with a dot).
bool fileExists(const QString &path);

// The names of the files in `path`'s folder that differ from its file name in letter case alone, the
// name itself among them when it is there, in name order: one listing of the folder, narrowed to names
// of that length.
QStringList caseSpellings(const QString &path);

// `path` itself when it exists; else a file in the same folder whose name differs only in letter case
// (the first in name order), so that Chair.dwi and chair.DWI serve a drawing whose side file is
// Chair.DWI; else empty. On a file system that ignores case this is just the existence test.
QString existingFileIgnoringCase(const QString &path);
// The same for a path known to be missing under its own spelling: only the other spellings.
QString otherCaseSpelling(const QString &path);

// Whether `path` is `folder` or lies below it, compared as the platform compares paths (letter case
// aside on Windows), both in Qt's form.
bool isBelow(const QString &path, const QString &folder);

// The file-name part of a path: after the last "/", or the platform's own separator (given, so that
// Windows' rules run in tests on any platform).
QString fileNameOf(const QString &path, QChar nativeSeparator = QDir::separator());

// The file beside `path` that shares its name: the last four characters (".dwg") replaced by
// `extension`, the file name in lower case, the folder as it stands. /lib/Chair.DWG with ".bmp" gives
// /lib/chair.bmp.
QString lowerCaseSibling(const QString &path, QStringView extension);

// Sorts names in ascending order, letter case aside (as Windows file lists show them); names that
// differ in case alone keep a fixed order.
void sortByNameIgnoringCase(QStringList &names);

// Joins a folder (in either form) and a file name with one "/", or none when the folder ends in a
// separator: the path in Qt's form. `nativeSeparator` as for fileNameOf.
QString joinPath(const QString &folder, const QString &name, QChar nativeSeparator = QDir::separator());

// Whether `path` is a symbolic link (on Windows a symbolic-link or junction reparse point) whose
// target, every link on the way resolved, lies outside `folder` (also resolved). What Tessarin copies
// from a file into a library (a preview, a description) is never read through such a link: a link a
// coworker planted would carry the user's private files into the shared folder.
bool linksOutside(const QString &path, const QString &folder);

// Whether `folder` can be shown or walked; else why not: "does not exist", "is not a folder" or
// "cannot be read" (its names cannot be listed).
Result<> checkFolder(const QString &folder);
// The nearest folder at or above `folder` that can be shown; empty when there is none (a drive gone).
QString nearestShowableFolder(const QString &folder);

// Moves a file to another name, folder or volume, never replacing a file at the destination, even
// one that another program creates at the last moment, and keeping its modification time: the
// system's no-replace rename; across volumes a copy into a newly created file, then the source
// removed. A file that cannot be moved whole (on Windows, one a program holds open) stays where it
// was, and nowhere else.
struct MoveResult
{
    enum class Status { Moved, DestinationExists, Failed };
    Status status = Status::Failed;
    QString errorText; // the system's words, when it failed
};
MoveResult moveFileNoReplace(const QString &from, const QString &to);

} // namespace files
