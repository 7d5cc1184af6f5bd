// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/drawingsearch.h"

#include "settings/blocksettings.h"

#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QTest>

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
        writeBlockSettings(dir.path(drawing), settings);
    }
    QString path(const QString &relative) const { return QDir::toNativeSeparators(dir.path(relative)); }
};

struct Run
{
    QStringList results;
    QStringList statuses;
    bool valid = false;
};

Run search(const QString &root, const QString &text, bool subfolders, int stopAfterResults = -1)
{
    Run run;
    bool running = true;
    DrawingSearch::Callbacks callbacks;
    callbacks.searchString = [&text] { return text; };
    callbacks.setStatus = [&run](const QString &status) { run.statuses << status; };
    callbacks.addResult = [&](const QString &drawing) {
        run.results << drawing;
        if (run.results.size() == stopAfterResults)
            running = false; // as the Stop button does between two files
    };
    // What the window shows after every file.
    callbacks.processEvents = [&run](const DrawingSearch &walk) { run.statuses << walk.statusText(); };
    DrawingSearch walk(callbacks, running);
    run.valid = walk.listFiles(root, subfolders);
    return run;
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
    void symbolicLinkLoopIsWalkedOnce();
    void invalidPatternSaysSo();
    void folderThatCannotBeReadIsSkipped();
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

void DrawingSearchTest::symbolicLinkLoopIsWalkedOnce()
{
    Library library;
    QVERIFY(QFile::link(library.dir.path(), library.dir.path(u"Doors/Back"_s)));
    const Run run = search(library.dir.path(), u"chair"_s, true);
    QCOMPARE(run.results, QStringList{library.path(u"Chair.dwg"_s)});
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
    if (::geteuid() == 0)
        QSKIP("the superuser reads every folder; nothing to show");
    Library library;
    QFile::setPermissions(library.dir.path(u"Doors"_s), QFile::WriteOwner);
    const Run run = search(library.dir.path(), QString(), true);
    QFile::setPermissions(library.dir.path(u"Doors"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(run.statuses.contains(u"Cannot read the folder "_s + library.path(u"Doors"_s)));
    QVERIFY(run.results.contains(library.path(u"Windows/W1.dwg"_s)));
}

QTEST_GUILESS_MAIN(DrawingSearchTest)
#include "drawingsearch_test.moc"
