// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlisting.h"
#include "files.h"
#include "readerpool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#endif

// Qt's QDir asks the file system about every entry it filters or sorts (one stat each on Unix), which
// is most of the time a search over a network share takes; the listing itself already tells what the
// search needs.

namespace {

void sortByName(std::vector<FolderEntry> &entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
}

#ifdef Q_OS_WIN

// FILETIME counts 100 ns from 1601.
constexpr qint64 kFileTimeAt1970 = 116444736000000000;

FileStamp stampOf(DWORD sizeHigh, DWORD sizeLow, FILETIME written)
{
    const qint64 ticks = (qint64(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    return {(qint64(sizeHigh) << 32) | sizeLow, (ticks - kFileTimeAt1970) * 100};
}

// Paths past the old 260-character limit reach the file system only with the \\?\ prefix.
std::wstring win32Path(const QString &path)
{
    QString native = QDir::toNativeSeparators(QDir::cleanPath(path));
    if (native.size() >= MAX_PATH - 12 && !native.startsWith(u"\\\\?\\")) {
        native = native.startsWith(u"\\\\") ? QStringLiteral("\\\\?\\UNC\\") + native.mid(2)
                                            : QStringLiteral("\\\\?\\") + native;
    }
    return native.toStdWString();
}

#endif

} // namespace

QString folderSkipText(FolderSkip reason)
{
    return reason == FolderSkip::Linked ? QStringLiteral("it is a link to a folder")
                                        : QStringLiteral("it cannot be read");
}

FileStamp FolderListing::stampOf(const QString &name) const
{
    const auto found
        = std::lower_bound(files.begin(), files.end(), name,
                           [](const FolderEntry &entry, const QString &wanted) { return entry.name < wanted; });
    return found != files.end() && found->name == name ? found->stamp : FileStamp{};
}

std::vector<QFuture<FolderListing>> listSubfoldersAhead(const QString &folder, const FolderListing &listing,
                                                        QLatin1StringView stampedExtension, ReaderPool &readers)
{
    std::vector<QFuture<FolderListing>> listings;
    listings.reserve(listing.folders.size());
    for (const FolderEntry &subfolder : listing.folders) {
        const QString path = files::joinPath(folder, subfolder.name);
        // No readers for the stamps: a reader must not wait for other readers.
        listings.push_back(readers.submit([path, stampedExtension] { return listFolder(path, stampedExtension); }));
    }
    return listings;
}

#ifdef Q_OS_WIN

FolderListing listFolder(const QString &folder, QLatin1StringView, ReaderPool *)
{
    FolderListing listing;
    std::wstring pattern = win32Path(folder);
    if (!pattern.empty() && pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    listing.identity = QFileInfo(folder).canonicalFilePath().toLower().toUtf8();
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                         FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        listing.readable = error == ERROR_FILE_NOT_FOUND; // a folder with no entry at all
        if (!listing.readable)
            listing.errorText = qt_error_string(int(error));
        return listing;
    }
    listing.readable = true;
    do {
        const QString name = QString::fromWCharArray(data.cFileName);
        if (name == u"." || name == u".." || (data.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            continue;
        // Other reparse points (cloud placeholders, deduplicated files) are the files themselves.
        const bool linked = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            && (data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            (linked ? listing.linkedFolders : listing.folders).push_back({name, {}, linked});
        else if (linked) // the listing tells the link's size and time, not its file's
            listing.files.push_back({name, {}, true});
        else
            listing.files.push_back({name, stampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime)});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    sortByName(listing.files);
    sortByName(listing.folders);
    sortByName(listing.linkedFolders);
    return listing;
}

FileStamp fileStamp(const QString &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(win32Path(path).c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return {};
    return stampOf(data.nFileSizeHigh, data.nFileSizeLow, data.ftLastWriteTime);
}

#else

namespace {

FileStamp stampOf(const struct stat &info)
{
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QByteArray identityOf(const struct stat &folder)
{
    return QByteArray::number(quint64(folder.st_dev)) + ':' + QByteArray::number(quint64(folder.st_ino));
}

bool endsWithIgnoringCase(const char *name, QLatin1StringView ending)
{
    const std::size_t length = std::strlen(name);
    return !ending.isEmpty() && length >= std::size_t(ending.size())
        && strncasecmp(name + length - std::size_t(ending.size()), ending.data(), std::size_t(ending.size())) == 0;
}

struct StampedFile
{
    std::size_t index; // in the listing's files
    QByteArray name;
};

// Stats relative to the open folder: no walk down the path for each file. Each stat is a round trip
// on a share, so with readers they go out in a few batches at once.
void stampFiles(int folderDescriptor, const std::vector<StampedFile> &stamped, std::vector<FolderEntry> &files,
                ReaderPool *readers)
{
    const auto stampRange = [folderDescriptor, &stamped, &files](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            struct stat info;
            if (fstatat(folderDescriptor, stamped[i].name.constData(), &info, 0) == 0)
                files[stamped[i].index].stamp = stampOf(info);
        }
    };
    if (!readers || stamped.size() < 2) {
        stampRange(0, stamped.size());
        return;
    }
    const std::size_t batches = std::min(stamped.size(), std::size_t(ReaderPool::kReaders));
    std::vector<QFuture<bool>> done;
    for (std::size_t batch = 0; batch < batches; ++batch) {
        const std::size_t begin = stamped.size() * batch / batches;
        const std::size_t end = stamped.size() * (batch + 1) / batches;
        done.push_back(readers->submit([&stampRange, begin, end] {
            stampRange(begin, end);
            return true;
        }));
    }
    for (QFuture<bool> &batch : done)
        batch.waitForFinished();
}

} // namespace

FolderListing listFolder(const QString &folder, QLatin1StringView stampedExtension, ReaderPool *readers)
{
    FolderListing listing;
    // Qt takes file names on Unix for UTF-8 (QFile::decodeName does too, by a slower road).
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir) {
        listing.errorText = QString::fromLocal8Bit(std::strerror(errno));
        struct stat self;
        if (stat(path.constData(), &self) == 0)
            listing.identity = identityOf(self);
        return listing;
    }
    listing.readable = true;
    const int folderDescriptor = dirfd(dir);
    struct stat self;
    if (fstat(folderDescriptor, &self) == 0)
        listing.identity = identityOf(self);
    std::vector<StampedFile> stamped;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.') // hidden, "." and ".."
            continue;
        unsigned char type = entry->d_type;
        bool linked = type == DT_LNK;
        if (type == DT_UNKNOWN) { // some file systems leave the type to a stat
            struct stat entryItself;
            if (fstatat(folderDescriptor, entry->d_name, &entryItself, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            linked = S_ISLNK(entryItself.st_mode);
            type = S_ISREG(entryItself.st_mode) ? DT_REG : S_ISDIR(entryItself.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (linked) {
            struct stat target;
            if (fstatat(folderDescriptor, entry->d_name, &target, 0) != 0)
                continue; // a broken link
            type = S_ISREG(target.st_mode) ? DT_REG : S_ISDIR(target.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            if (endsWithIgnoringCase(entry->d_name, stampedExtension))
                stamped.push_back({listing.files.size(), entry->d_name});
            listing.files.push_back({QString::fromUtf8(entry->d_name), {}, linked});
        } else if (type == DT_DIR) {
            (linked ? listing.linkedFolders : listing.folders)
                .push_back({QString::fromUtf8(entry->d_name), {}, linked});
        }
    }
    stampFiles(folderDescriptor, stamped, listing.files, readers);
    closedir(dir);
    sortByName(listing.files);
    sortByName(listing.folders);
    sortByName(listing.linkedFolders);
    return listing;
}

FileStamp fileStamp(const QString &path)
{
    struct stat info;
    if (stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return stampOf(info);
}

#endif
