// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/profilefile.h"
#include "platform/folderlisting.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class WildcardPattern;

// The block settings of one drawing, kept in a profile file beside it (Chair.dwg -> Chair.DWI),
// section "Block Settings"; each field has its key there (description under "Description").
struct BlockSettings
{
    QString description;                       // free text, one line; defaults to the drawing's file name
    qint16 scale = 0;                          // "Use Dimscale": 1 ticked, 0 not
    qint16 explode = 0;                        // "Explode on Insert"
    QString layer;                             // target layer, may be empty
    QString color = QStringLiteral("7 White"); // a colour entry of the panel, or what was typed
    QString command;                           // command run instead of inserting, may be empty
    qint16 xrefAttach = 0;                     // "Xref Drawing"

    // What a drawing without a side file has: its file name as the description, the rest as above.
    static BlockSettings defaultsFor(const QString &drawingPath);

    friend bool operator==(const BlockSettings &, const BlockSettings &) = default;
};

// The side file's section, and its seven keys in the order a created file holds them.
inline constexpr QStringView kBlockSettingsSection = u"Block Settings";
inline constexpr std::array<QStringView, 7> kBlockSettingsKeys = {
    u"Description", u"Scale", u"Explode", u"Layer", u"Color", u"Command", u"XrefAttach",
};

// The seven keys with the values a record writes for them, in file order.
std::vector<std::pair<QString, QString>> blockSettingsKeyValues(const BlockSettings &settings);

// Functions over the side files. They touch only the files named; any thread.

// The formed name: the drawing's path without its last four characters, then ".DWI".
QString formedBlockSettingsPath(const QString &drawingPath);

// The side file of a drawing: the formed name, or an existing file whose name differs from it only in
// letter case (on a file system that tells case apart), else the formed name.
QString blockSettingsPath(const QString &drawingPath);

// The side files of one folder, listed once, so that a walk or a catalog run over a large folder finds
// each drawing's side file, whatever the case of its name, without asking the file system per drawing.
// Finds what blockSettingsPath finds for an existing file: the formed name, else its lower-case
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

    // The side file of a drawing in this folder, or empty text when it has none.
    QString sideFileOf(const QString &drawingPath) const;
    // The same by names alone: the name of the side file of the drawing named `drawingName`.
    QString sideFileNameOf(QStringView drawingName) const;

private:
    void add(const QString &name);

    QString m_folder;
    // Each side file's name in lower case, with its first spelling in name order: almost always its only one.
    QHash<QString, QString> m_firstByLowerName;
    // Every spelling of the names spelt more than one way, among which the formed name or the lower-case
    // one comes first.
    QSet<QString> m_sharedSpellings;
};

// The settings in a drawing's side file as the program reads them (values cut to 254 characters,
// missing keys as their defaults, a switch that is not a whole number as 0); nothing when there is no
// side file, and when the side file cannot be read (see readStoredBlockSettings). Creates nothing.
std::optional<BlockSettings> loadBlockSettings(const QString &drawingPath);

// What a drawing's side file holds: its settings; nothing, when there is no side file; or why a side
// file that is there cannot be read ("not a regular file" for a FIFO, a device or a folder at its
// place, or the system's words), which is never taken for a missing one: its settings are not the
// defaults. With it, where the side file is and what it held, so that whatever is done next with the
// drawing's settings neither looks for nor reads the file again.
struct StoredBlockSettings
{
    std::optional<BlockSettings> settings;
    QString problem;          // empty unless the side file is there and cannot be read
    QString sideFile;         // the side file found, or the formed name where one would be made
    ProfileDocument document; // what it held (empty without one): what a write changes
    FileStamp stamp;          // of what was read; invalid without a side file
};
// Finds the drawing's side file and reads it: one open when it has the formed name.
StoredBlockSettings readStoredBlockSettings(const QString &drawingPath);
// Reads the side file found before for the same drawing; looks for it again only when it is gone.
StoredBlockSettings rereadStoredBlockSettings(const QString &drawingPath, const QString &sideFile);

// Writes `keyValues` into the side file `stored` was read from, on top of what it held then (so read
// it right before), creating it when there was none; other keys and sections survive, and nothing is
// written when every key holds its value already. `stored` then holds what was written. False, with
// the reason in `error`, when the file could not be written or was unreadable.
bool writeStoredBlockSettings(StoredBlockSettings &stored, const std::vector<std::pair<QString, QString>> &keyValues,
                              QString *error = nullptr);
// All seven keys, read and written at once: for a caller that has read nothing.
bool writeBlockSettings(const QString &drawingPath, const BlockSettings &settings, QString *error = nullptr);
// Writes an edit into the side file just read into `stored`; nothing when it was saved, else why not in
// words for the drafter. Checks no rule: blockSettingsRefusal does.
std::optional<QString> saveEditedBlockSettings(const QString &drawingPath, StoredBlockSettings &stored,
                                               const BlockSettings &edited);
// Why an edit could never be saved: the drawing is gone, or a value the edit changed from `asRead`
// cannot go into the side file or AutoCAD would refuse it (settingsrules::refusal); nothing when it can
// be. A value left as it was read stays, whatever it holds: an edit of the description does not fail
// on a colour another tool wrote.
std::optional<QString> blockSettingsRefusal(const QString &drawingPath, const BlockSettings &edited,
                                            const BlockSettings &asRead);

// The words for a drawing moved, renamed or deleted (by another seat) since it was shown.
QString drawingGoneMessage(const QString &drawingPath);

// The description in a side file already found (cut like every read, empty when the key is missing);
// nothing when the file is gone.
std::optional<QString> readDescriptionFile(const QString &sideFilePath);
// The same for a side file a folder listing has just shown as an ordinary file: read at once, without
// asking the file system whether it is one.
std::optional<QString> readListedDescriptionFile(const QString &sideFilePath);

// The description alone; empty text when the side file or the key is missing. Creates nothing.
QString readDescription(const QString &drawingPath);

// The pattern a search text stands for: the text in upper case between two stars.
WildcardPattern descriptionPattern(const QString &searchText);

// Whether the drawing's description, in upper case, fits `pattern`; false without a side file.
bool descriptionMatches(const QString &drawingPath, const WildcardPattern &pattern);
bool descriptionMatches(const QString &drawingPath, const QString &searchText);

// The one program-wide record of the settings last read, with the side file they came from. The
// application owns one; it is used on the user-interface thread.
class CurrentBlockSettings
{
public:
    // Makes the drawing's settings current: read from its side file, which is created with the
    // defaults when it is missing, and read again only when it changed since this record read it. A
    // side file that is there but cannot be read leaves the defaults current with problem() saying
    // why; nothing is created then.
    const BlockSettings &readOrCreate(const QString &drawingPath);

    const BlockSettings &value() const { return m_value; }
    // Why the last drawing's side file could not be read; empty when it was read or made.
    const QString &problem() const { return m_stored.problem; }
    // Where the settings came from, and its stamp then.
    const StoredBlockSettings &stored() const { return m_stored; }

private:
    QString m_drawing;
    BlockSettings m_value;
    StoredBlockSettings m_stored;
};
