// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the main window showed of a folder: its drawings in the drawing list's order and its
// subfolders in name order.
struct RememberedFolder
{
    QStringList drawings;
    QStringList subfolders;
    friend bool operator==(const RememberedFolder &, const RememberedFolder &) = default;
};

// What folders on a file server held when they were last listed, kept in the user's cache folder, so
// that a window opening such a folder again shows its first page while the server is still listing it
// (an SFTP server hands out a hundred names a round trip), then the folder as that listing finds it.
// Only what the window shows is kept, never the side files: whatever reads or writes settings takes
// them from a listing of now. A folder is kept where its listing is slow to come, on a file server or
// slower than a local disk (platform/storagekind.h); a local folder lists faster than its memory
// reads, and one that turns out so is forgotten. At most kFolders folders, the least recently listed
// forgotten first. Each folder is a file of its own, written whole (a temporary file, then a rename)
// in a folder of the user's. Any thread; several processes share the folder.
class ListingMemory
{
public:
    enum class Kept { SlowFolders, EveryFolder };
    static constexpr int kFolders = 256;

    // "listings" in the user's cache folder (platform/cachefolder.h); empty when there is none.
    static QString defaultRoot();

    // `kept`: EveryFolder for tests, which list local folders.
    explicit ListingMemory(QString root, Kept kept = Kept::SlowFolders);

    const QString &root() const { return m_root; }

    // What `folder` (as the window names it) held when it was last noted; nothing when it was never
    // noted, was forgotten, or its file is not one this class wrote whole.
    std::optional<RememberedFolder> recall(const QString &folder) const;
    // Keeps `shown` for `folder` where it is worth remembering: its listing was slow (`listedSlowly`,
    // FolderListing::wasSlow) or it is on a file server; else forgets the folder. Asks the file system
    // what kind of storage the folder is on (a round trip on a share): not on the window's thread.
    void note(const QString &folder, const RememberedFolder &shown, bool listedSlowly) const;
    // Forgets every folder.
    void clear() const;

    // The file that keeps `folder`.
    QString filePathOf(const QString &folder) const;

private:
    bool isWorthRemembering(const QString &folder, bool listedSlowly) const;
    void forgetOldest() const;

    QString m_root;
    Kept m_kept;
};
