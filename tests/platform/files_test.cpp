// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QDateTime>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class FilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordinaryFilesExist()
    {
        TestDir dir;
        dir.make({u"Chair.dwg"_s, u".hidden.dwg"_s, u"Folder.dwg/"_s});
        QVERIFY(files::fileExists(dir.path(u"Chair.dwg"_s)));
        QVERIFY(!files::fileExists(dir.path(u".hidden.dwg"_s)));
        QVERIFY(!files::fileExists(dir.path(u"Folder.dwg"_s)));
        QVERIFY(!files::fileExists(dir.path(u"Missing.dwg"_s)));
        QVERIFY(!files::fileExists(QString()));
    }

    void findsANameThatDiffersOnlyInCase()
    {
        TestDir dir;
        dir.make({u"chair.dwi"_s, u"Table.DWI"_s});
        QCOMPARE(files::existingFileIgnoringCase(dir.path(u"Chair.DWI"_s)), dir.path(u"chair.dwi"_s));
        QCOMPARE(files::existingFileIgnoringCase(dir.path(u"Table.DWI"_s)), dir.path(u"Table.DWI"_s));
        QCOMPARE(files::existingFileIgnoringCase(dir.path(u"Stool.DWI"_s)), QString());
        QCOMPARE(files::existingFileIgnoringCase(dir.path(u"no/such/Chair.DWI"_s)), QString());
    }

    void pathsLeaveInThePlatformsForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("native");
        QTest::newRow("Windows") << u"Z:/lib/doors/Door.dwg"_s << QChar(u'\\') << u"Z:\\lib\\doors\\Door.dwg"_s;
        QTest::newRow("Windows root") << u"C:/"_s << QChar(u'\\') << u"C:\\"_s;
        QTest::newRow("Windows share") << u"//server/blocks/Door.dwg"_s << QChar(u'\\')
                                       << u"\\\\server\\blocks\\Door.dwg"_s;
        QTest::newRow("Linux") << u"/srv/blocks/Door.dwg"_s << QChar(u'/') << u"/srv/blocks/Door.dwg"_s;
#ifdef Q_OS_WIN
        QTest::newRow("this platform") << u"/srv/blocks/Door.dwg"_s << QDir::separator()
                                       << u"\\srv\\blocks\\Door.dwg"_s;
#else
        QTest::newRow("this platform") << u"/srv/blocks/Door.dwg"_s << QDir::separator() << u"/srv/blocks/Door.dwg"_s;
#endif
    }
    void pathsLeaveInThePlatformsForm()
    {
        QFETCH(QString, path);
        QFETCH(QChar, separator);
        QTEST(files::nativePath(path, separator), "native");
        // A drawing's path joined from a folder in either form, then handed out, has one kind of separator.
        const QString joined = files::joinPath(files::nativePath(u"Z:/lib"_s, separator), u"Door.dwg"_s);
        QVERIFY(!files::nativePath(joined, separator).contains(separator == u'/' ? u'\\' : u'/'));
    }

    // Windows' forms, run here too through the separator the functions are given.
    void windowsPathsSplitAndJoin_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("joined"); // folder and "Door.dwg"
        QTest::addColumn<QString>("name");   // the file name of `joined` written natively
        QTest::newRow("drive root") << u"C:\\"_s << u"C:/Door.dwg"_s << u"Door.dwg"_s;
        QTest::newRow("folder") << u"C:\\Lib\\Doors"_s << u"C:/Lib/Doors/Door.dwg"_s << u"Door.dwg"_s;
        QTest::newRow("share") << u"\\\\server\\blocks\\"_s << u"//server/blocks/Door.dwg"_s << u"Door.dwg"_s;
        QTest::newRow("Qt's form") << u"C:/Lib"_s << u"C:/Lib/Door.dwg"_s << u"Door.dwg"_s;
    }
    void windowsPathsSplitAndJoin()
    {
        QFETCH(QString, folder);
        const QString joined = files::joinPath(folder, u"Door.dwg"_s, u'\\');
        QTEST(joined, "joined");
        QTEST(files::fileNameOf(files::nativePath(joined, u'\\'), u'\\'), "name");
        QCOMPARE(files::fileNameOf(u"C:\\Lib\\Door.dwg"_s, u'/'), u"C:\\Lib\\Door.dwg"_s); // no separator on Linux
    }

    void joinsWithOneSeparator()
    {
        QCOMPARE(files::joinPath(u"/lib"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/lib/"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/"_s, u"Chair.dwg"_s), u"/Chair.dwg"_s);
        QCOMPARE(files::joinPath(QDir::toNativeSeparators(u"/lib/"_s), u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"/lib/Chair.dwg"_s), u"Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"Chair.dwg"_s), u"Chair.dwg"_s);
    }

    // Within a folder the system renames; into a folder on another file system (/dev/shm, where the
    // machine has one) it copies: either way the file arrives whole with its time, and only once.
    void moveKeepsTheFileAndItsTime_data()
    {
        QTest::addColumn<bool>("otherVolume");
        QTest::newRow("same volume") << false;
        QTest::newRow("other volume") << true;
    }
    void moveKeepsTheFileAndItsTime()
    {
        QFETCH(bool, otherVolume);
        TestDir dir;
        std::optional<QTemporaryDir> elsewhere;
        QString destination = dir.path(u"Moved/Chair.dwg"_s);
        dir.make({u"Moved/"_s});
        if (otherVolume) {
            if (!QFileInfo(u"/dev/shm"_s).isWritable()
                || QStorageInfo(u"/dev/shm"_s).device() == QStorageInfo(dir.path()).device())
                QSKIP("no writable /dev/shm on a file system of its own here");
            elsewhere.emplace(u"/dev/shm/tessarin-files-test-XXXXXX"_s);
            destination = elsewhere->filePath(u"Chair.dwg"_s);
        }
        const QString source = dir.write(u"Chair.dwg"_s, QByteArray(3 << 20, 'x') + "end");
        const QDateTime stamp(QDate(2019, 4, 1), QTime(8, 30, 15), Qt::UTC);
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        const files::MoveResult moved = files::moveFileNoReplace(source, destination);
        QCOMPARE(moved.status, files::MoveResult::Status::Moved);
        QVERIFY(!QFileInfo::exists(source));
        QFile arrived(destination);
        QVERIFY(arrived.open(QIODevice::ReadOnly));
        QCOMPARE(arrived.size(), (3 << 20) + 3);
        QCOMPARE(arrived.fileTime(QFileDevice::FileModificationTime), stamp);

        const QString other = dir.write(u"Other.dwg"_s, "other");
        QCOMPARE(files::moveFileNoReplace(other, destination).status, files::MoveResult::Status::DestinationExists);
        QCOMPARE(dir.read(u"Other.dwg"_s), QByteArray("other"));
    }

    // What a coworker may leave in a library for a move to meet: a link to the user's private drawing,
    // a FIFO where the drawing or the destination is, a drawing with program bits. Across volumes no
    // link is copied through, nothing blocks, and the copy is data; within a volume a link moves as
    // the link it is.
    void moveMeetsWhatOthersPlanted_data()
    {
        QTest::addColumn<Planted>("source");
        QTest::addColumn<Planted>("destination");
        QTest::addColumn<bool>("otherVolume");
        QTest::addColumn<int>("status"); // files::MoveResult::Status
        QTest::newRow("a link, to another volume")
            << Planted::LinkToAFile << Planted::Nothing << true << int(files::MoveResult::Status::Failed);
        QTest::newRow("a link, within the volume")
            << Planted::LinkToAFile << Planted::Nothing << false << int(files::MoveResult::Status::Moved);
        QTest::newRow("a FIFO, to another volume")
            << Planted::Fifo << Planted::Nothing << true << int(files::MoveResult::Status::Failed);
        QTest::newRow("a FIFO at the destination, another volume")
            << Planted::SmallFile << Planted::Fifo << true << int(files::MoveResult::Status::DestinationExists);
        QTest::newRow("a FIFO at the destination, same volume")
            << Planted::SmallFile << Planted::Fifo << false << int(files::MoveResult::Status::DestinationExists);
        QTest::newRow("a link at the destination, another volume")
            << Planted::SmallFile << Planted::DanglingLink << true << int(files::MoveResult::Status::DestinationExists);
    }
    void moveMeetsWhatOthersPlanted()
    {
        QFETCH(Planted, source);
        QFETCH(Planted, destination);
        QFETCH(bool, otherVolume);
        QFETCH(int, status);
        TestDir dir;
        std::optional<QTemporaryDir> elsewhere;
        QString to = dir.path(u"Moved/Old-Site.dwg"_s);
        dir.make({u"Moved/"_s});
        if (otherVolume) {
            if (!QFileInfo(u"/dev/shm"_s).isWritable()
                || QStorageInfo(u"/dev/shm"_s).device() == QStorageInfo(dir.path()).device())
                QSKIP("no writable /dev/shm on a file system of its own here");
            elsewhere.emplace(u"/dev/shm/tessarin-files-test-XXXXXX"_s);
            to = elsewhere->filePath(u"Old-Site.dwg"_s);
        }
        const QString secret = dir.write(u"private/Secret.dwg"_s, "the user's own");
        const QString from = dir.path(u"library/Old-Site.dwg"_s);
        dir.make({u"library/"_s});
        QVERIFY(plant(source, from, secret, "drawing"));
        if (destination != Planted::Nothing)
            QVERIFY(plant(destination, to, dir.path(u"nowhere"_s)));
        const files::MoveResult moved = files::moveFileNoReplace(from, to);
        QCOMPARE(int(moved.status), status);
        QCOMPARE(dir.read(u"private/Secret.dwg"_s), QByteArray("the user's own"));
        if (moved.status == files::MoveResult::Status::Moved) {
            QVERIFY(QFileInfo(to).isSymLink()); // the link itself, not a copy of the private file
        } else if (destination == Planted::Nothing) {
            QVERIFY(!QFileInfo::exists(to) && !QFileInfo(to).isSymLink());
            QVERIFY(QFileInfo::exists(from) || QFileInfo(from).isSymLink());
        }
    }

    // Across volumes the copy is the mover's own data file: no set-ID or execute bit comes along.
    void aCopyAcrossVolumesCarriesNoProgramBits()
    {
        TestDir dir;
        if (!QFileInfo(u"/dev/shm"_s).isWritable()
            || QStorageInfo(u"/dev/shm"_s).device() == QStorageInfo(dir.path()).device())
            QSKIP("no writable /dev/shm on a file system of its own here");
        QTemporaryDir elsewhere(u"/dev/shm/tessarin-files-test-XXXXXX"_s);
        const QString from = dir.write(u"Door.dwg"_s, "drawing");
        QVERIFY(::chmod(QFile::encodeName(from).constData(), 04755) == 0);
        const QString to = elsewhere.filePath(u"Door.dwg"_s);
        QCOMPARE(files::moveFileNoReplace(from, to).status, files::MoveResult::Status::Moved);
        QCOMPARE(unixModeOf(to), 0644);
    }

    // A source the system will not remove: the copy made on the other volume goes again, so the
    // drawing is not left twice.
    void moveThatCannotRemoveTheSourceLeavesNoCopy()
    {
        if (!QFileInfo(u"/dev/shm"_s).isWritable())
            QSKIP("no writable /dev/shm here");
        TestDir dir;
        QTemporaryDir elsewhere(u"/dev/shm/tessarin-files-test-XXXXXX"_s);
        if (QStorageInfo(elsewhere.path()).device() == QStorageInfo(dir.path()).device())
            QSKIP("/dev/shm is on the test folder's file system here");
        const QString source = dir.write(u"Locked/Chair.dwg"_s, "drawing");
        const FolderLocked locked(dir.path(u"Locked"_s));
        if (!locked.ok)
            QSKIP("this file system keeps root from no folder's files (no append-only attribute)");
        const files::MoveResult moved = files::moveFileNoReplace(source, elsewhere.filePath(u"Chair.dwg"_s));
        QCOMPARE(moved.status, files::MoveResult::Status::Failed);
        QVERIFY(!moved.errorText.isEmpty());
        QVERIFY(QFileInfo::exists(source));
        QVERIFY(!QFileInfo::exists(elsewhere.filePath(u"Chair.dwg"_s)));
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
