// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class QFile;
class ReaderPool;
struct stat;

// A file's size and last modification, and what its owner cannot set: which file it is (device and
// file number: on Linux st_dev and st_ino, on Windows the volume's serial number and the file ID) and
// when it last changed in any way (st_ctime; Windows' ChangeTime), which moves with every write,
// rename or change of times. Two stamps that are equal and valid stand for the same content as long as
// nobody writes within the stamp's resolution: a look-alike file given the same size and modification
// time is another file, or a file changed since.
struct FileStamp
{
    qint64 size = -1;
    qint64 modifiedNs = 0; // since 1970, UTC
    quint64 device = 0;
    quint64 fileId = 0;
    qint64 changedNs = 0; // since 1970, UTC

    bool isValid() const { return size >= 0; }
    // Whether the stamp holds nothing its owner cannot set: the change time the modification time
    // itself, in whole seconds, as SSHFS and other user-space file systems give it. A file copied in
    // with its times kept (cp -p, rsync, unzip) then stamps as the file it replaced did.
    bool isWeak() const { return changedNs == modifiedNs && modifiedNs % 1'000'000'000 == 0; }
    // Device, file number and change time in one text ("2049:1311:1700000000123456789").
    QByteArray identity() const;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// One folder as a single listing of it gives it, without asking the file system about each entry:
// its files and its folders, each in name order (as QDir::Name sorts), hidden ones left out (a name
// starting with a dot; on Windows also the hidden and system attributes), symbolic links to files as
// the files they point to (broken ones, devices and pipes left out). Links to folders (on Windows
// symbolic links and junctions) are listed apart: a walk does not follow them, as `grep -r` does not,
// so that a link planted in a shared library never leads it out of the library. Where the platform's
// listing carries them (on Windows), each file comes with its stamp. Any thread.
struct FolderEntry
{
    QString name;
    FileStamp stamp;     // invalid where the listing does not tell it
    bool linked = false; // a symbolic link (a reparse point), not the file itself
};

struct FolderListing
{
    bool readable = false;
    QString errorText; // the system's words when it is not
    // Not readable because its path is longer than the system takes (Linux's 4 096 bytes): there, but
    // out of reach by its path, with everything below it.
    bool pathTooLong = false;
    // Tells the folder apart from every other, however it was reached (through a link, another
    // spelling): the same folder always gives the same identity.
    QByteArray identity;
    std::vector<FolderEntry> files;
    std::vector<FolderEntry> folders;
    std::vector<FolderEntry> linkedFolders; // links to folders, never walked into
    // Neither files nor folders: FIFOs, devices, sockets, broken links (where a side file is expected,
    // one of these is named, never taken for a missing file). In name order.
    QStringList others;
    // Names that are no valid UTF-8, as their bytes, in byte order: a path made of their text would
    // name another file (the bytes that do not decode become U+FFFD, which a file of that name really
    // holds), so nothing of ours opens them. A walk names each one it would have looked at.
    QList<QByteArray> undecodable;
    // How long the listing took.
    double listingMs = 0;

    // Whether it took far longer than a local disk's would (platform/storagekind.h).
    bool wasSlow() const;
    // The stamp the listing gave the file `name`; invalid when it gave none.
    FileStamp stampOf(const QString &name) const;
};

// A name's bytes for a message: valid UTF-8 as it is, every other byte as \xHH.
QString printableName(QByteArrayView bytes);
// "its name is not valid UTF-8, so Tessarin cannot open it by name".
QString undecodableNameText();

// Why a walk left a folder out.
enum class FolderSkip { Unreadable, PathTooLong, Linked };
// "it cannot be read", "its path is longer than the system allows", "it is a link to a folder".
QString folderSkipText(FolderSkip reason);
// Why the walk leaves out a folder whose listing is not readable.
inline FolderSkip unreadableSkip(const FolderListing &listing)
{
    return listing.pathTooLong ? FolderSkip::PathTooLong : FolderSkip::Unreadable;
}

// The files whose names end in `stampedExtension` (".dwi", letter case aside) get their stamps even
// where the listing does not carry them, asked of the folder already open; with `readers`, many at once
// (never pass them from one of their own readers).
FolderListing listFolder(const QString &folder, QLatin1StringView stampedExtension = {}, ReaderPool *readers = nullptr);

// The listing of a walk's root, and how the walk is to read: `readers` read ahead where the root is on
// a file server or its listing was slow (platform/storagekind.h), and one thing after the other where
// reads are quick; or as TESSARIN_READ_AHEAD says (platform/storagekind.h).
FolderListing listWalkRoot(const QString &root, QLatin1StringView stampedExtension, ReaderPool &readers);

// The listings of a folder's subfolders (`listing` lists `folder`), in its order, read ahead by
// `readers` a few at a time: never more than kAhead under way or waiting to be taken, so that a folder
// of thousands of subfolders holds a few listings in memory, not thousands. On a share the waits for
// the server still overlap. Taken one after the other; the caller's thread alone.
class SubfolderListings
{
public:
    static constexpr std::size_t kAhead = 16;

    SubfolderListings(const QString &folder, const FolderListing &listing, QLatin1StringView stampedExtension,
                      ReaderPool &readers);

    std::size_t count() const { return m_paths.size(); }
    const QString &path(std::size_t index) const { return m_paths[index]; }
    // Subfolder `index`'s listing, under way or read; the next ones are sent to the readers meanwhile.
    // Each index once, in order.
    QFuture<FolderListing> take(std::size_t index);

private:
    std::vector<QString> m_paths;
    QLatin1StringView m_stampedExtension;
    ReaderPool &m_readers;
    std::vector<QFuture<FolderListing>> m_ahead; // by index; taken ones are left empty
    std::size_t m_submitted = 0;
};

// The stamp of the file at `path` (symbolic links followed); invalid when there is no such file.
FileStamp fileStamp(const QString &path);
// Asks now what the first stamp of a file in `folder` would ask its file system, once a run (which
// of its numbers last from one mount to the next: a round trip on a share), so that the first
// stamps there need not wait for it. Nothing where stamps ask nothing more (Windows).
void prepareStamps(const QString &folder);
// The stamp of a file open for reading, taken from the handle: what was read is what it stamps, with no
// second look-up by name (a round trip on a share).
FileStamp openFileStamp(const QFile &file);
#ifndef Q_OS_WIN
// The stamp in what a stat of the file gave, `descriptor` open on it or on its folder. The device and
// file numbers are left out (0) where its file system does not keep them from one mount to the next
// (lastingNumbersOf in platform/storagekind.h).
FileStamp fileStampOf(const struct stat &status, int descriptor);
#endif
