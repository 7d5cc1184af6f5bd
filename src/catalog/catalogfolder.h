// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The web catalog's listing of a folder: every entry whose name fits a file pattern,
// ordinary files and folders alike, so that a folder named old.dwg is listed like a drawing. Any thread.
namespace catalog {

struct FolderEntries
{
    // The folder, one separator unless it ends in one, and the name as the file system spells it; in
    // order of name, letter case aside, as the Windows file system gives them.
    QStringList paths;
    // The system's description of an error that ended the listing; the entries found before it stay.
    QString errorText;
};

// `fileSpec` holds "*" (any run of characters) and "?" (one character) and is matched regardless of
// letter case, as Windows matches file patterns. Hidden entries are left out.
FolderEntries findMatchingEntries(const QString &folder, const QString &fileSpec);

} // namespace catalog
