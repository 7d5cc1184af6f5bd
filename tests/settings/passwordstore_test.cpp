// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/passwordstore.h"

#include "formats/profilefile.h"

#include "plantedfile.h"
#include "testdir.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the prompt makes of a check: the password, another one, or none to compare with.
QString outcome(const Result<bool> &checked)
{
    if (!checked)
        return u"unavailable"_s;
    return *checked ? u"match"_s : u"mismatch"_s;
}
const QFileDevice::Permissions kOthersAndGroup = QFileDevice::ReadGroup | QFileDevice::WriteGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

class PasswordStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void missingFileIsCreatedFromTheInitialPassword()
    {
        TestDir program;
        profile::writeString(u"Installation", u"InitialPassword", PasswordStore::hashedForm(u"DRAWINGS"_s),
                             program.path(u"Tessarin.ini"_s));
        const PasswordStore store = PasswordStore::forProgramFolder(program.path());
        QCOMPARE(outcome(store.checkPassword(u"drawings"_s)), u"match"_s);
        QCOMPARE(outcome(store.checkPassword(u"DrAwInGs"_s)), u"match"_s);
        QCOMPARE(outcome(store.checkPassword(u"drawing"_s)), u"mismatch"_s);
        const QByteArray line = program.read(u"Tessarin.pwd"_s);
        QVERIFY(line.startsWith("$argon2id$"));
        QVERIFY(line.endsWith("\r\n"));
        QVERIFY(!line.contains("DRAWINGS"));
        // The installation's, not its first user's: every user of the program reads it, none other writes.
        QCOMPARE(QFile::permissions(program.path(u"Tessarin.pwd"_s)) & kOthersAndGroup,
                 QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }

    // A program folder where the file cannot be made (a system installation, read-only; here a folder
    // sits where the file would go, which stops root too): the initial password works all the same.
    void initialPasswordWorksWhereTheFileCannotBeWritten()
    {
        TestDir program;
        profile::writeString(u"Installation", u"InitialPassword", PasswordStore::hashedForm(u"DRAWINGS"_s),
                             program.path(u"Tessarin.ini"_s));
        program.make({u"Tessarin.pwd/"_s});
        if (::geteuid() != 0)
            QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
        const PasswordStore store = PasswordStore::forProgramFolder(program.path());
        QCOMPARE(outcome(store.checkPassword(u"drawings"_s)), u"match"_s);
        QCOMPARE(outcome(store.checkPassword(u"other"_s)), u"mismatch"_s);
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A password file the running user cannot read (another user's, 0600) is named with the reason and
    // how to mend it; the settings stay locked.
    void aPasswordFileThatCannotBeReadIsNamed()
    {
        TestDir installation;
        installation.write(u"program/Tessarin.pwd"_s, PasswordStore::hashedForm(u"DRAWINGS"_s).toLatin1() + "\r\n");
        const PasswordStore store = PasswordStore::forProgramFolder(installation.path(u"program"_s));
        QString problem;
        {
            const FolderUnreadable locked(installation.path(u"program"_s)); // root too gives up reading it
            QVERIFY(locked.ok);
            const Result<bool> checked = store.checkPassword(u"drawings"_s);
            QCOMPARE(outcome(checked), u"unavailable"_s);
            problem = checked.error();
        }
        QVERIFY2(problem.contains(installation.path(u"program/Tessarin.pwd"_s)) && problem.contains(u"chmod a+r"_s),
                 qPrintable(problem));
        QCOMPARE(outcome(store.checkPassword(u"drawings"_s)), u"match"_s);
    }

    void withoutFileOrSettingNothingUnlocks()
    {
        TestDir program;
        const PasswordStore store = PasswordStore::forProgramFolder(program.path());
        QCOMPARE(outcome(store.checkPassword(QString())), u"unavailable"_s);
        QVERIFY(!store.readPassword());
        // A setting that holds a password in the clear is no initial password.
        program.write(u"Tessarin.ini"_s, "[Installation]\r\nInitialPassword=DRAWINGS\r\n");
        QCOMPARE(outcome(store.checkPassword(u"DRAWINGS"_s)), u"unavailable"_s);
        // Nor does an empty password file.
        program.write(u"Tessarin.pwd"_s, "");
        QCOMPARE(outcome(store.checkPassword(QString())), u"unavailable"_s);
    }

    void plainLinesOfExistingInstallations_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("match");
        QTest::newRow("upper-case line, typed lower") << QByteArray("DRAWINGS\r\n") << u"drawings"_s << true;
        QTest::newRow("lower-case line never matches") << QByteArray("drawings\r\n") << u"drawings"_s << false;
        QTest::newRow("only the first line counts") << QByteArray("ABC\r\nDEF\r\n") << u"def"_s << false;
        QTest::newRow("a lone CR ends the line") << QByteArray("ABC\rDEF") << u"abc"_s << true;
        QTest::newRow("nor is the rest after a lone CR part of it") << QByteArray("ABC\rDEF") << u"abc\rdef"_s << false;
        QTest::newRow("empty line, empty entry") << QByteArray("\r\n") << u""_s << true;
    }
    void plainLinesOfExistingInstallations()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, typed);
        QFETCH(bool, match);
        TestDir program;
        program.write(u"Tessarin.pwd"_s, file);
        const PasswordStore store = PasswordStore::forProgramFolder(program.path());
        QCOMPARE(outcome(store.checkPassword(typed)) == u"match"_s, match);
    }

    void writingHashesWithAFreshSalt()
    {
        TestDir program;
        const PasswordStore store = PasswordStore::forProgramFolder(program.path());
        QVERIFY(store.writePassword(u"blocks"_s));
        const QByteArray first = program.read(u"Tessarin.pwd"_s);
        QVERIFY(store.writePassword(u"blocks"_s));
        const QByteArray second = program.read(u"Tessarin.pwd"_s);
        QVERIFY(first != second);
        QCOMPARE(outcome(store.checkPassword(u"BLOCKS"_s)), u"match"_s);
        QVERIFY(store.writePassword(QString())); // an empty password is a password too
        QCOMPARE(outcome(store.checkPassword(QString())), u"match"_s);
    }
};

QTEST_GUILESS_MAIN(PasswordStoreTest)
#include "passwordstore_test.moc"
