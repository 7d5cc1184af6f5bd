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

    void joinsWithOneSeparator()
    {
        QCOMPARE(files::joinPath(u"/lib"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/lib/"_s, u"Chair.dwg"_s), u"/lib/Chair.dwg"_s);
        QCOMPARE(files::joinPath(u"/"_s, u"Chair.dwg"_s), u"/Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"/lib/Chair.dwg"_s), u"Chair.dwg"_s);
        QCOMPARE(files::fileNameOf(u"Chair.dwg"_s), u"Chair.dwg"_s);
    }
};

QTEST_GUILESS_MAIN(FilesTest)
#include "files_test.moc"
