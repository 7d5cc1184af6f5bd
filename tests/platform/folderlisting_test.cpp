// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folderlisting.h"
#include "platform/storagekind.h"

#include "testdir.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QStringList namesOf(const std::vector<FolderEntry> &entries)
{
    QStringList names;
    for (const FolderEntry &entry : entries)
        names << entry.name;
    return names;
}

} // namespace

class FolderListingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The listing gives what QDir gives the file lists, without asking about every entry.
    void listsAsQDirDoes()
    {
        TestDir dir;
        dir.make({u"b.dwg"_s, u"B.DWI"_s, u"a.dwg"_s, u"Ärger.dwg"_s, u"10.dwg"_s, u"9.dwg"_s, u".hidden.dwg"_s,
                  u"Doors/"_s, u"doors2/"_s, u".git/"_s, u"Doors/Inner.dwg"_s});
        QVERIFY(QFile::link(dir.path(u"a.dwg"_s), dir.path(u"link-to-file.dwg"_s)));
        QVERIFY(QFile::link(dir.path(u"Doors"_s), dir.path(u"link-to-folder"_s)));
        QVERIFY(QFile::link(dir.path(u"gone.dwg"_s), dir.path(u"broken.dwg"_s)));
        QVERIFY(::mkfifo(QFile::encodeName(dir.path(u"pipe.dwg"_s)).constData(), 0600) == 0);

        const FolderListing listing = listFolder(dir.path());
        QVERIFY(listing.readable);
        const QDir qdir(dir.path());
        QCOMPARE(namesOf(listing.files), qdir.entryList(QDir::Files, QDir::Name));
        QVERIFY(!namesOf(listing.files).contains(u"pipe.dwg"_s));
        // Links to folders apart, as a walk does not follow them; links to files as their files.
        QStringList folders = qdir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        folders.removeOne(u"link-to-folder"_s);
        QCOMPARE(namesOf(listing.folders), folders);
        QCOMPARE(namesOf(listing.linkedFolders), QStringList{u"link-to-folder"_s});
        for (const FolderEntry &file : listing.files)
            QCOMPARE(file.linked, file.name == u"link-to-file.dwg"_s);
    }

    // Folders of a few hundred names and of thousands are sorted by different roads.
    void manyNamesInQDirsOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("a usual folder") << 300;
        QTest::newRow("a large one") << 3000;
    }
    void manyNamesInQDirsOrder()
    {
        QFETCH(int, count);
        TestDir dir;
        QRandomGenerator random(7);
        // With a letter past U+FFFF (two UTF-16 units) and one just below it, whose order by code units
        // differs from their order by code points.
        const QStringList letters = u"a A b B z Z 0 9 - _ ä Ö ß . ~ \uFF21 \U0001F6AA"_s.split(u' ') << u" "_s;
        for (int i = 0; i < count; ++i) {
            QString name;
            for (int length = 1 + random.bounded(8); length > 0; --length)
                name += letters[random.bounded(int(letters.size()))];
            if (!name.startsWith(u'.'))
                dir.write(name.trimmed().isEmpty() ? u"x"_s : name);
        }
        QCOMPARE(namesOf(listFolder(dir.path()).files), QDir(dir.path()).entryList(QDir::Files, QDir::Name));
    }

    void unreadableFolder()
    {
        TestDir dir;
        const FolderListing missing = listFolder(dir.path(u"nowhere"_s));
        QVERIFY(!missing.readable);
        QVERIFY(!missing.errorText.isEmpty());
        if (::geteuid() == 0)
            return; // the superuser reads every folder
        dir.make({u"Locked/"_s});
        QFile::setPermissions(dir.path(u"Locked"_s), QFile::WriteOwner);
        QVERIFY(!listFolder(dir.path(u"Locked"_s)).readable);
        QFile::setPermissions(dir.path(u"Locked"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void stampOfAFile()
    {
        TestDir dir;
        const QString file = dir.write(u"Door.DWI"_s, "[Block Settings]\r\n");
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000123);
        {
            QFile touched(file);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(when, QFileDevice::FileModificationTime));
        }
        const FileStamp stamp = fileStamp(file);
        QVERIFY(stamp.isValid());
        QCOMPARE(stamp.size, 18);
        QCOMPARE(stamp.modifiedNs / 1'000'000, when.toMSecsSinceEpoch());
        QVERIFY(!fileStamp(dir.path()).isValid());
        QVERIFY(!fileStamp(dir.path(u"none.DWI"_s)).isValid());

        // On a local disk the device and file numbers last, and a replacement under the same name is
        // told by them.
        struct stat info;
        QCOMPARE(stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(stamp.device, quint64(info.st_dev));
        QCOMPARE(stamp.fileId, quint64(info.st_ino));
        QCOMPARE(fileStampOf(info, -1), stamp); // its device known, the stat alone makes the stamp
    }

    // A cached stamp must still match after a remount: numbers handed out per mount stay out of it.
    void numbersThatLastAcrossMounts_data()
    {
        QTest::addColumn<qulonglong>("type");
        QTest::addColumn<bool>("device");
        QTest::addColumn<bool>("fileId");
        QTest::newRow("ext4") << 0xEF53ull << true << true;
        QTest::newRow("tmpfs") << 0x01021994ull << true << true;
        QTest::newRow("NFS: the server's file numbers") << 0x6969ull << false << true;
        QTest::newRow("CIFS: the server's file numbers") << 0xFF534D42ull << false << true;
        QTest::newRow("SMB2") << 0xFE534D42ull << false << true;
        QTest::newRow("FUSE (SSHFS): numbered per mount") << 0x65735546ull << false << false;
    }

    void numbersThatLastAcrossMounts()
    {
        QFETCH(qulonglong, type);
        const LastingNumbers numbers = lastingNumbersOfType(static_cast<unsigned long>(type));
        QTEST(numbers.device, "device");
        QTEST(numbers.fileId, "fileId");
    }
};

QTEST_GUILESS_MAIN(FolderListingTest)
#include "folderlisting_test.moc"
