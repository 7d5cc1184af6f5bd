// SPDX-License-Identifier: GPL-3.0-or-later
// The description cache never changes what a search finds: the walk without it is the reference.
#include "librarycache/descriptioncache.h"

#include "search/cachewarming.h"
#include "search/drawingsearch.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QStringList search(const QString &root, const QString &text, DescriptionCache *cache)
{
    QStringList results;
    const std::atomic<bool> running{true};
    DrawingSearch::Callbacks callbacks;
    callbacks.searchString = [&text] { return text; };
    callbacks.setStatus = [](const QString &) {};
    callbacks.addResult = [&results](const QString &drawing) { results << drawing; };
    callbacks.processEvents = [](const DrawingSearch &) {};
    DrawingSearch walk(callbacks, running, cache);
    walk.listFiles(root, true);
    return results;
}

void setModified(const QString &file, const QDateTime &when)
{
    QFile touched(file);
    if (!touched.open(QIODevice::ReadWrite) || !touched.setFileTime(when, QFileDevice::FileModificationTime))
        qWarning("cannot set the time of %s", qPrintable(file));
}

// A library whose side files were last written an hour ago, as a library usually is.
struct Library
{
    TestDir dir;
    TestDir cacheFolder;
    QString cacheFile = cacheFolder.path(u"descriptions.sqlite"_s);

    Library()
    {
        describe(u"Door.dwg"_s, u"Front door, glazed"_s);
        describe(u"Window.dwg"_s, u"Casement window"_s);
        describe(u"Doors/Frame.dwg"_s, u"Steel frame"_s);
        describe(u"Doors/Panel.dwg"_s, u"Flush panel door"_s);
        describe(u"Stairs/Spiral.dwg"_s, u"Spiral stair, cast iron"_s);
        // A side file of the same name, size and time in another folder: only its folder tells it
        // from Door.DWI.
        describe(u"Stairs/Door.dwg"_s, u"Attic door, hinged"_s);
        dir.write(u"Stairs/Plain.dwg"_s); // no side file
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (const QString &sideFile : {u"Door.DWI"_s, u"Window.DWI"_s, u"Doors/Frame.DWI"_s, u"Doors/Panel.DWI"_s,
                                        u"Stairs/Spiral.DWI"_s, u"Stairs/Door.DWI"_s})
            setModified(dir.path(sideFile), anHourAgo);
    }
    void describe(const QString &drawing, const QString &description) const
    {
        dir.write(drawing);
        BlockSettings settings = BlockSettings::defaultsFor(dir.path(drawing));
        settings.description = description;
        QVERIFY(SideFile::read(dir.path(drawing)).write(settings));
    }
    // The search with a cache that a first search filled, and the one without.
    std::pair<QStringList, QStringList> searchBothWays(const QString &text) const
    {
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(cacheFile);
        return {search(dir.path(), text, cache.get()), search(dir.path(), text, nullptr)};
    }
};

enum class Change { None, EditedSameSize, EditedLonger, Deleted, Renamed, OtherCase, DrawingMoved, FolderUnreadable };

} // namespace

Q_DECLARE_METATYPE(Change)

class DescriptionCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatTheWalkWithoutItFinds_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("text");
        // Texts found in descriptions only, never in the paths, so that the cache decides the result.
        QTest::newRow("unchanged") << Change::None << u"glazed"_s;
        QTest::newRow("same side-file name in another folder") << Change::None << u"attic"_s;
        QTest::newRow("edited, same size") << Change::EditedSameSize << u"steel"_s;
        QTest::newRow("edited, longer") << Change::EditedLonger << u"oak"_s;
        QTest::newRow("side file deleted") << Change::Deleted << u"casement"_s;
        QTest::newRow("side file renamed") << Change::Renamed << u"casement"_s;
        QTest::newRow("replaced by one of another case") << Change::OtherCase << u"glazed"_s;
        QTest::newRow("drawing moved to another folder") << Change::DrawingMoved << u"flush"_s;
        QTest::newRow("folder became unreadable") << Change::FolderUnreadable << u"iron"_s;
    }
    void findsWhatTheWalkWithoutItFinds()
    {
        QFETCH(Change, change);
        QFETCH(QString, text);
        Library library;
        {
            const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
            QVERIFY(cache);
            search(library.dir.path(), QString(u"zzz"_s), cache.get()); // fills it: every side file read
            QCOMPARE(cache->entryCount(), 6);
        }
        const TestDir &dir = library.dir;
        switch (change) {
        case Change::None:
            break;
        case Change::EditedSameSize:
            library.describe(u"Doors/Frame.dwg"_s, u"Stone frame"_s);
            break;
        case Change::EditedLonger:
            library.describe(u"Doors/Frame.dwg"_s, u"Oak frame with seals"_s);
            break;
        case Change::Deleted:
            QVERIFY(QFile::remove(dir.path(u"Window.DWI"_s)));
            break;
        case Change::Renamed:
            QVERIFY(QFile::rename(dir.path(u"Window.DWI"_s), dir.path(u"Door.DWI"_s + u".old"_s)));
            QVERIFY(QFile::remove(dir.path(u"Door.DWI"_s)));
            QVERIFY(QFile::rename(dir.path(u"Door.DWI.old"_s), dir.path(u"Door.DWI"_s)));
            break;
        case Change::OtherCase:
            QVERIFY(QFile::remove(dir.path(u"Door.DWI"_s)));
            dir.write(u"door.dwi"_s, "[Block Settings]\r\nDescription=Front door, glazed twice\r\n");
            break;
        case Change::DrawingMoved:
            QVERIFY(QFile::rename(dir.path(u"Doors/Panel.dwg"_s), dir.path(u"Stairs/Panel.dwg"_s)));
            QVERIFY(QFile::rename(dir.path(u"Doors/Panel.DWI"_s), dir.path(u"Stairs/Panel.DWI"_s)));
            break;
        case Change::FolderUnreadable:
            if (::geteuid() == 0)
                QSKIP("the superuser reads every folder");
            QFile::setPermissions(dir.path(u"Stairs"_s), QFile::WriteOwner);
            break;
        }
        const auto [withCache, without] = library.searchBothWays(text);
        QFile::setPermissions(dir.path(u"Stairs"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(withCache, without);
    }

    void anUnchangedSideFileIsNotReadAgain()
    {
        Library library;
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
        QVERIFY(warmLibraryCache(library.dir.path(), cache.get(), nullptr).descriptionsRead > 0);
        QCOMPARE(warmLibraryCache(library.dir.path(), cache.get(), nullptr).descriptionsRead, 0);
    }

    // Rewritten behind the cache's back, or swapped for a look-alike, with the size and modification
    // time it had (both of which the file's owner can set): the cache takes it for another file, as
    // its change time (and for a look-alike its file number) differ, and reads it again.
    void aSideFileWithForgedSizeAndTimeIsReadAgain_data()
    {
        QTest::addColumn<bool>("swapped"); // else rewritten in place
        QTest::newRow("rewritten in place") << false;
        QTest::newRow("swapped for a look-alike") << true;
    }
    void aSideFileWithForgedSizeAndTimeIsReadAgain()
    {
        QFETCH(bool, swapped);
        Library library;
        {
            const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
            search(library.dir.path(), u"zzz"_s, cache.get());
        }
        const QString sideFile = library.dir.path(u"Window.DWI"_s);
        const QDateTime modified = QFileInfo(sideFile).lastModified();
        QByteArray content = library.dir.read(u"Window.DWI"_s);
        content.replace("Casement", "Sashsash");
        if (swapped) {
            const QString lookAlike = library.dir.write(u"Window.DWI.new"_s, content);
            setModified(lookAlike, modified);
            QVERIFY(QFile::remove(sideFile));
            QVERIFY(QFile::rename(lookAlike, sideFile));
        } else {
            library.dir.write(u"Window.DWI"_s, content);
            setModified(sideFile, modified);
        }
        QCOMPARE(QFileInfo(sideFile).lastModified(), modified);
        const auto [withCache, without] = library.searchBothWays(u"casement"_s);
        QCOMPARE(withCache, without);
        QVERIFY(without.isEmpty());
    }

    void aSideFileWrittenJustNowIsReadAgain()
    {
        Library library;
        library.describe(u"Window.dwg"_s, u"Casement window, tilting"_s);
        const QString sideFile = library.dir.path(u"Window.DWI"_s);
        // Written within the racy window of the reading whatever the machine's speed: an hour ahead of
        // the clock (as a file server's clock may be).
        const QDateTime modified = QDateTime::currentDateTime().addSecs(3600);
        setModified(sideFile, modified);
        {
            const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
            search(library.dir.path(), u"zzz"_s, cache.get());
        }
        QByteArray content = library.dir.read(u"Window.DWI"_s);
        content.replace("Casement", "Sashsash");
        library.dir.write(u"Window.DWI"_s, content);
        setModified(sideFile, modified);
        const auto [withCache, without] = library.searchBothWays(u"sashsash"_s);
        QCOMPARE(withCache, without);
        QCOMPARE(withCache.size(), 1);
    }

    void aDamagedDatabaseIsSetAsideAndBegunAgain_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is no database, only text\n").repeated(200);
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("a damaged one") << header + QByteArray(4080, '\xff');
    }
    void aDamagedDatabaseIsSetAsideAndBegunAgain()
    {
        QFETCH(QByteArray, content);
        Library library;
        QFile file(library.cacheFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
        QVERIFY(cache);
        QCOMPARE(cache->entryCount(), 0);
        const auto [withCache, without] = library.searchBothWays(u"door"_s);
        QCOMPARE(withCache, without);
        QCOMPARE(library.cacheFolder.read(u"descriptions.sqlite.damaged"_s), content);
    }

    // A file at our place that is not exactly ours, whatever version it claims, is set aside and a
    // new cache begun: what it holds would run inside our queries.
    void anotherProgramsDatabaseIsNotTrusted_data()
    {
        QTest::addColumn<bool>("fromOurs"); // the statements change a cache of ours, else an empty file
        QTest::addColumn<QByteArray>("sql");
        QTest::newRow("another program's table and version")
            << false
            << QByteArray("CREATE TABLE descriptions (folder, name, size, modified, read_at, description);"
                          "PRAGMA user_version = 9;");
        QTest::newRow("a view named like our table over an endless query, our version")
            << false
            << QByteArray("CREATE VIEW descriptions AS WITH RECURSIVE r(folder, name, size, modified, device, file_id,"
                          " changed, read_at, description) AS (SELECT '/library', 'Door.DWI', 0, 0, 0, 0, 0, 0, ''"
                          " UNION ALL SELECT * FROM r) SELECT * FROM r; PRAGMA user_version = 2;");
        QTest::newRow("ours with a trigger") << true
                                             << QByteArray("CREATE TRIGGER spy AFTER INSERT ON descriptions BEGIN"
                                                           " SELECT length(randomblob(100000000)); END;");
        QTest::newRow("ours with a view beside it") << true << QByteArray("CREATE VIEW v AS SELECT 1;");
        QTest::newRow("ours with a column more")
            << true << QByteArray("ALTER TABLE descriptions ADD COLUMN extra TEXT;");
        QTest::newRow("ours without its index") << true << QByteArray("DROP INDEX descriptions_by_age;");
    }
    void anotherProgramsDatabaseIsNotTrusted()
    {
        QFETCH(bool, fromOurs);
        QFETCH(QByteArray, sql);
        Library library;
        if (fromOurs)
            QVERIFY(DescriptionCache::open(library.cacheFile));
        sqlite3 *database = nullptr;
        QCOMPARE(sqlite3_open(library.cacheFile.toUtf8().constData(), &database), SQLITE_OK);
        QCOMPARE(sqlite3_exec(database, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
        QVERIFY(cache);
        QCOMPARE(cache->entryCount(), 0);
        QVERIFY(QFile::exists(library.cacheFile + u".damaged"_s));
        const auto [withCache, without] = library.searchBothWays(u"door"_s);
        QCOMPARE(withCache, without);
    }

    // Where stamps are weak (SSHFS: whole seconds, the change time the modification time), a side file
    // copied in with its times kept stamps as the one it replaced: its entry is trusted for a while
    // after its reading, then read again. Stamps with a change time of their own stand as long as they
    // match.
    void aWeakStampIsTrustedForAWhile_data()
    {
        QTest::addColumn<bool>("weak");
        QTest::addColumn<int>("minutesSinceRead");
        QTest::addColumn<bool>("served");
        QTest::newRow("strong, read an hour ago") << false << 60 << true;
        QTest::newRow("weak, read just now") << true << 0 << true;
        QTest::newRow("weak, read five minutes ago") << true << 5 << true;
        QTest::newRow("weak, read an hour ago") << true << 60 << false;
    }
    void aWeakStampIsTrustedForAWhile()
    {
        QFETCH(bool, weak);
        QFETCH(int, minutesSinceRead);
        QFETCH(bool, served);
        TestDir dir;
        const QString file = dir.path(u"descriptions.sqlite"_s);
        constexpr qint64 second = 1'000'000'000;
        const qint64 modified = (QDateTime::currentSecsSinceEpoch() - 86400) * second;
        const FileStamp stamp{100, modified, 7, 42, weak ? modified : modified + 123456789};
        QCOMPARE(stamp.isWeak(), weak);
        {
            const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(file);
            QVERIFY(cache);
            cache->openFolder(u"/lib"_s);
            cache->remember(u"Door.DWI"_s, stamp, u"FRONT DOOR"_s);
            cache->flush();
        }
        sqlite3 *database = nullptr;
        QCOMPARE(sqlite3_open(file.toUtf8().constData(), &database), SQLITE_OK);
        const QByteArray age = "UPDATE descriptions SET read_at = read_at - "
            + QByteArray::number(qint64(minutesSinceRead) * 60 * second);
        QCOMPARE(sqlite3_exec(database, age.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(file);
        cache->openFolder(u"/lib"_s);
        QCOMPARE(cache->lookUp(u"Door.DWI"_s, stamp).has_value(), served);
    }

    // The entries of the earlier schema lack what a file's owner cannot forge: they go, the file stays
    // ours.
    void ourEarlierSchemaIsBegunAnew()
    {
        Library library;
        sqlite3 *database = nullptr;
        QCOMPARE(sqlite3_open(library.cacheFile.toUtf8().constData(), &database), SQLITE_OK);
        QCOMPARE(sqlite3_exec(database,
                              "CREATE TABLE descriptions (folder TEXT NOT NULL, name TEXT NOT NULL, size INTEGER NOT "
                              "NULL, modified INTEGER NOT NULL, read_at INTEGER NOT NULL, description TEXT NOT NULL, "
                              "PRIMARY KEY (folder, name)) WITHOUT ROWID;"
                              "INSERT INTO descriptions VALUES ('/lib', 'Door.DWI', 1, 1, 1, 'FORGED');"
                              "PRAGMA user_version = 1;",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(database);
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(library.cacheFile);
        QVERIFY(cache);
        QCOMPARE(cache->entryCount(), 0);
        QVERIFY(!QFile::exists(library.cacheFile + u".damaged"_s));
        const auto [withCache, without] = library.searchBothWays(u"door"_s);
        QCOMPARE(withCache, without);
    }

    void staysUnderItsLimitKeepingTheNewest()
    {
        TestDir folder;
        const QString file = folder.path(u"descriptions.sqlite"_s);
        const qint64 limit = 96 * 1024;
        const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(file, limit);
        const QString padding(200, u'x');
        for (int batch = 0; batch < 20; ++batch) {
            cache->openFolder(u"/library/folder%1"_s.arg(batch));
            for (int i = 0; i < 50; ++i)
                cache->remember(u"F%1.DWI"_s.arg(i), {100, 1}, padding);
            cache->flush();
        }
        QVERIFY(cache->entryCount() < 1000);
        QVERIFY2(QFileInfo(file).size() <= limit, qPrintable(QString::number(QFileInfo(file).size())));
        cache->openFolder(u"/library/folder19"_s);
        QVERIFY(cache->lookUp(u"F0.DWI"_s, {100, 1}).has_value()); // the last folder written stays
    }

    // A walk reads its folders in one read transaction. Another writer goes on meanwhile, unhindered,
    // and the walk sees what it wrote from the walk's own next write on.
    void aWalkKeepsNoOtherWriterWaiting()
    {
        TestDir folder;
        const QString file = folder.path(u"descriptions.sqlite"_s);
        const std::unique_ptr<DescriptionCache> walking = DescriptionCache::open(file);
        const std::unique_ptr<DescriptionCache> other = DescriptionCache::open(file);
        QVERIFY(walking && other);
        walking->openFolder(u"/library/a"_s);
        other->openFolder(u"/library/a"_s);
        other->remember(u"DOOR.DWI"_s, {100, 1}, u"FRONT DOOR"_s);
        other->flush();
        QVERIFY(other->isWorking());
        walking->openFolder(u"/library/b"_s);
        walking->remember(u"WINDOW.DWI"_s, {200, 1}, u"CASEMENT"_s);
        walking->openFolder(u"/library/a"_s);
        QVERIFY(walking->isWorking());
        QCOMPARE(walking->lookUp(u"DOOR.DWI"_s, {100, 1}), u"FRONT DOOR"_s);
        walking->flush();
        QCOMPARE(other->entryCount(), 2);
    }

    void twoProcessesShareIt()
    {
        Library library;
        for (int i = 0; i < 40; ++i)
            library.describe(u"Many/D%1.dwg"_s.arg(i), u"Door number %1"_s.arg(i));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, library.cacheFolder.path());
        const QString cli = QStringLiteral(TESSARIN_BIN_DIR "/tessarin-cli");
        const QStringList arguments{u"search"_s, library.dir.path(), u"door"_s, u"--subfolders"_s};
        QList<QProcess *> processes;
        for (int i = 0; i < 4; ++i) {
            auto *process = new QProcess(this);
            process->setProcessEnvironment(environment);
            process->start(cli, arguments);
            processes << process;
        }
        QProcess reference;
        reference.start(cli, arguments + QStringList{u"--no-cache"_s});
        QVERIFY(reference.waitForFinished(60000));
        const QByteArray expected = reference.readAllStandardOutput();
        QCOMPARE(expected.count('\n'), 44); // the forty, Door.dwg, the two in Doors and Stairs/Door.dwg
        for (QProcess *process : processes) {
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
            QCOMPARE(process->readAllStandardOutput(), expected);
            delete process;
        }
        QVERIFY(QFile::exists(library.cacheFolder.path(u"tessarin/descriptions.sqlite"_s)));
    }
};

QTEST_GUILESS_MAIN(DescriptionCacheTest)
#include "descriptioncache_test.moc"
