// SPDX-License-Identifier: GPL-3.0-or-later
#include "librarycache/listingmemory.h"

#include "testdir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;
using Kept = ListingMemory::Kept;

class ListingMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsWhatWasShown();
    void aFileNotWrittenWholeIsNotRecalled_data();
    void aFileNotWrittenWholeIsNotRecalled();
    void aQuickLocalFolderIsForgotten();
    void theFoldersListedLongestAgoGo();
};

namespace {

const RememberedFolder kShown{{u"Chair.dwg"_s, u"line\nbreak.dwg"_s, u"Tür é.dwg"_s}, {u"Doors"_s, u"Ä Fenster"_s}};

} // namespace

// Every name comes back as it was, whatever it holds; another folder, or one never noted, brings
// nothing back.
void ListingMemoryTest::keepsWhatWasShown()
{
    TestDir cache;
    const ListingMemory memory(cache.path(u"listings"_s), Kept::EveryFolder);
    QVERIFY(!memory.recall(u"/lib/Doors"_s));
    memory.note(u"/lib/Doors"_s, kShown, false);
    QCOMPARE(memory.recall(u"/lib/Doors"_s), kShown);
    QVERIFY(!memory.recall(u"/lib/doors"_s));
    QVERIFY(!memory.recall(u"/lib/Doors/"_s));
    const RememberedFolder later{{u"Chair.dwg"_s}, {}};
    memory.note(u"/lib/Doors"_s, later, false);
    QCOMPARE(memory.recall(u"/lib/Doors"_s), later);
    memory.clear();
    QVERIFY(!memory.recall(u"/lib/Doors"_s));
}

// A damaged file, one cut short, or one kept for another folder under the same name (the name is a
// digest of the folder's path) is left unused rather than shown.
void ListingMemoryTest::aFileNotWrittenWholeIsNotRecalled_data()
{
    QTest::addColumn<int>("cutTo");       // bytes kept of the file written; -1 keeps them all
    QTest::addColumn<QByteArray>("tail"); // bytes added after what is kept
    QTest::addColumn<bool>("otherFolder");
    QTest::newRow("cut short") << 60 << QByteArray() << false;
    QTest::newRow("only the header") << 19 << QByteArray() << false;
    QTest::newRow("more after the end") << -1 << QByteArray("x") << false;
    // The second list's count claims four billion names in the bytes that remain.
    QTest::newRow("a count past the file") << -4 << QByteArray("\xff\xff\xff\xff", 4) << false;
    QTest::newRow("another folder's") << -1 << QByteArray() << true;
}

void ListingMemoryTest::aFileNotWrittenWholeIsNotRecalled()
{
    QFETCH(int, cutTo);
    QFETCH(QByteArray, tail);
    QFETCH(bool, otherFolder);
    TestDir cache;
    const ListingMemory memory(cache.path(u"listings"_s), Kept::EveryFolder);
    const QString folder = u"/lib/Doors"_s;
    memory.note(otherFolder ? u"/lib/Windows"_s : folder, {kShown.drawings, {}}, false);
    const QString written = memory.filePathOf(otherFolder ? u"/lib/Windows"_s : folder);
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes = (cutTo >= 0 ? bytes.first(cutTo) : bytes.first(bytes.size() + (cutTo == -1 ? 0 : cutTo))) + tail;
    QVERIFY(QFile::remove(written));
    QFile planted(memory.filePathOf(folder));
    QVERIFY(planted.open(QIODevice::WriteOnly));
    planted.write(bytes);
    planted.close();
    QVERIFY(!memory.recall(folder));
}

// A local folder that listed quickly reads faster than its memory would: it is not kept, and what
// was kept of it before goes.
void ListingMemoryTest::aQuickLocalFolderIsForgotten()
{
    TestDir cache;
    TestDir library;
    const ListingMemory everyFolder(cache.path(u"listings"_s), Kept::EveryFolder);
    const ListingMemory slowFolders(cache.path(u"listings"_s), Kept::SlowFolders);
    everyFolder.note(library.path(), kShown, false);
    QVERIFY(slowFolders.recall(library.path()));
    slowFolders.note(library.path(), kShown, false);
    QVERIFY(!slowFolders.recall(library.path()));
    QVERIFY(!QFileInfo::exists(slowFolders.filePathOf(library.path())));
    // A listing far slower than a local disk's is kept wherever it came from.
    slowFolders.note(library.path(), kShown, true);
    QCOMPARE(slowFolders.recall(library.path()), kShown);
}

void ListingMemoryTest::theFoldersListedLongestAgoGo()
{
    TestDir cache;
    const ListingMemory memory(cache.path(u"listings"_s), Kept::EveryFolder);
    const auto folder = [](int index) { return u"/lib/F%1"_s.arg(index); };
    const QDateTime start = QDateTime::currentDateTime().addDays(-1);
    for (int index = 0; index < ListingMemory::kFolders; ++index) {
        memory.note(folder(index), {{u"A.dwg"_s}, {}}, false);
        QFile kept(memory.filePathOf(folder(index)));
        QVERIFY(kept.open(QIODevice::ReadWrite));
        QVERIFY(kept.setFileTime(start.addSecs(index), QFileDevice::FileModificationTime));
    }
    // F0 was listed longest ago, until it is listed again; then F1 is the oldest.
    memory.note(folder(0), {{u"B.dwg"_s}, {}}, false);
    memory.note(folder(ListingMemory::kFolders), {{u"A.dwg"_s}, {}}, false);
    QVERIFY(memory.recall(folder(0)));
    QVERIFY(!memory.recall(folder(1)));
    QVERIFY(memory.recall(folder(2)));
    QVERIFY(memory.recall(folder(ListingMemory::kFolders)));
}

QTEST_GUILESS_MAIN(ListingMemoryTest)
#include "listingmemory_test.moc"
