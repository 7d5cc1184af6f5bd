// SPDX-License-Identifier: GPL-3.0-or-later
#include "descriptioncache.h"

#include "base/logging.h"
#include "platform/cachefolder.h"
#include "sqlitestatement.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <sqlite3.h>

namespace {

// The schema's version, in SQLite's user_version; a file with another one is not ours to read, but for
// the earlier one of ours, which is begun anew (its entries lack what an owner cannot forge).
constexpr int kSchemaVersion = 2;
constexpr int kEarlierSchemaVersion = 1;
// A side file changed this shortly before it was read may have changed again within its time stamp's
// resolution (two seconds on FAT, one on many network shares); its entry is not trusted.
constexpr qint64 kRacyWindowNs = 2'000'000'000;
// An entry whose stamp is weak (FileStamp::isWeak) could stand for a look-alike copied in since with
// its times kept; it is trusted this long after its side file was read, then read again.
constexpr qint64 kWeakStampTrustNs = 10LL * 60 * 1'000'000'000;
constexpr int kBusyTimeoutMs = 5000;

qint64 nowNs()
{
    return QDateTime::currentMSecsSinceEpoch() * 1'000'000;
}

bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

qint64 pragmaNumber(sqlite3 *database, const char *sql)
{
    SqliteStatement pragma(database, sql);
    return pragma.isValid() && pragma.step() == SQLITE_ROW ? pragma.number(0) : -1;
}

enum class Schema { Ready, Foreign, Unavailable };

// The tables and index of ours, as one statement.
constexpr const char *kCreateTables = "CREATE TABLE IF NOT EXISTS descriptions ("
                                      "  folder TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT NULL,"
                                      "  modified INTEGER NOT NULL, device INTEGER NOT NULL, file_id INTEGER NOT NULL,"
                                      "  changed INTEGER NOT NULL, read_at INTEGER NOT NULL, description TEXT NOT NULL,"
                                      "  PRIMARY KEY (folder, name)) WITHOUT ROWID;"
                                      "CREATE INDEX IF NOT EXISTS descriptions_by_age ON descriptions (read_at);";

// What a database's schema holds: every table, index, view and trigger with the statement that made it.
QStringList schemaOf(sqlite3 *database)
{
    QStringList rows;
    SqliteStatement entries(database, "SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
    if (!entries.isValid())
        return {QStringLiteral("(unreadable)")};
    int stepped = SQLITE_ROW;
    while ((stepped = entries.step()) == SQLITE_ROW)
        rows << entries.text(0) + u'\n' + entries.text(1) + u'\n' + entries.text(2) + u'\n' + entries.text(3);
    if (stepped != SQLITE_DONE)
        rows << QStringLiteral("(unreadable)");
    return rows;
}

// Ours exactly, as SQLite records it. A file with the right version but anything else in it (a view
// named like our table over an endless query, a trigger, a column more or less, a CHECK that costs
// a gigabyte an insertion) is not ours: whatever it holds runs inside our queries.
const QStringList &ourSchema()
{
    static const QStringList schema = [] {
        sqlite3 *memory = nullptr;
        QStringList made;
        if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK
            && sqlite3_exec(memory, kCreateTables, nullptr, nullptr, nullptr) == SQLITE_OK)
            made = schemaOf(memory);
        sqlite3_close(memory);
        return made;
    }();
    return schema;
}

// Readies a freshly opened database: ours, damaged or not ours (to be set aside), or out of reach for
// now (busy past the wait, not writable).
Schema prepareSchema(sqlite3 *database)
{
    sqlite3_busy_timeout(database, kBusyTimeoutMs);
    const auto failure
        = [database] { return isDamage(sqlite3_extended_errcode(database)) ? Schema::Foreign : Schema::Unavailable; };
    const qint64 version = pragmaNumber(database, "PRAGMA user_version");
    if (version < 0)
        return failure();
    if (version == kSchemaVersion) {
        const QStringList schema = schemaOf(database);
        if (!ourSchema().isEmpty() && schema == ourSchema())
            return Schema::Ready;
        return (sqlite3_extended_errcode(database) & 0xff) == SQLITE_BUSY ? Schema::Unavailable : Schema::Foreign;
    }
    if (version == kEarlierSchemaVersion) {
        if (sqlite3_exec(database,
                         "BEGIN IMMEDIATE; DROP TABLE IF EXISTS descriptions; PRAGMA user_version = 0; COMMIT;",
                         nullptr, nullptr, nullptr)
            != SQLITE_OK) {
            sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
            return failure();
        }
    } else if (version != 0) {
        return Schema::Foreign;
    }
    // A new file (or one another process is just making): the tables, once.
    const QByteArray create = QByteArrayLiteral("PRAGMA auto_vacuum = INCREMENTAL;"
                                                "PRAGMA journal_mode = WAL;"
                                                "BEGIN IMMEDIATE;")
        + kCreateTables + "PRAGMA user_version = " + QByteArray::number(kSchemaVersion) + ";COMMIT;";
    if (sqlite3_exec(database, create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        const Schema outcome = failure();
        sqlite3_exec(database, "ROLLBACK", nullptr, nullptr, nullptr);
        return outcome;
    }
    if (pragmaNumber(database, "PRAGMA user_version") != kSchemaVersion)
        return Schema::Unavailable;
    // Another process may have made it first, with CREATE ... IF NOT EXISTS leaving its tables as
    // they were: they must be ours all the same.
    return schemaOf(database) == ourSchema() ? Schema::Ready : Schema::Foreign;
}

// Moves a damaged or foreign database out of the way, so that a new one can begin.
void setAside(const QString &file)
{
    const QString aside = file + QStringLiteral(".damaged");
    QFile::remove(aside);
    QFile::rename(file, aside);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    qCWarning(lcSettings).noquote() << "the library cache" << file << "was damaged; it is kept as" << aside;
}

} // namespace

std::unique_ptr<DescriptionCache> DescriptionCache::open(const QString &file, qint64 limitBytes)
{
    if (file.isEmpty())
        return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3 *database = nullptr;
        const int opened = sqlite3_open_v2(file.toUtf8().constData(), &database,
                                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        const Schema schema = opened == SQLITE_OK ? prepareSchema(database)
            : isDamage(opened)                    ? Schema::Foreign
                                                  : Schema::Unavailable;
        if (schema == Schema::Ready)
            return std::unique_ptr<DescriptionCache>(new DescriptionCache(database, file, limitBytes));
        sqlite3_close(database);
        if (schema == Schema::Unavailable)
            return nullptr; // this run reads every side file
        setAside(file);
    }
    return nullptr;
}

QString DescriptionCache::defaultFile()
{
    const QString folder = userCacheFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/descriptions.sqlite");
}

bool DescriptionCache::removeFile(const QString &file)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    return !QFile::exists(file);
}

bool DescriptionCache::clear(const QString &file)
{
    if (!QFile::exists(file))
        return true;
    if (const std::unique_ptr<DescriptionCache> cache = open(file)) {
        if (cache->execute("DELETE FROM descriptions") && cache->execute("PRAGMA incremental_vacuum"))
            return true;
    }
    return removeFile(file);
}

DescriptionCache::DescriptionCache(sqlite3 *database, QString file, qint64 limitBytes)
    : m_database(database)
    , m_file(std::move(file))
    , m_limitBytes(limitBytes)
{ }

DescriptionCache::~DescriptionCache()
{
    flush();
    const bool damaged = !m_working && isDamage(sqlite3_extended_errcode(m_database));
    m_folderQuery.reset(); // a statement still prepared keeps the database from closing
    sqlite3_close(m_database);
    if (damaged)
        setAside(m_file);
}

bool DescriptionCache::execute(const char *sql)
{
    return sqlite3_exec(m_database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void DescriptionCache::failed(const char *what)
{
    if (m_working)
        qCWarning(lcSettings).noquote() << "the library cache stops answering:" << what << "-"
                                        << sqlite3_errmsg(m_database);
    m_working = false;
    m_folderEntries.clear();
    m_pending.clear();
    // A read transaction still open is left to the close, which rolls it back: what failed must stay
    // the database's last error, which tells whether it is damaged.
}

void DescriptionCache::openFolder(const QString &folder)
{
    writePending();
    m_folder = folder;
    m_folderEntries.clear();
    if (!m_working)
        return;
    if (!m_reading) {
        if (!execute("BEGIN"))
            return failed("reading");
        m_reading = true;
    }
    // Prepared once for the whole walk: preparing it costs more than reading a folder's few rows.
    if (!m_folderQuery)
        m_folderQuery = std::make_unique<SqliteStatement>(
            m_database,
            "SELECT name, size, modified, device, file_id, changed, read_at, description "
            "FROM descriptions WHERE folder = ?1");
    SqliteStatement &select = *m_folderQuery;
    if (!select.isValid())
        return failed("reading");
    select.bind(1, folder);
    int step = SQLITE_ROW;
    while ((step = select.step()) == SQLITE_ROW) {
        // SQLite's integers are signed: the device and file numbers go in and come out as their bits.
        const FileStamp stamp{select.number(1), select.number(2), quint64(select.number(3)), quint64(select.number(4)),
                              select.number(5)};
        m_folderEntries.insert(select.text(0), {stamp, select.number(6), select.text(7)});
    }
    if (step != SQLITE_DONE)
        failed("reading");
    select.reset();
}

std::optional<QString> DescriptionCache::lookUp(const QString &name, FileStamp stamp) const
{
    const auto found = m_folderEntries.constFind(name);
    if (found == m_folderEntries.constEnd() || !stamp.isValid() || found->stamp != stamp
        || found->readAtNs - stamp.modifiedNs < kRacyWindowNs)
        return std::nullopt;
    if (stamp.isWeak() && nowNs() - found->readAtNs > kWeakStampTrustNs)
        return std::nullopt;
    return found->description;
}

void DescriptionCache::remember(const QString &name, FileStamp stamp, const QString &description)
{
    if (m_working && stamp.isValid())
        m_pending.push_back({m_folder, name, {stamp, nowNs(), description}});
}

void DescriptionCache::flush()
{
    writePending();
    endReading();
}

void DescriptionCache::endReading()
{
    if (m_reading && m_working && !execute("COMMIT"))
        failed("reading");
    m_reading = false;
}

void DescriptionCache::writePending()
{
    if (!m_working || m_pending.empty())
        return;
    endReading(); // a write begins from the newest state
    if (!execute("BEGIN IMMEDIATE"))
        return failed("writing");
    {
        SqliteStatement insert(m_database,
                               "INSERT OR REPLACE INTO descriptions (folder, name, size, modified, device, file_id, "
                               "changed, read_at, description) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
        if (!insert.isValid()) {
            execute("ROLLBACK");
            return failed("writing");
        }
        for (const Pending &pending : m_pending) {
            insert.bind(1, pending.folder);
            insert.bind(2, pending.name);
            insert.bind(3, pending.entry.stamp.size);
            insert.bind(4, pending.entry.stamp.modifiedNs);
            insert.bind(5, qint64(pending.entry.stamp.device));
            insert.bind(6, qint64(pending.entry.stamp.fileId));
            insert.bind(7, pending.entry.stamp.changedNs);
            insert.bind(8, pending.entry.readAtNs);
            insert.bind(9, pending.entry.description);
            if (insert.step() != SQLITE_DONE) {
                execute("ROLLBACK");
                return failed("writing");
            }
            insert.reset();
        }
    }
    m_pending.clear();
    if (!execute("COMMIT"))
        return failed("writing");
    keepUnderLimit();
}

void DescriptionCache::keepUnderLimit()
{
    const auto size = [this] {
        return pragmaNumber(m_database, "PRAGMA page_count") * pragmaNumber(m_database, "PRAGMA page_size");
    };
    // Each round drops the quarter read longest ago; a handful of rounds reach any limit.
    for (int round = 0; round < 8 && size() > m_limitBytes; ++round) {
        if (!execute("DELETE FROM descriptions WHERE read_at <= (SELECT read_at FROM descriptions ORDER BY read_at "
                     "LIMIT 1 OFFSET (SELECT count(*) / 4 FROM descriptions))")
            || !execute("PRAGMA incremental_vacuum"))
            return failed("trimming");
    }
}

qint64 DescriptionCache::entryCount() const
{
    return pragmaNumber(m_database, "SELECT count(*) FROM descriptions");
}
