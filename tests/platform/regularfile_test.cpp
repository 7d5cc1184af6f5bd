#include "platform/profilefile.h"
#include "platform/regularfile.h"

#include "testdir.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// What another user may put where a side file belongs.
enum class Planted { SmallFile, LargeSparseFile, Fifo, LinkToADevice, Folder, Nothing };

QString plant(const TestDir &dir, Planted what)
{
    const QString path = dir.path(u"Door.DWI"_s);
    switch (what) {
    case Planted::SmallFile:
        dir.write(u"Door.DWI"_s, "[Block Settings]\r\nDescription=Door\r\n");
        break;
    case Planted::LargeSparseFile: {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.resize(qint64(3) << 30); // 3 GB that take no room
        break;
    }
    case Planted::Fifo:
        ::mkfifo(QFile::encodeName(path).constData(), 0666);
        break;
    case Planted::LinkToADevice:
        QFile::link(u"/dev/zero"_s, path);
        break;
    case Planted::Folder:
        dir.make({u"Door.DWI/"_s});
        break;
    case Planted::Nothing:
        break;
    }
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
        const QString path = plant(dir, planted);
        const SmallFileRead read = readSmallFile(path, kSmallFileLimit);
        QTEST(read.status, "status");
        QVERIFY(read.bytes.size() <= kSmallFileLimit);
        QCOMPARE(read.ok(), read.error.isEmpty());
        QTEST(profile::readString(u"Block Settings", u"Description", u"", path), "description");
    }

    // Writing a key into what is no side file leaves it as it is.
    void aKeyIsNeverWrittenIntoWhatCouldNotBeRead_data() { readsOnlySmallRegularFiles_data(); }
    void aKeyIsNeverWrittenIntoWhatCouldNotBeRead()
    {
        QFETCH(Planted, planted);
        QFETCH(SmallFileRead::Status, status);
        TestDir dir;
        const QString path = plant(dir, planted);
        const bool regular = status == SmallFileRead::Status::Read || status == SmallFileRead::Status::Missing;
        QCOMPARE(profile::writeString(u"Block Settings", u"Layer", u"A-DOOR", path), regular);
        if (planted == Planted::LargeSparseFile)
            QCOMPARE(QFileInfo(path).size(), qint64(3) << 30);
    }
};

QTEST_GUILESS_MAIN(RegularFileTest)
#include "regularfile_test.moc"
