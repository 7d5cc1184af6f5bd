// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/profilefile.h"

#include "testdir.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Checks how profile::readString and profile::writeString treat INI-style files, with each test
// working in a directory of its own. Files are given and compared as raw bytes, so line ends,
// blanks, byte order marks and encodings all count. Reads are judged by the returned text, writes
// by the return value and by what is left on disk. The inode serves as the sign of replacement:
// renaming a new file over the old one changes it, while an untouched file keeps it. A result of 0
// means the file could not be examined.
ino_t inodeOf(const QString &path)
{
    struct stat status
    { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once for each row.
class ProfileFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsByTheWindowsRules_data();
    void readsByTheWindowsRules();
    void missingFileReadsAsDefault();
    void writesByTheWindowsRules_data();
    void writesByTheWindowsRules();
    void writingTheHeldValueLeavesTheFileUntouched();
    void missingFileIsCreated();
    void writeKeepsPermissionsAndLeavesNoTemporaryFile();
    void failedWriteReportsFalseAndChangesNothing();
    void unreadableFileIsNotReplaced();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
};

void ProfileFileTest::readsByTheWindowsRules_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("defaultValue");
    // The size counts a terminating NUL, as in the Windows call, so at most bufferSize - 1
    // characters come back: 255 allows 254, 4 allows three, and both 1 and 0 allow none.
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("expected");

    const QByteArray plain = "[Block Settings]\r\nDescription=Front door\r\nLayer=\r\n";
    QTest::newRow("plain") << plain << u"Block Settings"_s << u"Description"_s << u"dflt"_s << 255 << u"Front door"_s;
    QTest::newRow("names ignore case") << plain << u"BLOCK settings"_s << u"description"_s << u""_s << 255
                                       << u"Front door"_s;
    // A key with nothing after the equals sign counts as found. The default stands in only when
    // the key or its section is absent.
    QTest::newRow("empty value is not the default")
        << plain << u"Block Settings"_s << u"Layer"_s << u"dflt"_s << 255 << u""_s;
    QTest::newRow("missing key") << plain << u"Block Settings"_s << u"Color"_s << u"7 White"_s << 255 << u"7 White"_s;
    QTest::newRow("missing section") << plain << u"Display"_s << u"X"_s << u"0"_s << 255 << u"0"_s;
    // Blanks are trimmed inside the brackets, around the key and around the value, but the two
    // blanks between the words stay.
    QTest::newRow("blanks and tabs around names and values")
        << QByteArray(" \t[ S ] \r\n \t Key \t= \t two  words \t\r\n") << u"s"_s << u"key"_s << u""_s << 255
        << u"two  words"_s;
    // Trimming comes before unquoting and is not repeated after it: the blanks outside the quotes
    // go, then the quotes, and those that stood inside them survive.
    QTest::newRow("double quotes removed")
        << QByteArray("[S]\nk= \" quoted \" \n") << u"S"_s << u"k"_s << u""_s << 255 << u" quoted "_s;
    QTest::newRow("single quotes removed") << QByteArray("[S]\nk='x'\n") << u"S"_s << u"k"_s << u""_s << 255 << u"x"_s;
    QTest::newRow("only one pair removed")
        << QByteArray("[S]\nk=\"\"x\"\"\n") << u"S"_s << u"k"_s << u""_s << 255 << u"\"x\""_s;
    QTest::newRow("unmatched quotes stay")
        << QByteArray("[S]\nk=\"x'\n") << u"S"_s << u"k"_s << u""_s << 255 << u"\"x'"_s;
    // One character cannot be both the opening and the closing quote, so a value of length one is
    // left alone.
    QTest::newRow("lone quote stays") << QByteArray("[S]\nk=\"\n") << u"S"_s << u"k"_s << u""_s << 255 << u"\""_s;
    // The bare k is passed over and the search goes on to k=2; stopping there would give an empty
    // value.
    QTest::newRow("line without equals is no key")
        << QByteArray("[S]\nk\nk=2\n") << u"S"_s << u"k"_s << u""_s << 255 << u"2"_s;
    // Asking for ";k" shows that the line is skipped as a comment and not stored as a key whose
    // name starts with a semicolon.
    QTest::newRow("semicolon comment") << QByteArray("[S]\n;k=1\nk=2\n") << u"S"_s << u";k"_s << u"none"_s << 255
                                       << u"none"_s;
    QTest::newRow("hash comment") << QByteArray("[S]\n  #k=1\nk=2\n") << u"S"_s << u"#k"_s << u"none"_s << 255
                                  << u"none"_s;
    QTest::newRow("comment does not hide a later key")
        << QByteArray("[S]\n;k=1\nk=2\n") << u"S"_s << u"k"_s << u""_s << 255 << u"2"_s;
    QTest::newRow("key above first section belongs nowhere")
        << QByteArray("k=1\n[S]\n") << u"S"_s << u"k"_s << u"none"_s << 255 << u"none"_s;
    // The line "[T" neither opens a section T nor ends S, so k=1 still belongs to S. The next row
    // asks for T in the same file and gets the default.
    QTest::newRow("bracket without close starts no section")
        << QByteArray("[S]\n[T\nk=1\n") << u"S"_s << u"k"_s << u""_s << 255 << u"1"_s;
    QTest::newRow("bracket without close is not a section")
        << QByteArray("[S]\n[T\nk=1\n") << u"T"_s << u"k"_s << u"none"_s << 255 << u"none"_s;
    QTest::newRow("text after bracket ignored")
        << QByteArray("[S] ; note\nk=1\n") << u"S"_s << u"k"_s << u""_s << 255 << u"1"_s;
    QTest::newRow("duplicate key: first wins")
        << QByteArray("[S]\nk=1\nK=2\n") << u"S"_s << u"k"_s << u""_s << 255 << u"1"_s;
    // The header [s] matches S too, as case is ignored, but the search ends with the first such
    // section. That one holds only a, so b=3 is not found.
    QTest::newRow("duplicate section: first wins")
        << QByteArray("[S]\na=1\n[T]\n[s]\na=2\nb=3\n") << u"S"_s << u"b"_s << u"none"_s << 255 << u"none"_s;
    // The length is passed because the constructor would otherwise stop at the NUL. The 11 bytes
    // run up to and including the d.
    QTest::newRow("NUL ends a value") << QByteArray("[S]\nk=ab\0cd\n", 11) << u"S"_s << u"k"_s << u""_s << 255
                                      << u"ab"_s;
    QTest::newRow("LF line ends") << QByteArray("[S]\na=1\nk=2\n") << u"S"_s << u"k"_s << u""_s << 255 << u"2"_s;
    QTest::newRow("CR line ends") << QByteArray("[S]\ra=1\rk=2\r") << u"S"_s << u"k"_s << u""_s << 255 << u"2"_s;
    QTest::newRow("no line end at the end") << QByteArray("[S]\r\nk=2") << u"S"_s << u"k"_s << u""_s << 255 << u"2"_s;
    QTest::newRow("value cut to buffer less one") << QByteArray("[S]\nk=" + QByteArray(300, 'x') + "\n") << u"S"_s
                                                  << u"k"_s << u""_s << 255 << QString(254, u'x');
    // The longest value that fits a size of 255, so nothing may be cut here.
    QTest::newRow("254 characters come back whole") << QByteArray("[S]\nk=" + QByteArray(254, 'y') + "\n") << u"S"_s
                                                    << u"k"_s << u""_s << 255 << QString(254, u'y');
    QTest::newRow("size 0 gives nothing") << plain << u"Block Settings"_s << u"Description"_s << u""_s << 0 << u""_s;
    QTest::newRow("size 1 gives nothing") << plain << u"Block Settings"_s << u"Description"_s << u""_s << 1 << u""_s;
    // The default goes through the same steps as a value from the file: the blank and tab are
    // trimmed first, then the single quotes are removed.
    QTest::newRow("default trimmed and unquoted") << plain << u"S"_s << u"k"_s << u" \t'a b' "_s << 255 << u"a b"_s;
    QTest::newRow("default cut too") << plain << u"S"_s << u"k"_s << u"abcdef"_s << 4 << u"abc"_s;
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so decoding
    // as Latin-1 would fail this row.
    QTest::newRow("Windows-1252 text") << QByteArray("[S]\nk=Caf\xE9 \x80 5\n") << u"S"_s << u"k"_s << u""_s << 255
                                       << u"Café € 5"_s;
    // The literal is split because a hex escape swallows every hex digit after it, and the e would
    // become part of \xDF.
    QTest::newRow("Windows-1252 name") << QByteArray("[Gr\xFC\xDF"
                                                     "e]\nk=1\n")
                                       << u"Grüße"_s << u"k"_s << u""_s << 255 << u"1"_s;
    // The mark switches decoding to UTF-8; otherwise C3 A9 would read as two characters. It must
    // also not hide the header that follows it on the first line.
    QTest::newRow("UTF-8 file with byte order mark")
        << QByteArray("\xEF\xBB\xBF[S]\nk=Caf\xC3\xA9\n") << u"S"_s << u"k"_s << u""_s << 255 << u"Café"_s;
    // Names are compared without case for ASCII letters only: T matches t, but É does not match é,
    // so the section is not found.
    QTest::newRow("non-ASCII letters keep their case")
        << QByteArray("[\xC9T\xC9]\nk=1\n") << u"été"_s << u"k"_s << u"none"_s << 255 << u"none"_s;
}

void ProfileFileTest::readsByTheWindowsRules()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, defaultValue);
    QFETCH(int, bufferSize);
    QFETCH(QString, expected);

    TestDir dir;
    const QString path = dir.write(u"t.ini"_s, file);
    QCOMPARE(profile::readString(section, key, defaultValue, path, bufferSize), expected);
}

void ProfileFileTest::missingFileReadsAsDefault()
{
    TestDir dir;
    // The default is unquoted even when there is no file to read, and the check after this one
    // shows that reading does not create the file.
    QCOMPARE(profile::readString(u"S", u"k", u"'d'", dir.path(u"missing.ini"_s)), u"d"_s);
    QVERIFY(!QFile::exists(dir.path(u"missing.ini"_s)));
}

void ProfileFileTest::writesByTheWindowsRules_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // The replaced line is built anew as key, equals sign, value and CRLF: "  LAYER = old " with
    // LF becomes "LAYER=walls" with CRLF. The other lines keep their own ends, even where LF, CRLF
    // and CR are mixed.
    QTest::newRow("replace keeps the key's spelling and every other line")
        << QByteArray("; lib\n[block settings]\r\n  LAYER = old \n#x\rNext=1\n") << u"Block Settings"_s << u"Layer"_s
        << u"walls"_s << QByteArray("; lib\n[block settings]\r\nLAYER=walls\r\n#x\rNext=1\n");
    QTest::newRow("replace in the last line without a line end")
        << QByteArray("[S]\r\nk=1") << u"S"_s << u"k"_s << u"2"_s << QByteArray("[S]\r\nk=2\r\n");
    // The new line follows a=1, the section's last key, and not the last line before [T]. The
    // blank line and the comment about T thus stay with T.
    QTest::newRow("new key after the section's last key, before the next header")
        << QByteArray("[S]\r\na=1\r\n\r\n; about T\r\n[T]\r\nb=2\r\n") << u"S"_s << u"k"_s << u"v"_s
        << QByteArray("[S]\r\na=1\r\nk=v\r\n\r\n; about T\r\n[T]\r\nb=2\r\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[S]\r\n[T]\r\n") << u"S"_s << u"k"_s << u"v"_s << QByteArray("[S]\r\nk=v\r\n[T]\r\n");
    // The last line must first get its missing line end, or the result would be the single line
    // "a=1k=v".
    QTest::newRow("new key at the end of the last section without a line end")
        << QByteArray("[S]\r\na=1") << u"S"_s << u"k"_s << u"v"_s << QByteArray("[S]\r\na=1\r\nk=v\r\n");
    QTest::newRow("new section at the end") << QByteArray("[S]\r\na=1\r\n") << u"Display"_s << u"X"_s << u"15"_s
                                            << QByteArray("[S]\r\na=1\r\n[Display]\r\nX=15\r\n");
    // The CRLF is added only where a line end was missing; the LF after [S] stays as it was.
    QTest::newRow("missing line end added before a new section")
        << QByteArray("[S]\na=1") << u"T"_s << u"k"_s << u"v"_s << QByteArray("[S]\na=1\r\n[T]\r\nk=v\r\n");
    QTest::newRow("keys above the first section are not the section's")
        << QByteArray("k=1\r\n[S]\r\n") << u"S"_s << u"k"_s << u"2"_s << QByteArray("k=1\r\n[S]\r\nk=2\r\n");
    // Writing goes to the same section that reading searches. A value put into the second [S]
    // would not be found again.
    QTest::newRow("duplicate section: the first is written")
        << QByteArray("[S]\r\n[T]\r\n[S]\r\nk=1\r\n") << u"s"_s << u"k"_s << u"2"_s
        << QByteArray("[S]\r\nk=2\r\n[T]\r\n[S]\r\nk=1\r\n");
    // An empty value keeps the key with nothing after the equals sign; it does not remove the
    // line.
    QTest::newRow("empty value") << QByteArray("[S]\r\nk=1\r\n") << u"S"_s << u"k"_s << u""_s
                                 << QByteArray("[S]\r\nk=\r\n");
    // Each CR and each LF turns into one blank, so CRLF gives two. Left in place, they would let a
    // value start a section and add keys of its own.
    QTest::newRow("line breaks in a value become blanks")
        << QByteArray("[S]\r\n") << u"S"_s << u"Description"_s << u"door\r\n[Evil]\nCommand=x\rend"_s
        << QByteArray("[S]\r\nDescription=door  [Evil] Command=x end\r\n");
    // é and € have bytes in the code page, while ✓ and 𝄞 become one question mark each, although 𝄞
    // takes two UTF-16 units. The file starts out empty, so the section is written too.
    QTest::newRow("Windows-1252 and characters it cannot hold") << QByteArray() << u"S"_s << u"k"_s << u"Café €5 ✓ 𝄞"_s
                                                                << QByteArray("[S]\r\nk=Caf\xE9 \x80"
                                                                              "5 ? ?\r\n");
    // The byte order mark decides the encoding for writing as well: é goes out as C3 A9, not as
    // the single byte E9.
    QTest::newRow("UTF-8 file stays UTF-8") << QByteArray("\xEF\xBB\xBF[S]\r\n") << u"S"_s << u"k"_s << u"é"_s
                                            << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n");
    QTest::newRow("byte order mark alone")
        << QByteArray("\xEF\xBB\xBF") << u"S"_s << u"k"_s << u"v"_s << QByteArray("\xEF\xBB\xBF[S]\r\nk=v\r\n");
}

void ProfileFileTest::writesByTheWindowsRules()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    TestDir dir;
    const QString path = dir.write(u"t.ini"_s, before);
    QVERIFY(profile::writeString(section, key, value, path));
    QCOMPARE(dir.read(u"t.ini"_s), after);
}

// The new value is compared with the held one as a read would give it: "  k =  same  " holds
// "same", and s and K match without regard to case. The call then reports success without writing,
// so the odd spacing survives.
void ProfileFileTest::writingTheHeldValueLeavesTheFileUntouched()
{
    TestDir dir;
    const QByteArray odd("[S]\n  k =  same  \n");
    const QString path = dir.write(u"t.ini"_s, odd);
    // A write, had it happened, would have renamed a new file over this one.
    const auto inodeBefore = inodeOf(path);
    QVERIFY(profile::writeString(u"s", u"K", u"same", path));
    QCOMPARE(dir.read(u"t.ini"_s), odd);
    QCOMPARE(inodeOf(path), inodeBefore);
}

void ProfileFileTest::missingFileIsCreated()
{
    TestDir dir;
    QVERIFY(profile::writeString(u"Display", u"X", u"1440", dir.path(u"new.ini"_s)));
    QCOMPARE(dir.read(u"new.ini"_s), QByteArray("[Display]\r\nX=1440\r\n"));
}

void ProfileFileTest::writeKeepsPermissionsAndLeavesNoTemporaryFile()
{
    TestDir dir;
    const QString path = dir.write(u"t.ini"_s, "[S]\r\nk=1\r\n");
    // A mode chosen here rather than left to the umask, so that a replacement file created with
    // default permissions would be noticed.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    QVERIFY(profile::writeString(u"S", u"k", u"2", path));
    // The "user" bits mirror whoever runs the test; owner, group and others are what the file keeps.
    QCOMPARE(QFile::permissions(path) & ~QFileDevice::Permissions(0x0700), permissions);
    QCOMPARE(dir.entries(), QStringList{u"t.ini"_s});
}

void ProfileFileTest::failedWriteReportsFalseAndChangesNothing()
{
    TestDir dir;
    // Missing parent folders make the write fail and are not created; the directory listing at the
    // end of the test would show them.
    QVERIFY(!profile::writeString(u"S", u"k", u"v", dir.path(u"no/such/folder/t.ini"_s)));
    // A folder where the file should be: nothing can replace it.
    dir.make({u"taken.ini/"_s});
    QVERIFY(!profile::writeString(u"S", u"k", u"v", dir.path(u"taken.ini"_s)));
    QCOMPARE(dir.entries(), QStringList{u"taken.ini"_s});
}

void ProfileFileTest::unreadableFileIsNotReplaced()
{
    if (geteuid() == 0)
        QSKIP("the superuser reads every file; nothing to show");
    TestDir dir;
    const QString path = dir.write(u"t.ini"_s, "[S]\r\nkeep=1\r\n");
    // The owner may write the file but not read it. Taking the unreadable content as empty and
    // saving would lose keep=1, so writeString has to report failure.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
    QVERIFY(!profile::writeString(u"S", u"k", u"v", path));
    // Reading must be allowed again before the test itself can look at the content.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(dir.read(u"t.ini"_s), QByteArray("[S]\r\nkeep=1\r\n"));
}

void ProfileFileTest::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("plain") << u"Door, glazed 1/2"_s << u"Door, glazed 1/2"_s;
    QTest::newRow("inner blanks") << u"a   b"_s << u"a   b"_s;
    QTest::newRow("outer blanks are lost, as on Windows") << u"  a  "_s << u"a"_s;
    // A value that needs its outer quotes does not survive the round trip, because reading strips
    // one matching pair.
    QTest::newRow("quotes are lost, as on Windows") << u"\"a\""_s << u"a"_s;
    // Only the first equals sign on a line parts the name from the value.
    QTest::newRow("equals sign in a value") << u"x=y"_s << u"x=y"_s;
    // The written line starts with the key, so the bracket in the value does not make it a header.
    QTest::newRow("brackets in a value") << u"[S]"_s << u"[S]"_s;
}

void ProfileFileTest::writtenValuesReadBack()
{
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    TestDir dir;
    const QString path = dir.path(u"t.ini"_s);
    QVERIFY(profile::writeString(u"S", u"k", value, path));
    // This second write changes another key of the same section, so k has to survive a rewrite of
    // the file before it is read back.
    QVERIFY(profile::writeString(u"S", u"other", u"1", path));
    QCOMPARE(profile::readString(u"S", u"k", u"", path), readBack);
}

QTEST_GUILESS_MAIN(ProfileFileTest)
#include "profilefile_test.moc"
