#pragma once

#include <QSet>
#include <QString>

#include <functional>

// Walks a folder, and on request its whole subtree, for drawings whose full path or whose block
// settings description contains the search text (the wildcard rules of the description search, letter
// case aside). A folder's own files come before its subfolders, depth first, each folder's entries in
// name order. Every file looked at is reported as a status text; each match is handed over the moment
// it is found; the caller's event loop runs after every file, and clearing the running flag ends the
// walk before the next file. A folder that cannot be listed is reported and skipped; a symbolic link
// never leads the walk into a folder it has already walked.
//
// Runs on the caller's thread (the search window's user-interface thread).
class DrawingSearch
{
public:
    struct Callbacks
    {
        std::function<QString()> searchString;                    // fetched at the start of every folder
        std::function<void(const QString &status)> setStatus;     // "Searching <path>", or a problem
        std::function<void(const QString &drawing)> addResult;    // the drawing's path, as Qt writes paths
        std::function<void()> processEvents;                      // let the event loop run once
        std::function<void(const QString &folder)> folderSkipped; // could not be listed
    };

    // `running` is the caller's flag; the walk reads it before every file.
    DrawingSearch(Callbacks callbacks, const bool &running);

    // Walks `root`. False, with the reason in the status text, when the search text is not a valid
    // pattern (nothing is walked then).
    bool ListFiles(const QString &root, bool includeSubfolders = false);

private:
    void ListFilesPriv(const QString &folder, bool includeSubfolders);

    Callbacks m_callbacks;
    const bool &m_running;
    QSet<QString> m_walked; // canonical paths of the folders walked
};
