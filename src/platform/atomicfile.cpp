// SPDX-License-Identifier: GPL-3.0-or-later
#include "atomicfile.h"

#include "base/logging.h"
#include "platform/files.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// QSaveFile would do most of this, but it writes through a symbolic link to its target, and it finds
// the folder by its path again at every step.

namespace {

constexpr int kNameAttempts = 100;

// Marks our temporary files: no drafter's own file is named so, and only these are ever swept.
constexpr QLatin1StringView kTemporaryMarker{".tessarin-"};
constexpr int kTemporarySuffixLength = 12;
// Earlier versions named a temporary file after the file it stood for ("Chair.DWI.tessarin-a1B2c3"):
// a crash under one may have left such a file, which the sweep still knows.
constexpr int kOldTemporarySuffixLength = 6;

// ".tessarin-a1B2c3d4E5f6": beside the file, so the rename stays on its volume, and of one length
// whatever the file's own name, so that a name near the file system's limit can be written too. The
// leading dot keeps it out of listings while it exists.
QString temporaryName()
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = kTemporaryMarker;
    for (int i = 0; i < kTemporarySuffixLength; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return name;
}

bool isStaleTemporaryName(const QString &name)
{
    // Only what our own writes leave: a drafter's "Door.DWI.backup" is none of ours.
    static const QRegularExpression temporary(
        QStringLiteral("^(\\.tessarin-[A-Za-z0-9]{%1}|.+\\.tessarin-[A-Za-z0-9]{%2})$")
            .arg(kTemporarySuffixLength)
            .arg(kOldTemporarySuffixLength));
    return temporary.match(name).hasMatch();
}

QString notARegularFile()
{
    return QStringLiteral("not a regular file (a link, a folder or a device is at its place)");
}

QString folderSwapped(const QString &folder)
{
    return QStringLiteral("the folder %1 on the way is no longer a folder (a link or a file is at its place)")
        .arg(QDir::toNativeSeparators(folder));
}

QString outsideTheRoot(const QString &root)
{
    return QStringLiteral("outside the folder %1 this work was given").arg(QDir::toNativeSeparators(root));
}

thread_local const QString *innermostRoot = nullptr;

// Where a write into `folder` starts, and the folders below the start on the way, in order. An error
// when a WriteRoot is in force and `folder` lies outside it.
struct WritePath
{
    QString root;
    QStringList steps;
    QString error;
};

WritePath writePathFor(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (!innermostRoot)
        return {clean, {}, {}};
    const QString &root = *innermostRoot;
    if (clean.compare(root, files::kNameCase) == 0)
        return {root, {}, {}};
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    if (!clean.startsWith(prefix, files::kNameCase))
        return {root, {}, outsideTheRoot(root)};
    return {root, clean.mid(prefix.size()).split(u'/', Qt::SkipEmptyParts), {}};
}

#ifdef Q_OS_WIN

QString systemError(DWORD code)
{
    return qt_error_string(int(code));
}

// The folders from the root down, each opened without following a reparse point and held so that
// nobody can rename or remove it until the write is done (no FILE_SHARE_DELETE).
class HeldFolders
{
public:
    HeldFolders() = default;
    HeldFolders(const HeldFolders &) = delete;
    HeldFolders &operator=(const HeldFolders &) = delete;
    ~HeldFolders()
    {
        for (const HANDLE handle : m_handles)
            CloseHandle(handle);
    }

    bool hold(const WritePath &path, QString &error)
    {
        QString folder = path.root;
        if (!open(folder, true, error))
            return false;
        for (const QString &step : path.steps) {
            folder += (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + step;
            if (!open(folder, false, error))
                return false;
        }
        return true;
    }

private:
    bool open(const QString &folder, bool isRoot, QString &error)
    {
        const std::wstring native = QDir::toNativeSeparators(folder).toStdWString();
        const HANDLE handle = CreateFileW(
            native.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | (isRoot ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            error = isRoot ? systemError(GetLastError()) : folderSwapped(folder);
            return false;
        }
        m_handles.push_back(handle);
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(handle, &information)
            || !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            || (!isRoot && (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
            error = folderSwapped(folder);
            return false;
        }
        return true;
    }

    std::vector<HANDLE> m_handles;
};

bool write(const QString &filePath, QByteArrayView content, QString &error, const AtomicWriteOptions &)
{
    const QFileInfo info(filePath);
    const WritePath path = writePathFor(info.absolutePath());
    if (!path.error.isEmpty()) {
        error = path.error;
        return false;
    }
    HeldFolders folders;
    if (!folders.hold(path, error))
        return false;
    const std::wstring target = QDir::toNativeSeparators(filePath).toStdWString();
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
            error = notARegularFile();
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            error = systemError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && handle == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = QDir::toNativeSeparators(QFileInfo(filePath).dir().filePath(temporaryName())).toStdWString();
        handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            error = systemError(GetLastError());
            return false;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        error = systemError(ERROR_FILE_EXISTS);
        return false;
    }
    const char *data = content.data();
    qsizetype left = content.size();
    bool written = true;
    while (written && left > 0) {
        DWORD done = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 24));
        written = WriteFile(handle, data, chunk, &done, nullptr) && done == chunk;
        data += done;
        left -= done;
    }
    written = written && FlushFileBuffers(handle);
    if (!written)
        error = systemError(GetLastError());
    CloseHandle(handle);
    if (written
        && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = systemError(GetLastError());
        written = false;
    }
    if (!written)
        DeleteFileW(temporary.c_str());
    return written;
}

int sweep(const QString &folder)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleTemporarySeconds);
    int removed = 0;
    // The name narrows the listing first, so that only candidates are looked at on a slow share.
    const QStringList nameFilters{kTemporaryMarker + QString(kTemporarySuffixLength, u'?'),
                                  u'*' + kTemporaryMarker + QString(kOldTemporarySuffixLength, u'?')};
    const QFileInfoList entries
        = QDir(folder).entryInfoList(nameFilters, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (!isStaleTemporaryName(entry.fileName()) || entry.isSymLink() || !entry.isFile()
            || entry.lastModified().toUTC() >= before)
            continue;
        if (QFile::remove(entry.filePath())) {
            qCInfo(lcPlatform).noquote() << "removed a temporary file left behind:" << entry.filePath();
            ++removed;
        }
    }
    return removed;
}

#else

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// What we write is data: a side file, a profile, a page, a bitmap. The old file's execute,
// set-user-ID, set-group-ID and sticky bits are another user's choice and never carried over, or a
// planted program would come back from our write as a program of ours.
constexpr mode_t kDataBits = S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH;

mode_t unixMode(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto &[permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// An open folder, closed when it goes.
class FolderDescriptor
{
public:
    explicit FolderDescriptor(int fd = -1)
        : m_fd(fd)
    { }
    FolderDescriptor(FolderDescriptor &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    FolderDescriptor &operator=(FolderDescriptor &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~FolderDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The file's folder, opened from the write's root with no link followed below the root.
FolderDescriptor openFolder(const WritePath &path, QString &error)
{
    FolderDescriptor folder(::open(QFile::encodeName(path.root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) {
        error = systemError(errno);
        return folder;
    }
    QString reached = path.root;
    for (const QString &step : path.steps) {
        reached += (reached.endsWith(u'/') ? QString() : QStringLiteral("/")) + step;
        if (step == u"..") {
            error = outsideTheRoot(path.root);
            return FolderDescriptor();
        }
        FolderDescriptor next(::openat(folder.get(), QFile::encodeName(step).constData(),
                                       O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            error = errno == ELOOP || errno == ENOTDIR ? folderSwapped(reached) : systemError(errno);
            return FolderDescriptor();
        }
        folder = std::move(next);
    }
    return folder;
}

bool write(const QString &filePath, QByteArrayView content, QString &error, const AtomicWriteOptions &options,
           const FolderDescriptor &folder)
{
    const QByteArray name = QFile::encodeName(QFileInfo(filePath).fileName());
    // The mode to give the new file; none: what a new file gets (0666 less the umask).
    std::optional<mode_t> mode;
    struct stat existing = {};
    if (::fstatat(folder.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            error = notARegularFile();
            return false;
        }
        if (::faccessat(folder.get(), name.constData(), W_OK, 0) != 0) {
            error = systemError(errno);
            return false;
        }
        mode = existing.st_mode & kDataBits;
    } else if (errno != ENOENT) {
        error = systemError(errno);
        return false;
    } else if (options.newFilePermissions) {
        mode = unixMode(*options.newFilePermissions) & kDataBits;
    }

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryName());
        fd = ::openat(folder.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      mode ? S_IRUSR | S_IWUSR : 0666);
        if (fd < 0 && errno != EEXIST) {
            error = systemError(errno);
            return false;
        }
    }
    if (fd < 0) {
        error = systemError(EEXIST);
        return false;
    }
    const char *data = content.data();
    qsizetype left = content.size();
    int failure = 0;
    while (!failure && left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            failure = done < 0 ? errno : EIO;
        } else {
            data += done;
            left -= done;
        }
    }
    if (!failure && mode && ::fchmod(fd, *mode) != 0)
        failure = errno;
    if (!failure && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && !failure)
        failure = errno;
    // The rename replaces the name as it stands: a link planted meanwhile is replaced, never followed.
    if (!failure && ::renameat(folder.get(), temporary.constData(), folder.get(), name.constData()) != 0)
        failure = errno;
    if (failure) {
        ::unlinkat(folder.get(), temporary.constData(), 0);
        error = systemError(failure);
        return false;
    }
    return true;
}

// Removes the stale temporary files in the open folder, each looked at without following a link.
int sweep(const FolderDescriptor &folder, const QString &folderPath)
{
    const int listed = ::dup(folder.get());
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return 0;
    }
    const qint64 before = QDateTime::currentSecsSinceEpoch() - kStaleTemporarySeconds;
    int removed = 0;
    std::vector<QByteArray> stale;
    while (const dirent *entry = ::readdir(dir)) {
        if (!isStaleTemporaryName(QFile::decodeName(entry->d_name)))
            continue;
        struct stat status;
        if (::fstatat(folder.get(), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode)
            && status.st_mtim.tv_sec < before)
            stale.push_back(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &name : stale) {
        if (::unlinkat(folder.get(), name.constData(), 0) == 0) {
            qCInfo(lcPlatform).noquote() << "removed a temporary file left behind:"
                                         << QDir(folderPath).filePath(QFile::decodeName(name));
            ++removed;
        }
    }
    return removed;
}

#endif

// Once a run for each folder: a library on a share lists slowly.
bool firstWriteInto(const QString &folder)
{
    static QMutex mutex;
    static QSet<QString> folders;
    const QMutexLocker locker(&mutex);
    if (folders.contains(folder))
        return false;
    folders.insert(folder);
    return true;
}

} // namespace

WriteRoot::WriteRoot(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
    , m_outerRoot(innermostRoot)
{
    innermostRoot = &m_root;
}

WriteRoot::~WriteRoot()
{
    innermostRoot = m_outerRoot;
}

QString writeRootOf(const QString &folder)
{
    const WritePath path = writePathFor(QDir(folder).absolutePath());
    return path.error.isEmpty() ? path.root : QDir::cleanPath(QDir(folder).absolutePath());
}

int removeStaleTemporaries(const QString &folder)
{
#ifdef Q_OS_WIN
    return sweep(folder);
#else
    const FolderDescriptor open(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return open.isOpen() ? sweep(open, folder) : 0;
#endif
}

Result<> writeFileAtomically(const QString &filePath, QByteArrayView content, const AtomicWriteOptions &options)
{
    const QString folder = QFileInfo(filePath).absolutePath();
    QString reason;
    bool written = false;
    const WritePath path = writePathFor(folder);
    if (!path.error.isEmpty()) {
        reason = path.error;
    } else {
#ifdef Q_OS_WIN
        if (firstWriteInto(folder))
            sweep(folder);
        written = write(filePath, content, reason, options);
#else
        const FolderDescriptor open = openFolder(path, reason);
        if (open.isOpen()) {
            if (firstWriteInto(folder))
                sweep(open, folder);
            written = write(filePath, content, reason, options, open);
        }
#endif
    }
    if (written)
        return {};
    qCWarning(lcPlatform).noquote() << "cannot write" << filePath << "-" << reason;
    return failure(reason);
}
