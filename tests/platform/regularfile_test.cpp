// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/profilefile.h"
#include "platform/regularfile.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString plantSideFile(const TestDir &dir, Planted what)
{
    const QString path = dir.path(u"Door.DWI"_s);
    plant(what, path, {}, "[Block Settings]\r\nDescription=Door\r\n");
    return path;
}

} // namespace

class RegularFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every row ends at once (a FIFO with no writer would block an ordinary open for ever) and reads
    // nothing beyond the limit.
    void readsOnlySmallRegularFiles_data()
    {
        QTest::addColumn<Planted>("planted");
        QTest::addColumn<SmallFileRead::Status>("status");
        QTest::addColumn<QString>("description"); // as the side file's reader sees it
        QTest::newRow("side file") << Planted::SmallFile << SmallFileRead::Status::Read << u"Door"_s;
        QTest::newRow("3 GB sparse file") << Planted::LargeSparseFile << SmallFileRead::Status::TooLarge << QString();
        QTest::newRow("FIFO") << Planted::Fifo << SmallFileRead::Status::NotRegular << QString();
        QTest::newRow("link to /dev/zero") << Planted::LinkToADevice << SmallFileRead::Status::NotRegular << QString();
        QTest::newRow("folder") << Planted::Folder << SmallFileRead::Status::NotRegular << QString();
        QTest::newRow("nothing") << Planted::Nothing << SmallFileRead::Status::Missing << QString();
    }
    void readsOnlySmallRegularFiles()
    {
        QFETCH(Planted, planted);
        TestDir dir;
        const QString path = plantSideFile(dir, planted);
        const SmallFileRead read = readSmallFile(path, kSmallFileLimit);
        QTEST(read.status, "status");
        QVERIFY(read.bytes.size() <= kSmallFileLimit);
        QCOMPARE(read.ok(), read.error.isEmpty());
        QTEST(profile::readString(u"Block Settings", u"Description", u"", path), "description");
    }

    // Exactly the file's bytes up to the limit, with the stamp a stat by name gives; a byte over the
    // limit is too large.
    void readsExactlyTheFilesBytes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<SmallFileRead::Status>("status");
        QTest::newRow("empty") << 0 << SmallFileRead::Status::Read;
        QTest::newRow("a few bytes") << 5 << SmallFileRead::Status::Read;
        QTest::newRow("the limit") << 16 << SmallFileRead::Status::Read;
        QTest::newRow("a byte over") << 17 << SmallFileRead::Status::TooLarge;
    }
    void readsExactlyTheFilesBytes()
    {
        QFETCH(int, size);
        TestDir dir;
        const QString path = dir.path(u"Door.DWI"_s);
        QByteArray content(size, 'x');
        for (int i = 0; i < size; ++i)
            content[i] = char('a' + i % 26);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        const SmallFileRead read = readSmallFile(path, 16, StampWanted::Yes);
        QTEST(read.status, "status");
        if (read.ok()) {
            QCOMPARE(read.bytes, content);
            QCOMPARE(read.stamp, fileStamp(path));
        }
    }

    // Writing a key into what is no side file leaves it as it is.
    void aKeyIsNeverWrittenIntoWhatCouldNotBeRead_data() { readsOnlySmallRegularFiles_data(); }
    void aKeyIsNeverWrittenIntoWhatCouldNotBeRead()
    {
        QFETCH(Planted, planted);
        QFETCH(SmallFileRead::Status, status);
        TestDir dir;
        const QString path = plantSideFile(dir, planted);
        const bool regular = status == SmallFileRead::Status::Read || status == SmallFileRead::Status::Missing;
        QCOMPARE(profile::writeString(u"Block Settings", u"Layer", u"A-DOOR", path), regular);
        if (planted == Planted::LargeSparseFile)
            QCOMPARE(QFileInfo(path).size(), qint64(3) << 30);
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "regularfile_test.moc"
