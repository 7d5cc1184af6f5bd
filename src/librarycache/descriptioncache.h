// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folderlisting.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class SqliteStatement;
struct sqlite3;

// The descriptions of side files already read, in the form the search compares them (upper case), kept
// for one user in an SQLite database on the user's
// own disk (never in a library: SQLite is unsafe on network file systems, and drafters often cannot
// write to the library). An entry stands for its side file while the file's whole stamp (size,
// modification time, and what its owner cannot set: device, file number and change time) is the one the
// listing showed when it was read; any other side file is read again and its entry replaced. So a
// look-alike swapped in for a while, with forged sizes and times, leaves no entry that outlives it. A file read within
// two seconds of its last change is read again next time too (a change within the time stamp's resolution would go
// unseen). So a search with the cache finds exactly what one without it finds. Where the file system
// gives weak stamps (SSHFS: whole seconds, and no change time of its own), an entry is trusted for ten
// minutes after its reading: a copy that kept its times would otherwise stand for ever.
//
// The walk asks folder by folder: openFolder() loads the folder's entries in one query, and the
// entries read meanwhile are written in one transaction by the next openFolder() or by flush(). The
// folders are read in one read transaction, from the first openFolder() to the next write or flush():
// one snapshot and one lock for a walk, not one per folder. Entries written meanwhile by another
// process are then not seen before it ends, which costs only a side file read again.
// A database that is damaged, or is not ours, is set aside as "<file>.damaged" and a new one begun;
// one that fails while in use is not asked again in that run. It stays under its size limit by
// dropping the entries read longest ago. Several processes of one user share the file (write-ahead
// log; a busy database is waited for). One object per thread.
class DescriptionCache
{
public:
    static constexpr qint64 kDefaultLimitBytes = 64 * 1024 * 1024;

    // The database in `file`, created when missing; nothing when none can be had (the caller then reads
    // every side file).
    static std::unique_ptr<DescriptionCache> open(const QString &file, qint64 limitBytes = kDefaultLimitBytes);
    // The user's: descriptions.sqlite in the user cache folder.
    static QString defaultFile();
    // Removes a cache file; false when one stays.
    static bool removeFile(const QString &file);
    // Empties the cache in `file`, also while other instances have it open (where the file itself
    // cannot go, as on Windows); false when entries may stay.
    static bool clear(const QString &file);

    ~DescriptionCache();
    DescriptionCache(const DescriptionCache &) = delete;
    DescriptionCache &operator=(const DescriptionCache &) = delete;

    // The folder whose side files the next calls are about (Qt's form, without a trailing "/").
    void openFolder(const QString &folder);
    // The description kept for the side file `name` of the open folder, when it is still current.
    std::optional<QString> lookUp(const QString &name, FileStamp stamp) const;
    // Keeps a description just read (and put in upper case) from the side file `name` with the stamp it
    // was read at.
    void remember(const QString &name, FileStamp stamp, const QString &description);
    // Writes what was remembered, keeps the file under its limit, and ends the walk's read transaction.
    void flush();

    // Whether the database answers; false after a failure in use.
    bool isWorking() const { return m_working; }
    qint64 entryCount() const;

private:
    struct Entry
    {
        FileStamp stamp;
        qint64 readAtNs = 0;
        QString description;
    };
    struct Pending
    {
        QString folder;
        QString name;
        Entry entry;
    };

    DescriptionCache(sqlite3 *database, QString file, qint64 limitBytes);
    bool execute(const char *sql);
    void failed(const char *what);
    void writePending();
    void endReading();
    void keepUnderLimit();

    sqlite3 *m_database;
    std::unique_ptr<SqliteStatement> m_folderQuery;
    QString m_file;
    qint64 m_limitBytes;
    bool m_working = true;
    bool m_reading = false; // within the walk's read transaction
    QString m_folder;
    QHash<QString, Entry> m_folderEntries;
    std::vector<Pending> m_pending;
};
