// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include "formats/profilefile.h"
#include "platform/folderlisting.h"
#include "settings/blocksettings.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

// A drawing's side file: Chair.dwg's is Chair.DWI beside it, or an existing file whose name differs
// from that only in letter case. Two such files at once (Chair.DWI and chair.dwi, on a volume that
// tells case apart) leave it unknown which is the drawing's own, so neither is: the side file is then
// one that cannot be read, saying so, and no command of either goes to the host. It is found once and read with its
// stamp, and what it held stays here: a write sets the keys it is given over exactly what was read, atomically, never
// with a program bit; a drawing without a side file gets one with the defaults first, here and nowhere else. A side
// file that is there but cannot be read is never taken for a missing one, and never written over. Every reader and
// writer of side files (the window, the command line, the search, the cache, the move) goes through this type. Touches
// only the one file; any thread, one object per use.
class SideFileIndex;

class SideFile
{
public:
    SideFile() = default;

    // Finds the drawing's side file and reads it. With `index`, a listing of the drawing's folder just
    // made, the other spellings are found there; without one, a listing of the folder narrowed to
    // names of the side file's length finds them.
    static SideFile read(const QString &drawingPath, const SideFileIndex *index = nullptr);
    // Reads again the side file found before; looks for it anew only when it is gone.
    SideFile reread() const;

    // The formed name: the drawing's path without its last four characters, then ".DWI".
    static QString formedPath(const QString &drawingPath);
    // Where the drawing's side file is, without reading it: an existing file of the formed name or of
    // one differing only in case, else the formed name.
    static QString pathOf(const QString &drawingPath);
    // The description a drawing's side file holds (cut like every read; empty when the key is missing);
    // nothing without a side file. Creates nothing.
    static std::optional<QString> storedDescription(const QString &drawingPath);
    // The same for a side file a folder listing has just shown as an ordinary file: read at once,
    // without asking the file system whether it is one; nothing when it cannot be read.
    static std::optional<QString> listedDescription(const QString &sideFilePath);

    const QString &drawing() const { return m_drawing; }
    // The side file found, or the formed name where one would be made.
    const QString &path() const { return m_path; }
    // Its settings as the program reads them (values cut to 254 characters, missing keys as their
    // defaults, a switch that is not a whole number as 0); nothing without a readable side file.
    const std::optional<BlockSettings> &settings() const { return m_settings; }
    // Why the side file that is there cannot be read ("not a regular file", the system's words); empty
    // when it was read or is missing.
    const QString &problem() const { return m_problem; }
    // Of what was read; invalid without a side file, and after a write until takeStamp().
    const FileStamp &stamp() const { return m_stamp; }
    void takeStamp() { m_stamp = fileStamp(m_path); }

    // Writes `keyValues` over what was read (so read it right before); a missing side file is made with
    // the defaults, then these. Other keys and sections survive; nothing is written when every key holds
    // its value already. Afterwards this holds what was written. Fails, with the reason, when the file
    // could not be written or was unreadable.
    Result<> write(const std::vector<std::pair<QString, QString>> &keyValues);
    Result<> write(const BlockSettings &settings);

private:
    // Reads the file at `path`; false when nothing is there (any more).
    bool readAt(const QString &path);

    QString m_drawing;
    QString m_path;
    std::optional<BlockSettings> m_settings;
    QString m_problem;
    bool m_spelledTwice = false; // a reread looks again for the spellings
    ProfileDocument m_document;  // what it held (empty without one): what a write changes
    FileStamp m_stamp;
};

// What the drafter is told of a drawing whose side file is spelt more than one way.
QString spelledTwiceProblem(const QString &drawingPath, const QStringList &spellings);

// The side files of one folder, listed once, so that a walk or a catalog run over a large folder finds
// each drawing's side file, whatever the case of its name, without asking the file system per drawing.
// Finds what SideFile::pathOf finds for an existing file: the formed name, else its lower-case
// spelling, else the first other spelling in name order.
class SideFileIndex
{
public:
    SideFileIndex() = default;
    // Lists `folder`.
    explicit SideFileIndex(const QString &folder);
    // From the folder's file names already listed, in name order.
    SideFileIndex(const QString &folder, const QStringList &fileNames);
    // From the folder's listing.
    SideFileIndex(const QString &folder, const std::vector<FolderEntry> &files);

    // The folder part of a drawing's path, as the index compares it: up to and with the last separator.
    static QString folderOf(const QString &drawingPath);
    const QString &folder() const { return m_folder; }

    // The side file of a drawing in this folder, or empty text when it has none or more than one.
    QString sideFileOf(const QString &drawingPath) const;
    // The same by names alone: the name of the side file of the drawing named `drawingName`.
    QString sideFileNameOf(QStringView drawingName) const;
    // Every spelling of the side file of the drawing named `drawingName`, in name order: one for
    // nearly every drawing, none without a side file, two or more for one that cannot be told.
    QStringList spellingsOf(QStringView drawingName) const;

private:
    void add(const QString &name);

    QString m_folder;
    // Each side file's name in lower case, with its first spelling in name order: almost always its only one.
    QHash<QString, QString> m_firstByLowerName;
    // The names spelt more than one way, by their name in lower case: every spelling, in name order.
    QHash<QString, QStringList> m_sharedSpellings;
};
