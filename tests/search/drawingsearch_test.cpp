// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/drawingsearch.h"

#include "formats/wildcardpattern.h"
#include "librarycache/descriptioncache.h"
#include "search/cachewarming.h"
#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A small library: two folders deep, drawings with and without descriptions, other files.
struct Library
{
    TestDir dir;

    Library()
    {
        dir.make({u"Chair.dwg"_s, u"Plan.Dwg"_s, u"Plan.dwg.bak"_s, u"notes.txt"_s, u"Empty/"_s, u"Doors/Frame.dwg"_s,
                  u"Doors/Single.dwg"_s, u"Doors/Glazed/Half.dwg"_s, u"Windows/W1.dwg"_s});
        describe(u"Chair.dwg"_s, u"Office chair"_s);
        describe(u"Windows/W1.dwg"_s, u"Window with glazing bar, door height"_s);
        dir.write(u"Plan.DWI"_s, "[Block Settings]\r\nLayer=A\r\n"); // no description key
    }
    void describe(const QString &drawing, const QString &description) const
    {
        BlockSettings settings = BlockSettings::defaultsFor(dir.path(drawing));
        settings.description = description;
        QVERIFY(SideFile::read(dir.path(drawing)).write(settings));
    }
    QString path(const QString &relative) const { return QDir::toNativeSeparators(dir.path(relative)); }
};

struct Run
{
    QStringList results;
    QStringList statuses;
    QStringList linksSkipped;
    bool valid = false;
};

Run search(const QString &root, const QString &text, bool subfolders, int stopAfterResults = -1,
           DescriptionCache *cache = nullptr)
{
    Run run;
    std::atomic<bool> running{true};
    DrawingSearch::Callbacks callbacks;
    callbacks.searchString = [&text] { return text; };
    callbacks.setStatus = [&run](const QString &status) { run.statuses << status; };
    callbacks.addResult = [&](const QString &drawing) {
        run.results << drawing;
        if (run.results.size() == stopAfterResults)
            running = false; // as the Stop button does between two files
    };
    // What the window shows after every file. A slow read gives the window more turns, on the same
    // file or on a folder before its first file; those show no file looked at.
    callbacks.processEvents = [&run](const DrawingSearch &walk) {
        const QString status = walk.statusText();
        if (!status.endsWith(QDir::separator()) && (run.statuses.isEmpty() || run.statuses.constLast() != status))
            run.statuses << status;
    };
    callbacks.folderSkipped = [&run](const QString &folder, FolderSkip reason) {
        if (reason == FolderSkip::Linked)
            run.linksSkipped << QDir::toNativeSeparators(folder);
    };
    DrawingSearch walk(callbacks, running, cache);
    run.valid = walk.listFiles(root, subfolders);
    return run;
}

// A tree with many folders of many drawings, so that the readers finish out of order, and with what
// makes a walk go wrong: names with blanks, brackets, letters beyond ASCII and either case; side files
// spelled either way, missing, or not a file; hidden entries; a link to a folder walked already, a
// link loop, a broken link; a folder that cannot be read.
struct AwkwardLibrary
{
    TestDir dir;

    AwkwardLibrary()
    {
        const QStringList stems{u"Door [A] 1"_s, u"door b"_s, u"Tür 3"_s, u"Chair #2"_s, u"Ω plan"_s, u"x"_s};
        for (int top = 0; top < 3; ++top) {
            for (int sub = 0; sub < 4; ++sub) {
                const QString folder = u"Top %1/Sub%2"_s.arg(top).arg(sub);
                for (int i = 0; i < 24; ++i) {
                    const QString stem = u"%1/%2 %3"_s.arg(folder, stems[i % stems.size()]).arg(i);
                    dir.write(stem + (i % 5 == 0 ? u".DWG"_s : u".dwg"_s));
                    const QString description = i % 3 == 0 ? u"Internal DOOR, glazed"_s
                        : i % 3 == 1                       ? u"Schreibtisch für zwei"_s
                                                           : u"[chair]"_s;
                    if (i % 7 == 6)
                        continue; // no side file
                    dir.write(stem + (i % 4 == 0 ? u".dwi"_s : u".DWI"_s),
                              "[Block Settings]\r\nDescription=" + description.toLatin1()
                                  + "\r\n"); // as Windows writes it
                }
                dir.write(folder + u"/.hidden door.dwg"_s);
                dir.write(folder + u"/notes door.txt"_s);
            }
        }
        QFile::remove(dir.path(u"Top 1/Sub1/Chair #2 3.DWI"_s));
        QDir().mkpath(dir.path(u"Top 1/Sub1/Chair #2 3.DWI"_s)); // a folder where a side file would be
        dir.make({u".Hidden/door.dwg"_s, u"Locked/door.dwg"_s});
        QFile::link(dir.path(u"Top 0"_s), dir.path(u"Top 2/Link to top 0"_s));
        QFile::link(dir.path(), dir.path(u"Top 1/Back to the root"_s));
        QFile::link(dir.path(u"Nowhere"_s), dir.path(u"Top 1/Broken door.dwg"_s));
        // Written an hour ago: the description cache trusts no entry read right after a change.
        const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
        for (QDirIterator file(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();) {
            QFile settled(file.next());
            if (settled.open(QIODevice::ReadWrite))
                settled.setFileTime(anHourAgo, QFileDevice::FileModificationTime);
        }
    }
};

// The walk as plainly as it can be written, one file after the other: the order and the matches the
// search must give.
void walkOneByOne(const QString &folder, const WildcardPattern &pattern, QSet<QString> &walked, QStringList &found)
{
    const QString identity = QFileInfo(folder).canonicalFilePath();
    if (identity.isEmpty() || walked.contains(identity))
        return;
    walked.insert(identity);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (name.endsWith(u".dwg"_s, Qt::CaseInsensitive)
            && (pattern.matches(QDir::toNativeSeparators(path).toUpper())
                || pattern.matches(SideFile::storedDescription(path).value_or(QString()).toUpper())))
            found << QDir::toNativeSeparators(path);
    }
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!QFileInfo(dir.filePath(name)).isSymLink()) // links to folders are not followed
            walkOneByOne(dir.filePath(name), pattern, walked, found);
    }
}

} // namespace

class DrawingSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsByPathOrDescription_data();
    void findsByPathOrDescription();
    void reportsEveryFileItLooksAt();
    void stopEndsTheWalkBeforeTheNextFile();
    void linkedFoldersAreNotFollowed_data();
    void linkedFoldersAreNotFollowed();
    void aLinkedRootIsFollowed();
    void manyLinksToOneBigFolderCostNoMemory();
    void wordsAboveTheRootMatchNothing_data();
    void wordsAboveTheRootMatchNothing();
    void invalidPatternSaysSo();
    void folderThatCannotBeReadIsSkipped();
    void readingAheadFindsWhatAWalkOneByOneFinds_data();
    void readingAheadFindsWhatAWalkOneByOneFinds();
    void aWarmedCacheFindsWhatAWalkOneByOneFinds();
};

void DrawingSearchTest::findsByPathOrDescription_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("subfolders");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty text: every drawing, own files first, depth first")
        << u""_s << true << QStringList{u"Chair.dwg"_s,
                                        u"Plan.Dwg"_s,
                                        u"Doors/Frame.dwg"_s,
                                        u"Doors/Single.dwg"_s,
                                        u"Doors/Glazed/Half.dwg"_s,
                                        u"Windows/W1.dwg"_s};
    QTest::newRow("subfolders off") << u""_s << false << QStringList{u"Chair.dwg"_s, u"Plan.Dwg"_s};
    QTest::newRow("through the folder name or the description")
        << u"door"_s << true
        << QStringList{u"Doors/Frame.dwg"_s, u"Doors/Single.dwg"_s, u"Doors/Glazed/Half.dwg"_s, u"Windows/W1.dwg"_s};
    QTest::newRow("wildcards") << u"d?or h"_s << true << QStringList{u"Windows/W1.dwg"_s};
    QTest::newRow("description, other case") << u"OFFICE"_s << true << QStringList{u"Chair.dwg"_s};
    QTest::newRow("digit") << u"W#"_s << true << QStringList{u"Windows/W1.dwg"_s};
    QTest::newRow("nothing") << u"staircase"_s << true << QStringList{};
}

void DrawingSearchTest::findsByPathOrDescription()
{
    QFETCH(QString, text);
    QFETCH(bool, subfolders);
    QFETCH(QStringList, expected);
    Library library;
    QStringList paths;
    for (const QString &relative : expected)
        paths << library.path(relative);
    const Run run = search(library.dir.path(), text, subfolders);
    QVERIFY(run.valid);
    QCOMPARE(run.results, paths);
}

void DrawingSearchTest::reportsEveryFileItLooksAt()
{
    Library library;
    const Run run = search(library.dir.path(), u"chair"_s, false);
    // Every file of the root, drawing or not, in name order; an empty folder adds nothing.
    QStringList expected;
    for (const QString &name :
         {u"Chair.DWI"_s, u"Chair.dwg"_s, u"Plan.DWI"_s, u"Plan.Dwg"_s, u"Plan.dwg.bak"_s, u"notes.txt"_s})
        expected << u"Searching "_s + library.path(name);
    QCOMPARE(run.statuses, expected);
}

void DrawingSearchTest::stopEndsTheWalkBeforeTheNextFile()
{
    Library library;
    const Run run = search(library.dir.path(), QString(), true, 3);
    QCOMPARE(run.results.size(), 3);
    QCOMPARE(run.statuses.last(), u"Searching "_s + run.results.last());
}

// A link to a folder met below the root is left out and told, as grep -r leaves it: a link planted
// in a shared library leads neither the search nor the cache's warming into the user's own folders,
// nor round in a loop. What lies in the library itself is found all the same.
void DrawingSearchTest::linkedFoldersAreNotFollowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target"); // relative to the test folder; the library is "lib"
    QTest::newRow("out of the library, at the root") << u"lib/proj"_s << u"private"_s;
    QTest::newRow("out of the library, a folder down") << u"lib/Doors/proj"_s << u"private"_s;
    QTest::newRow("out of the library, two folders down") << u"lib/Doors/Glazed/proj"_s << u"private"_s;
    QTest::newRow("up -> ..") << u"lib/Doors/up"_s << u"lib"_s;
    QTest::newRow("back to the root, a loop") << u"lib/Doors/Glazed/Back"_s << u"lib"_s;
    QTest::newRow("inside the library") << u"lib/Windows/Doors"_s << u"lib/Doors"_s;
}

void DrawingSearchTest::linkedFoldersAreNotFollowed()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    TestDir dir;
    dir.make({u"lib/Chair.dwg"_s, u"lib/Doors/Frame.dwg"_s, u"lib/Doors/Glazed/Half.dwg"_s, u"lib/Windows/W1.dwg"_s,
              u"private/Secret door.dwg"_s});
    dir.write(u"private/Secret door.DWI"_s, "[Block Settings]\r\nDescription=door to the safe\r\n");
    QVERIFY(QFile::link(dir.path(target), dir.path(link)));
    const QString root = dir.path(u"lib"_s);
    const auto native = [&dir](const QString &relative) { return QDir::toNativeSeparators(dir.path(relative)); };
    const QStringList everything{native(u"lib/Chair.dwg"_s), native(u"lib/Doors/Frame.dwg"_s),
                                 native(u"lib/Doors/Glazed/Half.dwg"_s), native(u"lib/Windows/W1.dwg"_s)};

    const Run run = search(root, QString(), true);
    QCOMPARE(run.results, everything);
    QCOMPARE(run.linksSkipped, QStringList{native(link)});
    QVERIFY(search(root, u"safe"_s, true).results.isEmpty());

    TestDir cacheFolder;
    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(cacheFolder.path(u"d.sqlite"_s));
    QVERIFY(cache);
    const CacheWarming warmed = warmLibraryCache(root, cache.get(), nullptr);
    QCOMPARE(warmed.drawings, 4);
    QCOMPARE(warmed.descriptionsRead, 0);
    QCOMPARE(warmed.linkedFolders, QStringList{dir.path(link)});
    QVERIFY(warmed.unreadableFolders.isEmpty());
}

// Ten folders of a hundred links each to one folder of 20 000 files: once took a search to 3 GB
// as every link's listing was read ahead before the loop check. The peak is measured here, with a
// generous ceiling; the search and the cache's warming both stay far below it.
void DrawingSearchTest::manyLinksToOneBigFolderCostNoMemory()
{
    TestDir dir;
    const QString big = dir.path(u"big"_s);
    QVERIFY(QDir().mkpath(big));
    for (int i = 0; i < 20000; ++i) {
        QFile file(big + u"/F%1.dwg"_s.arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (int folder = 0; folder < 10; ++folder) {
        const QString links = dir.path(u"lib/L%1"_s.arg(folder));
        QVERIFY(QDir().mkpath(links));
        for (int link = 0; link < 100; ++link)
            QVERIFY(QFile::link(big, links + u"/to%1"_s.arg(link)));
    }
    const auto peakMiB = [] {
        struct rusage usage = {};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024; // kilobytes on Linux
    };
    const long before = peakMiB();
    const Run run = search(dir.path(u"lib"_s), u"door"_s, true);
    QCOMPARE(run.linksSkipped.size(), 1000);
    TestDir cacheFolder;
    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(cacheFolder.path(u"d.sqlite"_s));
    const CacheWarming warmed = warmLibraryCache(dir.path(u"lib"_s), cache.get(), nullptr);
    QCOMPARE(warmed.linkedFolders.size(), 1000);
    QVERIFY2(peakMiB() - before < 256, qPrintable(u"grew by %1 MiB"_s.arg(peakMiB() - before)));
}

// A library kept in C:\Blocks\Doors\: "door" is in every drawing's full path, so matching it would
// find them all. Only the path below the folder searched counts (with the folders inside it).
void DrawingSearchTest::wordsAboveTheRootMatchNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected"); // relative to the root
    QTest::newRow("a word of the root's own path") << u"door"_s << QStringList{u"Internal/Frame.dwg"_s};
    QTest::newRow("a folder inside") << u"internal"_s << QStringList{u"Internal/Frame.dwg"_s};
    QTest::newRow("the root's name") << u"Library of doors"_s << QStringList{};
    QTest::newRow("a file name") << u"chair"_s << QStringList{u"Chair.dwg"_s};
}

void DrawingSearchTest::wordsAboveTheRootMatchNothing()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    TestDir dir;
    dir.make({u"Library of doors/Chair.dwg"_s, u"Library of doors/Internal/Frame.dwg"_s});
    dir.write(u"Library of doors/Internal/Frame.DWI"_s, "[Block Settings]\r\nDescription=Door frame\r\n");
    const QString root = dir.path(u"Library of doors"_s);
    QStringList paths;
    for (const QString &relative : expected)
        paths << QDir::toNativeSeparators(root + u'/' + relative);
    QCOMPARE(search(root, text, true).results, paths);
}

// The folder the user names is walked even when it is a link: the user chose it.
void DrawingSearchTest::aLinkedRootIsFollowed()
{
    Library library;
    TestDir elsewhere;
    const QString root = elsewhere.path(u"Library"_s);
    QVERIFY(QFile::link(library.dir.path(), root));
    const Run run = search(root, u"door"_s, true);
    QCOMPARE(run.results.size(), 4);
    QVERIFY(run.results.first().startsWith(QDir::toNativeSeparators(root)));
}

void DrawingSearchTest::invalidPatternSaysSo()
{
    Library library;
    const Run run = search(library.dir.path(), u"[door"_s, true);
    QVERIFY(!run.valid);
    QVERIFY(run.results.isEmpty());
    QCOMPARE(run.statuses.size(), 1);
    QVERIFY(run.statuses.first().contains(u"never closed"_s));
}

void DrawingSearchTest::folderThatCannotBeReadIsSkipped()
{
    Library library;
    Run run;
    {
        FolderUnreadable locked(library.dir.path(u"Doors"_s));
        QVERIFY(locked.ok);
        run = search(library.dir.path(), QString(), true);
    }
    QVERIFY(run.statuses.contains(u"Cannot read the folder "_s + library.path(u"Doors"_s)));
    QVERIFY(run.results.contains(library.path(u"Windows/W1.dwg"_s)));
}

void DrawingSearchTest::readingAheadFindsWhatAWalkOneByOneFinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("every drawing") << QString();
    QTest::newRow("name or description") << u"door"_s;
    QTest::newRow("description only, beyond ASCII") << u"für"_s;
    QTest::newRow("brackets in names and descriptions") << u"[[]a]"_s;
    QTest::newRow("a digit") << u"#2"_s;
}

void DrawingSearchTest::readingAheadFindsWhatAWalkOneByOneFinds()
{
    QFETCH(QString, text);
    AwkwardLibrary library;
    FolderUnreadable locked(library.dir.path(u"Locked"_s));
    QVERIFY(locked.ok);
    QStringList expected;
    QSet<QString> walked;
    walkOneByOne(library.dir.path(), descriptionPattern(text), walked, expected);
    QVERIFY(!expected.isEmpty());

    // The files looked at, in order: every file of every folder walked.
    QStringList looked;
    for (const QString &file : std::as_const(walked)) {
        for (const QString &name : QDir(file).entryList(QDir::Files))
            looked << name;
    }

    const Run uncached = search(library.dir.path(), text, true);
    QCOMPARE(uncached.results, expected);
    QCOMPARE(uncached.statuses.filter(u"Searching "_s).size(), looked.size());
    QVERIFY(uncached.statuses.contains(u"Cannot read the folder "_s
                                       + QDir::toNativeSeparators(library.dir.path(u"Locked"_s))));

    // With a cache, empty and then filled, the same.
    TestDir cacheFolder;
    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(cacheFolder.path(u"d.sqlite"_s));
    QVERIFY(cache);
    for (const char *round : {"empty cache", "filled cache"}) {
        const Run cached = search(library.dir.path(), text, true, -1, cache.get());
        QVERIFY2(cached.results == expected, round);
        QVERIFY2(cached.statuses == uncached.statuses, round);
    }
}

// Warming reads ahead too: each description must land under its own side file.
void DrawingSearchTest::aWarmedCacheFindsWhatAWalkOneByOneFinds()
{
    AwkwardLibrary library;
    FolderUnreadable locked(library.dir.path(u"Locked"_s));
    QVERIFY(locked.ok);
    TestDir cacheFolder;
    const std::unique_ptr<DescriptionCache> cache = DescriptionCache::open(cacheFolder.path(u"d.sqlite"_s));
    QVERIFY(cache);
    const CacheWarming warmed = warmLibraryCache(library.dir.path(), cache.get(), nullptr);
    // 12 folders of 24 drawings, 20 of each with a side file (one of them a folder); the root, the
    // two tops' own folders, the unreadable one.
    QCOMPARE(warmed.drawings, 12 * 24);
    QCOMPARE(warmed.descriptionsRead, 12 * 21 - 1);
    QCOMPARE(warmed.unreadableFolders, QStringList{library.dir.path(u"Locked"_s)});
    QCOMPARE(warmLibraryCache(library.dir.path(), cache.get(), nullptr).descriptionsRead, 0); // all kept

    for (const QString &text : {u"door"_s, u"für"_s, u"[[]chair]"_s}) {
        QStringList expected;
        QSet<QString> walked;
        walkOneByOne(library.dir.path(), descriptionPattern(text), walked, expected);
        QCOMPARE(search(library.dir.path(), text, true, -1, cache.get()).results, expected);
    }
}

QTEST_GUILESS_MAIN(DrawingSearchTest)
#include "drawingsearch_test.moc"
