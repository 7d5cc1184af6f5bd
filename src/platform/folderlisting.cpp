// SPDX-License-Identifier: GPL-3.0-or-later
#include "folderlisting.h"
#include "base/readerpool.h"
#include "files.h"
#include "storagekind.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string_view>

#ifdef Q_OS_WIN
#include <io.h>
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

// In QString's order, as QDir::Name sorts. A folder of a library's usual size sorts its places by the
// names' UTF-16 units, compared inline, and then moves each entry once: an entry is large, and Qt's
// comparison is called out of line. Past a few thousand entries, jumping between places scattered over
// more than the processor's cache costs more than moving entries in order: a folder of 10 000 drawings
// showed its first page a quarter later sorted that way.
void sortByName(std::vector<FolderEntry> &entries)
{
    constexpr std::size_t kSortedByPlaceUpTo = 1024;
    if (entries.size() > kSortedByPlaceUpTo) {
        std::sort(entries.begin(), entries.end(),
                  [](const FolderEntry &a, const FolderEntry &b) { return a.name < b.name; });
        return;
    }
    std::vector<std::u16string_view> names;
    names.reserve(entries.size());
    for (const FolderEntry &entry : entries)
        names.emplace_back(QStringView(entry.name).utf16(), std::size_t(entry.name.size()));
    std::vector<std::uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&names](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    std::vector<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (const std::uint32_t place : order)
        sorted.push_back(std::move(entries[place]));
    entries = std::move(sorted);
}

#ifdef Q_OS_WIN

// FILETIME counts 100 ns from 1601.
constexpr qint64 kFileTimeAt1970 = 116444736000000000;

qint64 nsSince1970(qint64 ticks)
{
    return (ticks - kFileTimeAt1970) * 100;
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

QByteArray FileStamp::identity() const
{
    return QByteArray::number(device) + ':' + QByteArray::number(fileId) + ':' + QByteArray::number(changedNs);
}

QString printableName(QByteArrayView bytes)
{
    QString shown;
    for (qsizetype at = 0; at < bytes.size();) {
        // One character as it is when its bytes decode (UTF-8 takes at most four), else one byte.
        qsizetype length = 1;
        while (length <= 4 && (at + length > bytes.size() || !bytes.sliced(at, length).isValidUtf8()))
            ++length;
        if (length <= 4) {
            shown += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        } else {
            shown += QStringLiteral("\\x%1").arg(uint(quint8(bytes[at])), 2, 16, QLatin1Char('0'));
            ++at;
        }
    }
    return shown;
}

QString undecodableNameText()
{
    return QStringLiteral("its name is not valid UTF-8, so Tessarin cannot open it by name");
}

QString folderSkipText(FolderSkip reason)
{
    switch (reason) {
    case FolderSkip::Linked:
        return QStringLiteral("it is a link to a folder");
    case FolderSkip::PathTooLong:
        return QStringLiteral("its path is longer than the system allows, so it and the folders below it "
                              "cannot be reached");
    case FolderSkip::Unreadable:
        break;
    }
    return QStringLiteral("it cannot be read");
}

bool FolderListing::wasSlow() const
{
    return listingWasSlow(listingMs, files.size() + folders.size());
}

FileStamp FolderListing::stampOf(const QString &name) const
{
    const auto found
        = std::lower_bound(files.begin(), files.end(), name,
                           [](const FolderEntry &entry, const QString &wanted) { return entry.name < wanted; });
    return found != files.end() && found->name == name ? found->stamp : FileStamp{};
}

FolderListing listWalkRoot(const QString &root, QLatin1StringView stampedExtension, ReaderPool &readers)
{
    if (const std::optional<bool> chosen = readAheadChosen()) {
        readers.setReadsAhead(*chosen);
        return listFolder(root, stampedExtension, &readers);
    }
    readers.setReadsAhead(storageKindOf(root) == StorageKind::Remote);
    FolderListing listed = listFolder(root, stampedExtension, &readers);
    if (!readers.readsAhead() && listed.wasSlow())
        readers.setReadsAhead(true);
    return listed;
}

SubfolderListings::SubfolderListings(const QString &folder, const FolderListing &listing,
                                     QLatin1StringView stampedExtension, ReaderPool &readers)
    : m_stampedExtension(stampedExtension)
    , m_readers(readers)
{
    m_paths.reserve(listing.folders.size());
    for (const FolderEntry &subfolder : listing.folders)
        m_paths.push_back(files::joinPath(folder, subfolder.name));
    m_ahead.resize(m_paths.size());
    take(std::size_t(-1)); // the first few go out at once
}

QFuture<FolderListing> SubfolderListings::take(std::size_t index)
{
    const std::size_t until = std::min(m_paths.size(), index == std::size_t(-1) ? kAhead : index + 1 + kAhead);
    for (; m_submitted < until; ++m_submitted) {
        // No readers for the stamps: a reader must not wait for other readers.
        m_ahead[m_submitted] = m_readers.submit(
            [path = m_paths[m_submitted], extension = m_stampedExtension] { return listFolder(path, extension); });
    }
    if (index >= m_ahead.size())
        return {};
    return std::exchange(m_ahead[index], QFuture<FolderListing>());
}

#ifdef Q_OS_WIN

namespace {

// A folder or file opened for its attributes (and `access` besides), closed when it goes; links followed.
class AttributeHandle
{
public:
    AttributeHandle(const QString &path, DWORD access)
        : m_handle(CreateFileW(win32Path(path).c_str(), access | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr))
    { }
    ~AttributeHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    AttributeHandle(const AttributeHandle &) = delete;
    AttributeHandle &operator=(const AttributeHandle &) = delete;
    HANDLE get() const { return m_handle; }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

} // namespace

// The listing comes from one directory enumeration of the open folder (FileIdBothDirectoryInfo), which
// carries each file's size, times, file ID and, for a reparse point, its tag: no question per file.
// The platform's own listing, which listFolder times.
static FolderListing readFolder(const QString &folder, QLatin1StringView, ReaderPool *)
{
    FolderListing listing;
    const AttributeHandle handle(folder, FILE_LIST_DIRECTORY);
    if (!handle.isOpen()) {
        listing.errorText = qt_error_string(int(GetLastError()));
        return listing;
    }
    listing.identity = QFileInfo(folder).canonicalFilePath().toLower().toUtf8();
    BY_HANDLE_FILE_INFORMATION self;
    const quint64 volume = GetFileInformationByHandle(handle.get(), &self) ? self.dwVolumeSerialNumber : 0;
    alignas(8) static thread_local char buffer[64 * 1024];
    bool first = true;
    for (;;) {
        if (!GetFileInformationByHandleEx(handle.get(),
                                          first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo, buffer,
                                          sizeof buffer)) {
            const DWORD error = GetLastError();
            if (error != ERROR_NO_MORE_FILES) {
                listing.errorText = qt_error_string(int(error));
                listing.files.clear();
                listing.folders.clear();
                listing.linkedFolders.clear();
                return listing;
            }
            break;
        }
        first = false;
        for (const char *at = buffer;;) {
            const auto *entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(at);
            const QString name = QString::fromWCharArray(entry->FileName, int(entry->FileNameLength / sizeof(WCHAR)));
            const DWORD attributes = entry->FileAttributes;
            if (name != u"." && name != u".." && !(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))) {
                // A reparse point's tag stands where the extended attributes' size would. Other reparse
                // points (cloud placeholders, deduplicated files) are the files themselves.
                const bool linked = (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                    && (entry->EaSize == IO_REPARSE_TAG_SYMLINK || entry->EaSize == IO_REPARSE_TAG_MOUNT_POINT);
                if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                    (linked ? listing.linkedFolders : listing.folders).push_back({name, {}, linked});
                } else if (linked) { // the listing tells the link's own size and times, not its file's
                    listing.files.push_back({name, {}, true});
                } else {
                    listing.files.push_back(
                        {name,
                         {entry->EndOfFile.QuadPart, nsSince1970(entry->LastWriteTime.QuadPart), volume,
                          quint64(entry->FileId.QuadPart), nsSince1970(entry->ChangeTime.QuadPart)}});
                }
            }
            if (entry->NextEntryOffset == 0)
                break;
            at += entry->NextEntryOffset;
        }
    }
    listing.readable = true;
    sortByName(listing.files);
    sortByName(listing.folders);
    sortByName(listing.linkedFolders);
    return listing;
}

namespace {

FileStamp stampOfHandle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    FILE_BASIC_INFO basic;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information)
        || (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        || !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic))
        return {};
    return {(qint64(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
            nsSince1970(basic.LastWriteTime.QuadPart), information.dwVolumeSerialNumber,
            (quint64(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
            nsSince1970(basic.ChangeTime.QuadPart)};
}

} // namespace

FileStamp fileStamp(const QString &path)
{
    const AttributeHandle handle(path, 0);
    return handle.isOpen() ? stampOfHandle(handle.get()) : FileStamp();
}

FileStamp openFileStamp(const QFile &file)
{
    const int descriptor = file.handle();
    return descriptor < 0 ? FileStamp() : stampOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)));
}

void prepareStamps(const QString &) { }

#else

namespace {

FileStamp stampWithNumbers(const struct stat &info, LastingNumbers lasting)
{
    return {qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            lasting.device ? quint64(info.st_dev) : 0, lasting.fileId ? quint64(info.st_ino) : 0,
            qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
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
                files[stamped[i].index].stamp = fileStampOf(info, folderDescriptor);
        }
    };
    if (!readers || !readers->readsAhead() || stamped.size() < 2) {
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

// The platform's own listing, which listFolder times.
static FolderListing readFolder(const QString &folder, QLatin1StringView stampedExtension, ReaderPool *readers)
{
    FolderListing listing;
    // Qt takes file names on Unix for UTF-8 (QFile::decodeName does too, by a slower road).
    const QByteArray path = QFile::encodeName(folder);
    DIR *dir = opendir(path.constData());
    if (!dir) {
        const int error = errno;
        listing.errorText = QString::fromLocal8Bit(std::strerror(error));
        struct stat self;
        if (stat(path.constData(), &self) == 0)
            listing.identity = identityOf(self);
        // No stat reaches it either, yet it is there: a walk names it rather than taking it for gone.
        listing.pathTooLong = error == ENAMETOOLONG;
        if (listing.pathTooLong)
            listing.identity = "too long: " + path;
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
        if (!QByteArrayView(entry->d_name).isValidUtf8()) {
            listing.undecodable << QByteArray(entry->d_name);
            continue;
        }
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
            if (fstatat(folderDescriptor, entry->d_name, &target, 0) != 0) {
                listing.others << QString::fromUtf8(entry->d_name); // a broken link
                continue;
            }
            type = S_ISREG(target.st_mode) ? DT_REG : S_ISDIR(target.st_mode) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            if (endsWithIgnoringCase(entry->d_name, stampedExtension))
                stamped.push_back({listing.files.size(), entry->d_name});
            listing.files.push_back({QString::fromUtf8(entry->d_name), {}, linked});
        } else if (type == DT_DIR) {
            (linked ? listing.linkedFolders : listing.folders)
                .push_back({QString::fromUtf8(entry->d_name), {}, linked});
        } else {
            listing.others << QString::fromUtf8(entry->d_name);
        }
    }
    stampFiles(folderDescriptor, stamped, listing.files, readers);
    closedir(dir);
    sortByName(listing.files);
    sortByName(listing.folders);
    sortByName(listing.linkedFolders);
    listing.others.sort();
    std::sort(listing.undecodable.begin(), listing.undecodable.end());
    return listing;
}

FileStamp fileStampOf(const struct stat &info, int descriptor)
{
    return stampWithNumbers(info, lastingNumbersOf(info.st_dev, descriptor));
}

FileStamp fileStamp(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info;
    if (stat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return stampWithNumbers(info, lastingNumbersOf(info.st_dev, encoded.constData()));
}

void prepareStamps(const QString &folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    struct stat info;
    if (stat(encoded.constData(), &info) == 0)
        static_cast<void>(lastingNumbersOf(info.st_dev, encoded.constData()));
}

FileStamp openFileStamp(const QFile &file)
{
    struct stat info;
    if (file.handle() < 0 || fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return fileStampOf(info, file.handle());
}

#endif

FolderListing listFolder(const QString &folder, QLatin1StringView stampedExtension, ReaderPool *readers)
{
    QElapsedTimer clock;
    clock.start();
    FolderListing listing = readFolder(folder, stampedExtension, readers);
    listing.listingMs = double(clock.nsecsElapsed()) / 1e6;
    return listing;
}
