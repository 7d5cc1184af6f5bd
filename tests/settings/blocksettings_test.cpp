// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/blocksettings.h"
#include "settings/currentblocksettings.h"
#include "settings/sidefile.h"

#include "formats/wildcardpattern.h"
#include "platform/folderlisting.h"
#include "switchrows.h"
#include "testdir.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kCreatedChair = "[Block Settings]\r\n"
                                 "Description=Chair.dwg\r\n"
                                 "Scale=0\r\n"
                                 "Explode=0\r\n"
                                 "Layer=\r\n"
                                 "Color=7 White\r\n"
                                 "Command=\r\n"
                                 "XrefAttach=0\r\n";

// How the search matches a drawing's description: its side file's, in upper case, against the search
// text's pattern; never without a side file.
bool descriptionMatches(const QString &drawing, const QString &searchText)
{
    const std::optional<QString> description = SideFile::storedDescription(drawing);
    return description && descriptionPattern(searchText).matches(description->toUpper());
}

} // namespace

class BlockSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aReadOnlySideFileIsNotWritten();
    void sideFileName_data();
    void sideFileName();
    void readingCreatesTheEightLines();
    void readingAFolderThatCannotBeWrittenGivesTheDefaults();
    void readsWhatTheFileHolds_data();
    void readsWhatTheFileHolds();
    void aDrawingWithoutSideFileGetsItsOwnDefaults();
    void sideFileDifferingInCaseIsUsed();
    void writeKeepsUnknownKeysAndSections();
    void eachSwitchGoesUnderItsOwnKey_data();
    void eachSwitchGoesUnderItsOwnKey();
    void longDescriptionWrittenWholeReadCut();
    void descriptionOnlyReadsCreateNothing();
    void descriptionMatches_data();
    void descriptionMatches();
    void invalidSearchTextMatchesNothing();
    void aDrawingThatIsGoneGetsNoSideFile();
    void sideFileIndexFindsWhatTheLookUpFinds_data();
    void sideFileIndexFindsWhatTheLookUpFinds();
};

void BlockSettingsTest::sideFileName_data()
{
    QTest::addColumn<QString>("drawing");
    QTest::addColumn<QString>("sideFile");
    QTest::newRow("plain") << u"/lib/Chair.dwg"_s << u"/lib/Chair.DWI"_s;
    QTest::newRow("upper case") << u"/lib/Chair.DWG"_s << u"/lib/Chair.DWI"_s;
    QTest::newRow("dots in the name") << u"/lib/my.door.DWG"_s << u"/lib/my.door.DWI"_s;
    QTest::newRow("filesystem root") << u"/Chair.dwg"_s << u"/Chair.DWI"_s;
    QTest::newRow("drive root") << u"C:\\Chair.dwg"_s << u"C:\\Chair.DWI"_s;
    QTest::newRow("only the last four characters go") << u"/lib/Chair.x"_s << u"/lib/Cha.DWI"_s;
}

void BlockSettingsTest::sideFileName()
{
    QFETCH(QString, drawing);
    QFETCH(QString, sideFile);
    QCOMPARE(SideFile::formedPath(drawing), sideFile);
}

void BlockSettingsTest::readingCreatesTheEightLines()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    CurrentBlockSettings current;
    QCOMPARE(current.readOrCreate(drawing)->description, u"Chair.dwg"_s);
    QCOMPARE(dir.read(u"Chair.DWI"_s), kCreatedChair);
    QCOMPARE(current.value(), BlockSettings::defaultsFor(drawing));
    QCOMPARE(current.value().color, u"7 White"_s);
    // Reading again finds the file and changes nothing.
    QCOMPARE(current.readOrCreate(drawing)->description, u"Chair.dwg"_s);
    QCOMPARE(dir.read(u"Chair.DWI"_s), kCreatedChair);
}

void BlockSettingsTest::readingAFolderThatCannotBeWrittenGivesTheDefaults()
{
    // A side file that cannot be created: its name is taken by a folder.
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    dir.make({u"Chair.DWI/"_s});
    CurrentBlockSettings current;
    QVERIFY(!current.readOrCreate(drawing)); // what is there cannot be read, and is never replaced
    QCOMPARE(current.value(), BlockSettings::defaultsFor(drawing));
}

void BlockSettingsTest::readsWhatTheFileHolds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("explode");
    QTest::addColumn<QString>("layer");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("xrefAttach");

    QTest::newRow("every key") << QByteArray("[Block Settings]\r\nDescription=Door\r\nScale=1\r\nExplode=0\r\n"
                                             "Layer=A-DOOR\r\nColor=1 Red\r\nCommand=(door)\r\nXrefAttach=0\r\n")
                               << u"Door"_s << 1 << 0 << u"A-DOOR"_s << u"1 Red"_s << u"(door)"_s << 0;
    QTest::newRow("lower-case section and key, the rest missing")
        << QByteArray("[block settings]\ndescription=Sink\n") << u"Sink"_s << 0 << 0 << u""_s << u"7 White"_s << u""_s
        << 0;
    QTest::newRow("missing description is the file name")
        << QByteArray("[Block Settings]\r\nScale=1\r\n") << u"Chair.dwg"_s << 1 << 0 << u""_s << u"7 White"_s << u""_s
        << 0;
    QTest::newRow("empty values are not defaults")
        << QByteArray("[Block Settings]\r\nDescription=\r\nLayer=\r\nColor=\r\n") << u""_s << 0 << 0 << u""_s << u""_s
        << u""_s << 0;
    QTest::newRow("both switches set by hand") << QByteArray("[Block Settings]\r\nExplode=1\r\nXrefAttach=1\r\n")
                                               << u"Chair.dwg"_s << 0 << 1 << u""_s << u"7 White"_s << u""_s << 1;
    QTest::newRow("switches that are not whole numbers read as 0")
        << QByteArray("[Block Settings]\r\nScale=yes\r\nExplode=\r\nXrefAttach=1.5\r\n") << u"Chair.dwg"_s << 0 << 0
        << u""_s << u"7 White"_s << u""_s << 0;
    QTest::newRow("no section at all") << QByteArray("Description=Stray\r\n") << u"Chair.dwg"_s << 0 << 0 << u""_s
                                       << u"7 White"_s << u""_s << 0;
}

void BlockSettingsTest::readsWhatTheFileHolds()
{
    QFETCH(QByteArray, file);
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    dir.write(u"Chair.DWI"_s, file);

    CurrentBlockSettings current;
    QTEST(current.readOrCreate(drawing)->description, "description");
    const BlockSettings &read = current.value();
    QTEST(read.description, "description");
    QTEST(int(read.scale), "scale");
    QTEST(int(read.explode), "explode");
    QTEST(read.layer, "layer");
    QTEST(read.color, "color");
    QTEST(read.command, "command");
    QTEST(int(read.xrefAttach), "xrefAttach");
    QCOMPARE(dir.read(u"Chair.DWI"_s), file); // reading writes nothing back
}

void BlockSettingsTest::aDrawingWithoutSideFileGetsItsOwnDefaults()
{
    TestDir dir;
    const QString door = dir.write(u"Door.dwg"_s);
    const QString chair = dir.write(u"Chair.dwg"_s);
    dir.write(u"Door.DWI"_s, "[Block Settings]\r\nScale=1\r\nLayer=A-DOOR\r\n");
    CurrentBlockSettings current;
    QVERIFY(current.readOrCreate(door));
    QCOMPARE(current.value().scale, 1);
    QVERIFY(current.readOrCreate(chair));
    QCOMPARE(current.value(), BlockSettings::defaultsFor(chair));
}

void BlockSettingsTest::sideFileDifferingInCaseIsUsed()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    dir.write(u"chair.dwi"_s, "[Block Settings]\r\nDescription=Armchair\r\n");
    CurrentBlockSettings current;
    QCOMPARE(current.readOrCreate(drawing)->description, u"Armchair"_s);
    BlockSettings edited = current.value();
    edited.layer = u"FURN"_s;
    QVERIFY(SideFile::read(drawing).write(edited));
    QCOMPARE(dir.entries(), (QStringList{u"Chair.dwg"_s, u"chair.dwi"_s}));
    QCOMPARE(SideFile::read(drawing).settings()->layer, u"FURN"_s);
}

void BlockSettingsTest::writeKeepsUnknownKeysAndSections()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    dir.write(u"Chair.DWI"_s, "; kept\r\n[Block Settings]\r\nDescription=Old\r\nOwner=jk\r\n[Other]\r\nx=1\r\n");
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    settings.description = u"New"_s;
    settings.explode = 1;
    QVERIFY(SideFile::read(drawing).write(settings));
    QCOMPARE(dir.read(u"Chair.DWI"_s),
             QByteArray("; kept\r\n[Block Settings]\r\nDescription=New\r\nOwner=jk\r\nScale=0\r\nExplode=1\r\n"
                        "Layer=\r\nColor=7 White\r\nCommand=\r\nXrefAttach=0\r\n[Other]\r\nx=1\r\n"));
}

void BlockSettingsTest::eachSwitchGoesUnderItsOwnKey_data()
{
    addOneSwitchAtATimeRows();
}

void BlockSettingsTest::eachSwitchGoesUnderItsOwnKey()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    setSwitchesOfTheRow(settings);
    QVERIFY(SideFile::read(drawing).write(settings));
    QCOMPARE(dir.read(u"Chair.DWI"_s),
             u"[Block Settings]\r\nDescription=Chair.dwg\r\nScale=%1\r\nExplode=%2\r\nLayer=\r\nColor=7 White\r\n"
             "Command=\r\nXrefAttach=%3\r\n"_s.arg(settings.scale)
                 .arg(settings.explode)
                 .arg(settings.xrefAttach)
                 .toLatin1());
    const std::optional<BlockSettings> read = SideFile::read(drawing).settings();
    QVERIFY(read);
    QCOMPARE(*read, settings);
}

void BlockSettingsTest::longDescriptionWrittenWholeReadCut()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    settings.description = QString(300, u'd');
    QVERIFY(SideFile::read(drawing).write(settings));
    QVERIFY(dir.read(u"Chair.DWI"_s).contains(QByteArray("Description=" + QByteArray(300, 'd') + "\r\n")));
    QCOMPARE(SideFile::read(drawing).settings()->description, QString(254, u'd'));
    QCOMPARE(SideFile::storedDescription(drawing).value_or(QString()), QString(254, u'd'));
}

void BlockSettingsTest::descriptionOnlyReadsCreateNothing()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    QCOMPARE(SideFile::storedDescription(drawing).value_or(QString()), QString());
    QVERIFY(!::descriptionMatches(drawing, QString()));
    QVERIFY(!SideFile::read(drawing).settings());
    QCOMPARE(dir.entries(), QStringList{u"Chair.dwg"_s});

    dir.write(u"Chair.DWI"_s, "[Block Settings]\r\nScale=1\r\n");
    QCOMPARE(SideFile::storedDescription(drawing).value_or(QString()),
             QString()); // the key is missing: empty, not the file name
}

void BlockSettingsTest::descriptionMatches_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<bool>("expected");
    QTest::newRow("contains, other case") << u"Front DOOR"_s << u"door"_s << true;
    QTest::newRow("at the start") << u"doorway"_s << u"door"_s << true;
    QTest::newRow("split word") << u"do or"_s << u"door"_s << false;
    QTest::newRow("question mark") << u"Front DOOR"_s << u"d?or"_s << true;
    QTest::newRow("digit") << u"Door 2 panel"_s << u"#"_s << true;
    QTest::newRow("no digit") << u"Door"_s << u"#"_s << false;
    QTest::newRow("empty search text") << u"Door"_s << u""_s << true;
    QTest::newRow("empty description") << u""_s << u""_s << true;
    QTest::newRow("list") << u"Window W3"_s << u"w[0-4]"_s << true;
}

void BlockSettingsTest::descriptionMatches()
{
    QFETCH(QString, description);
    QFETCH(QString, searchText);
    QFETCH(bool, expected);
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    BlockSettings settings = BlockSettings::defaultsFor(drawing);
    settings.description = description;
    QVERIFY(SideFile::read(drawing).write(settings));
    QCOMPARE(::descriptionMatches(drawing, searchText), expected);
}

void BlockSettingsTest::invalidSearchTextMatchesNothing()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    dir.write(u"Chair.DWI"_s, "[Block Settings]\r\nDescription=[door\r\n");
    QVERIFY(!descriptionPattern(u"[door"_s).isValid());
    QVERIFY(!::descriptionMatches(drawing, u"[door"_s));
}

// Reading the settings of a drawing that is gone (moved away by another seat) gives the defaults and
// leaves no side file behind.
void BlockSettingsTest::aDrawingThatIsGoneGetsNoSideFile()
{
    TestDir dir;
    CurrentBlockSettings current;
    QCOMPARE(current.readOrCreate(dir.path(u"Gone.dwg"_s))->description, u"Gone.dwg"_s);
    QCOMPARE(dir.entries(), QStringList());
}

void BlockSettingsTest::sideFileIndexFindsWhatTheLookUpFinds_data()
{
    QTest::addColumn<QStringList>("sideFiles");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("spelledTwice");
    QTest::newRow("formed name") << QStringList{u"Chair.DWI"_s} << u"Chair.DWI"_s << false;
    QTest::newRow("lower case") << QStringList{u"chair.dwi"_s} << u"chair.dwi"_s << false;
    QTest::newRow("its one other spelling") << QStringList{u"chAIR.dwI"_s} << u"chAIR.dwI"_s << false;
    // A planted Chair.DWI beside the drafter's chair.dwi must not win: neither does.
    QTest::newRow("formed and lower case") << QStringList{u"Chair.DWI"_s, u"chair.dwi"_s} << QString() << true;
    QTest::newRow("two other spellings") << QStringList{u"chAir.Dwi"_s, u"cHair.dWI"_s} << QString() << true;
    QTest::newRow("formed among other spellings")
        << QStringList{u"CHAIR.DWI"_s, u"Chair.DWI"_s, u"chair.dwi"_s} << QString() << true;
    QTest::newRow("none") << QStringList{u"Chairs.DWI"_s, u"Chair.dwg.DWI"_s} << QString() << false;
    QTest::newRow("a write's temporary file") << QStringList{u"Chair.DWI.tessarin-a1B2c3"_s} << QString() << false;
}

// The index that walks and catalog runs use must agree with the look-up the panel uses; a side file
// spelt more than one way is none of them, and reading it says why.
void BlockSettingsTest::sideFileIndexFindsWhatTheLookUpFinds()
{
    QFETCH(QStringList, sideFiles);
    QFETCH(QString, expected);
    QFETCH(bool, spelledTwice);
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    for (const QString &name : std::as_const(sideFiles))
        dir.write(name, "[Block Settings]\r\nCommand=(alert \"" + name.toUtf8() + "\")\r\n");
    const QString expectedPath = expected.isEmpty() ? QString() : dir.path(expected);
    const SideFileIndex listed(dir.path(), listFolder(dir.path()).files);
    QCOMPARE(SideFileIndex(dir.path()).sideFileOf(drawing), expectedPath);
    QCOMPARE(listed.sideFileNameOf(u"Chair.dwg"), expected);
    for (const SideFileIndex *index : {static_cast<const SideFileIndex *>(nullptr), &listed}) {
        SideFile read = SideFile::read(drawing, index);
        QCOMPARE(read.settings().has_value(), !expected.isEmpty());
        if (read.settings())
            QCOMPARE(read.path(), expectedPath);
        QCOMPARE(read.problem().contains(u"side files"_s), spelledTwice);
        if (spelledTwice)
            QVERIFY(!read.write(BlockSettings::defaultsFor(drawing))); // nor written over
    }
    CurrentBlockSettings current;
    QCOMPARE(current.readOrCreate(drawing).ok(), !spelledTwice);
    if (spelledTwice)
        QCOMPARE(current.value().command, QString()); // the defaults, never either one's command
}

// A side file without write bits stays as it is, whoever runs the program (root here, as an
// administrator on Windows, where the read-only attribute holds): the write says why.
void BlockSettingsTest::aReadOnlySideFileIsNotWritten()
{
    TestDir dir;
    const QString drawing = dir.write(u"Chair.dwg"_s);
    const QString sideFile = dir.write(u"Chair.DWI"_s, "[Block Settings]\r\nLayer=A-FURN\r\n");
    QVERIFY(QFile::setPermissions(sideFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto writable = qScopeGuard(
        [&sideFile] { QFile::setPermissions(sideFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    SideFile read = SideFile::read(drawing);
    BlockSettings edited = *read.settings();
    edited.layer = u"A-WALL"_s;
    const Result<> written = read.write(edited);
    QVERIFY(!written);
    QVERIFY2(written.error().startsWith(u"it is read-only"_s), qPrintable(written.error()));
    QCOMPARE(dir.read(u"Chair.DWI"_s), QByteArray("[Block Settings]\r\nLayer=A-FURN\r\n"));
    QCOMPARE(read.settings()->layer, u"A-FURN"_s); // still what the file holds
}

QTEST_GUILESS_MAIN(BlockSettingsTest)
#include "blocksettings_test.moc"
