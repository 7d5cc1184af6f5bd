// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/readerpool.h"
#include "platform/folderlisting.h"

#include <QLatin1StringView>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class DescriptionCache;

// Walks a folder, and on request its whole subtree, for drawings whose path below the folder (the
// names of the folders inside it and the file's own) or whose block settings description contains the
// search text (the wildcard rules of the description search, letter
// case aside). A folder's own files come before its subfolders, depth first, each folder's entries in
// name order. After every file looked at, the caller is told (processEvents) and can show which file
// that was (statusText); each match is handed over the moment it is found; clearing the running flag ends the
// walk before the next file. A folder that cannot be listed is reported and skipped, and so is a link
// to a folder met below the root (the root itself is followed): a link planted in a shared library
// never leads the walk out of it.
//
// Each folder is listed once, and nothing is asked of the file system about a file the search does not
// need. With a description cache, a side file whose stamp is unchanged is not read again; what the walk
// finds is the same either way.
//
// Runs on the caller's thread (the search window's job has one of its own, the command line its main
// thread), with a few readers that read ahead of it: a folder's side files and its subfolders'
// listings are asked for all at once, and taken in the walk's own order, so that on a share the waits
// for the server overlap. While a read keeps it waiting, the caller still hears from it (processEvents)
// every little while.
class DrawingSearch
{
public:
    struct Callbacks
    {
        std::function<QString()> searchString;                        // fetched at the start of every folder
        std::function<void(const QString &status)> setStatus;         // a problem: the pattern, a folder
        std::function<void(const QString &drawing)> addResult;        // the drawing's path, in Qt's form
        std::function<void(const DrawingSearch &walk)> processEvents; // a file looked at, or a wait
        std::function<void(const QString &folder, FolderSkip reason)> folderSkipped; // not walked
        // A drawing's side file that is there but is no ordinary file (a FIFO, a device), or that is
        // spelt more than one way: its description is not searched, and the drawing found by its path
        // alone. And a drawing whose name is no valid UTF-8, never opened (its path given with the
        // name's bytes shown, FolderListing::undecodable). `reason` in words ("it is not a regular file").
        std::function<void(const QString &sideFile, const QString &reason)> fileSkipped;
    };

    // `running` is the caller's flag; the walk reads it before every file. `cache` may be null.
    DrawingSearch(Callbacks callbacks, const std::atomic<bool> &running, DescriptionCache *cache = nullptr);

    // Walks `root`. False, with the reason in the status text, when the search text is not a valid
    // pattern (nothing is walked then).
    bool listFiles(const QString &root, bool includeSubfolders = false);

    // "Searching " and the file looked at last, in the platform's form; made only when asked.
    QString statusText() const;
    // How far the walk has come: the folders listed and the drawings looked at, and where it is.
    int foldersWalked() const { return m_foldersWalked; }
    int drawingsLookedAt() const { return m_drawingsLookedAt; }
    const QString &currentFolder() const { return m_currentFolder; }
    // Whether the walk read ahead (its root on a file server, or slow to list) or one file after the other.
    bool readsAhead() const { return m_readers.readsAhead(); }

private:
    // How long a wait for one read may keep the caller's events waiting.
    static constexpr int kPatienceMs = 50;

    QLatin1StringView stampedExtension() const;
    void walkFolder(const QString &folder, const FolderListing &listing, bool includeSubfolders);
    template <typename Result>
    Result await(QFuture<Result> future);

    Callbacks m_callbacks;
    const std::atomic<bool> &m_running;
    DescriptionCache *m_cache;
    QSet<QByteArray> m_walked;  // the identities of the folders walked
    qsizetype m_rootLength = 0; // of the root in Qt's form, with its separator
    QString m_currentFolder;
    QString m_currentName;
    int m_foldersWalked = 0;
    int m_drawingsLookedAt = 0;
    ReaderPool m_readers; // last: its readers stop before what they use goes
};
