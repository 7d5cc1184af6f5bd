#include "platform/files.h"

#include "testdir.h"

#include <QTest>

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
        QTest::newRow("this platform") << u"/srv/blocks/Door.dwg"_s << QDir::separator()
                                       << QDir::toNativeSeparators(u"/srv/blocks/Door.dwg"_s);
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

    void joinsWithOneSeparator()
    {
        QCOMPARE(files::joinPath(u"/lib"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/lib/"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/"_s, u"Chair.dwg"_s), u"/Chair.dwg"_s);
        QCOMPARE(files::joinPath(QDir::toNativeSeparators(u"/lib/"_s), u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"/lib/Chair.dwg"_s), u"Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"Chair.dwg"_s), u"Chair.dwg"_s);
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
