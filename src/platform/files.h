#pragma once

#include <QString>
#include <QStringList>

// File-system questions the program asks in the terms of its Windows origins. Any thread.
namespace files {

// True for an ordinary file: not a folder, and not hidden (on this platform, a name starting with a dot).
bool fileExists(const QString &path);

// `path` itself when it exists; else a file in the same folder whose name differs only in letter case
// (the first in name order), so that Chair.dwi and chair.DWI serve a drawing whose side file is
// Chair.DWI; else empty. On a file system that ignores case this is just the existence test.
QString existingFileIgnoringCase(const QString &path);

// The file-name part of a path: after the last "/", or the platform's own separator.
QString fileNameOf(const QString &path);

// The file beside `path` that shares its name: the last four characters (".dwg") replaced by
// `extension`, the file name in lower case, the folder as it stands. /lib/Chair.DWG with ".bmp" gives
// /lib/chair.bmp.
QString lowerCaseSibling(const QString &path, QStringView extension);

// Sorts names in ascending order, letter case aside (as Windows file lists show them); names that
// differ in case alone keep a fixed order.
void sortByNameIgnoringCase(QStringList &names);

// Joins a folder and a file name with one native separator, or none when the folder ends in one.
QString joinPath(const QString &folder, const QString &name);

// Moves a file to another name, folder or volume, never replacing a file at the destination, even
// one that another program creates at the last moment (an atomic no-replace rename; across volumes a
// copy into a newly created file, then the source removed).
struct MoveResult
{
    enum class Status { Moved, DestinationExists, Failed };
    Status status = Status::Failed;
    QString errorText; // the system's words, when it failed
};
MoveResult moveFileNoReplace(const QString &from, const QString &to);

} // namespace files
