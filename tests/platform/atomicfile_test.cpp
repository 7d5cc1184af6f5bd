// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomicfile.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every name in the folder: links that lead nowhere and FIFOs too.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class AtomicFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Nothing at the path but a regular file is ever written: the victim keeps its bytes, nothing is
    // created behind a dangling link, a FIFO never blocks the write, and no temporary file stays.
    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::newRow("link to a file") << Planted::LinkToAFile;
        QTest::newRow("dangling link") << Planted::DanglingLink;
        QTest::newRow("FIFO") << Planted::Fifo;
        QTest::newRow("link to /dev/zero") << Planted::LinkToADevice;
        QTest::newRow("folder") << Planted::Folder;
    }
    void refusesWhatIsNotARegularFile()
    {
        QFETCH(Planted, planted);
        TestDir dir;
        const QString victim = dir.write(u"home/.bashrc"_s, "# the user's own\n");
        dir.make({u"library/"_s});
        const QString path = dir.path(u"library/Door.DWI"_s);
        QVERIFY(plant(planted, path, planted == Planted::DanglingLink ? dir.path(u"created-elsewhere"_s) : victim));
        const Result<> written = writeFileAtomically(path, "#!/bin/sh\nrm -rf ~\n");
        QVERIFY(!written);
        QVERIFY2(written.error().contains(u"not a regular file"_s), qPrintable(written.error()));
        QCOMPARE(dir.read(u"home/.bashrc"_s), QByteArray("# the user's own\n"));
        QVERIFY(!QFileInfo::exists(dir.path(u"created-elsewhere"_s)));
        QVERIFY(QFileInfo(path).isSymLink() || QFileInfo(path).exists());
        QCOMPARE(namesIn(dir.path(u"library"_s)), (QStringList{u"Door.DWI"_s})); // no temporary file stayed
    }

    void replacesARegularFileKeepingItsPermissions()
    {
        TestDir dir;
        const QString path = dir.write(u"Door.DWI"_s, "old");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(writeFileAtomically(path, "new"));
        QCOMPARE(dir.read(u"Door.DWI"_s), QByteArray("new"));
        QCOMPARE(unixModeOf(path), 0640);
        QCOMPARE(namesIn(dir.path()), (QStringList{u"Door.DWI"_s}));
    }

    // Another user's side file made a program (a binary followed by a side file's text) with set-ID or
    // execute bits: our rewrite keeps its read and write bits only, so it never becomes our program.
    void neverCarriesProgramBitsOver_data()
    {
        QTest::addColumn<int>("plantedMode");
        QTest::addColumn<int>("writtenMode");
        QTest::newRow("set-user-ID") << 04777 << 0666;
        QTest::newRow("set-group-ID") << 02777 << 0666;
        QTest::newRow("sticky") << 01777 << 0666;
        QTest::newRow("executable") << 0755 << 0644;
        QTest::newRow("owner only, executable") << 0700 << 0600;
    }
    void neverCarriesProgramBitsOver()
    {
        QFETCH(int, plantedMode);
        QFETCH(int, writtenMode);
        TestDir dir;
        const QString path = dir.write(u"Door.DWI"_s,
                                       "\x7f"
                                       "ELF...\n[Block Settings]\r\nLayer=0\r\n");
        const QByteArray encoded = QFile::encodeName(path);
        if (::geteuid() == 0) // the planter is another user
            QVERIFY(::chown(encoded.constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(encoded.constData(), mode_t(plantedMode)) == 0);
        QCOMPARE(unixModeOf(path), plantedMode);
        QVERIFY(writeFileAtomically(path,
                                    "\x7f"
                                    "ELF...\n[Block Settings]\r\nLayer=WALLS\r\n"));
        QCOMPARE(unixModeOf(path), writtenMode);
        struct stat written = {};
        QVERIFY(::stat(encoded.constData(), &written) == 0);
        QCOMPARE(written.st_uid, ::geteuid());
    }

    // A walk found root/zzz/d100.DWI; before the write, someone made a folder on the way a link to the
    // user's private folder. The write goes through the folders as they were walked, opened from the
    // root without following links: it is refused, and nothing lands outside the root.
    void writesStayBelowTheRoot_data()
    {
        QTest::addColumn<QString>("file");    // relative to the test folder; the root is "lib"
        QTest::addColumn<QString>("linked");  // made a link to "private" just before the write; empty: none
        QTest::addColumn<QString>("refused"); // part of the reason; empty: written
        QTest::newRow("a folder swapped for a link")
            << u"lib/zzz/d100.DWI"_s << u"lib/zzz"_s << u"no longer a folder"_s;
        QTest::newRow("a link deeper on the way") << u"lib/a/b/c/d.DWI"_s << u"lib/a/b"_s << u"no longer a folder"_s;
        QTest::newRow("a file outside the root") << u"private/x.DWI"_s << QString() << u"outside the folder"_s;
        QTest::newRow("climbing out with ..") << u"lib/a/../../private/x.DWI"_s << QString() << u"outside the folder"_s;
        QTest::newRow("real folders below the root") << u"lib/a/b/c/d.DWI"_s << QString() << QString();
        QTest::newRow("the root's own files") << u"lib/d.DWI"_s << QString() << QString();
    }
    void writesStayBelowTheRoot()
    {
        QFETCH(QString, file);
        QFETCH(QString, linked);
        QFETCH(QString, refused);
        TestDir dir;
        dir.make({u"lib/zzz/"_s, u"lib/a/b/c/"_s, u"private/"_s});
        dir.write(u"lib/zzz/d100.DWI"_s, "[Block Settings]\r\n");
        dir.write(u"private/budget.xml"_s, "<budget/>");
        if (!linked.isEmpty()) {
            QVERIFY(QDir(dir.path(linked)).removeRecursively());
            QVERIFY(QFile::link(dir.path(u"private"_s), dir.path(linked)));
        }
        const QStringList privateBefore = dir.entries(u"private"_s);
        Result<> written = failure(QString());
        {
            const WriteRoot root(dir.path(u"lib"_s));
            written = writeFileAtomically(dir.path(file), "[Block Settings]\r\nLayer=X\r\n");
        }
        const QString error = written.error();
        QCOMPARE(dir.entries(u"private"_s), privateBefore);
        if (refused.isEmpty()) {
            QVERIFY2(written, qPrintable(error));
            QCOMPARE(dir.read(file), QByteArray("[Block Settings]\r\nLayer=X\r\n"));
        } else {
            QVERIFY(!written);
            QVERIFY2(error.contains(refused), qPrintable(error));
        }
    }

    // The root is the folder the user named: reached through a link, it is followed.
    void aRootReachedThroughALinkIsFollowed()
    {
        TestDir dir;
        dir.make({u"real/Doors/"_s});
        QVERIFY(QFile::link(dir.path(u"real"_s), dir.path(u"library"_s)));
        const WriteRoot root(dir.path(u"library"_s));
        const Result<> written = writeFileAtomically(dir.path(u"library/Doors/Door.DWI"_s), "x");
        QVERIFY2(written, qPrintable(written.error()));
        QCOMPARE(dir.read(u"real/Doors/Door.DWI"_s), QByteArray("x"));
    }

    void aNewFileTakesTheRequestedPermissions()
    {
        TestDir dir;
        const QString path = dir.path(u"Tessarin.pwd"_s);
        AtomicWriteOptions options;
        options.newFilePermissions = QFile::ReadOwner | QFile::WriteOwner;
        QVERIFY(writeFileAtomically(path, "hash\r\n", options));
        QCOMPARE(unixModeOf(path), 0600);
    }

    // A name near the file system's limit (255 bytes here) is written, and written over: the temporary
    // file beside it has a name of its own length, not the file's name and a suffix.
    void aNameNearTheLimitIsWritten()
    {
        TestDir dir;
        const QString name = QString(247, u'D') + u".DWI"_s; // 251 bytes
        for (const char *content : {"first", "second"}) {
            const Result<> written = writeFileAtomically(dir.path(name), content);
            QVERIFY2(written, qPrintable(written.error()));
        }
        QCOMPARE(dir.read(name), QByteArray("second"));
        QCOMPARE(namesIn(dir.path()), QStringList{name}); // no temporary file stayed
    }

    void aFolderThatCannotTakeTheFileLeavesNothing()
    {
        TestDir dir;
        const Result<> written = writeFileAtomically(dir.path(u"no/such/folder/Door.DWI"_s), "x");
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
        QCOMPARE(namesIn(dir.path()), QStringList());
    }

    // What a crash left between a write and its rename goes the next time the folder is written; what
    // is young (another seat's write under way), not ours, or a link stays.
    void staleTemporariesGoOnTheFirstWrite()
    {
        TestDir dir;
        const QDateTime old = QDateTime::currentDateTime().addSecs(-2 * kStaleTemporarySeconds);
        const auto aged = [&](const QString &name) {
            QFile file(dir.write(name, "left"));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        };
        aged(u".tessarin-a1B2c3d4E5f6"_s);
        aged(u"Chair.DWI.tessarin-a1B2c3"_s); // an earlier version's
        aged(u"idrop.htm.tessarin-Zz9Yy8"_s);
        aged(u"Door.DWI.backup"_s);             // the drafter's own copy
        aged(u"budget.xml.backup"_s);           // the drafter's own copy
        aged(u"Chair.DWI.a1B2c3"_s);            // no marker: not ours
        aged(u"Chair.DWI.tessarin-toolong7"_s); // not the shape of ours
        dir.write(u"Door.DWI.tessarin-Qw3rty"_s, "under way");
        QVERIFY(
            plant(Planted::LinkToAFile, dir.path(u"Table.DWI.tessarin-Ln1234"_s), dir.path(u"budget.xml.backup"_s)));
        QVERIFY(writeFileAtomically(dir.path(u"Chair.DWI"_s), "[Block Settings]\r\n"));
        QStringList left = namesIn(dir.path());
        left.sort();
        QCOMPARE(
            left,
            (QStringList{u"Chair.DWI"_s, u"Chair.DWI.a1B2c3"_s, u"Chair.DWI.tessarin-toolong7"_s, u"Door.DWI.backup"_s,
                         u"Door.DWI.tessarin-Qw3rty"_s, u"Table.DWI.tessarin-Ln1234"_s, u"budget.xml.backup"_s}));
        // Once a run for each folder: a later crash's leftovers wait for the next run.
        aged(u"Lamp.DWI.tessarin-b2C3d4"_s);
        QVERIFY(writeFileAtomically(dir.path(u"Lamp.DWI"_s), "x"));
        QVERIFY(QFile::exists(dir.path(u"Lamp.DWI.tessarin-b2C3d4"_s)));
        QCOMPARE(removeStaleTemporaries(dir.path()), 1);
    }
};

QTEST_GUILESS_MAIN(AtomicFileTest)
#include "atomicfile_test.moc"
