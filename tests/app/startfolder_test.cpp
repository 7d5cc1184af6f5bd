// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startfolder.h"

#include <QTest>

using namespace Qt::StringLiterals;

class StartFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formsTheFolder_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("folder");
        const QChar backslash(u'\\');
        const QChar slash(u'/');
        QTest::newRow("empty") << u""_s << backslash << u""_s;
        QTest::newRow("slashes become backslashes") << u"C:/Lib/Blocks"_s << backslash << u"C:\\Lib\\Blocks\\"_s;
        QTest::newRow("ending separator kept single") << u"C:\\Lib\\"_s << backslash << u"C:\\Lib\\"_s;
        QTest::newRow("separator added") << u"C:\\Lib"_s << backslash << u"C:\\Lib\\"_s;
        QTest::newRow("quotes stay") << u"\"C:\\My Lib\""_s << backslash << u"\"C:\\My Lib\"\\"_s;
        QTest::newRow("posix folder") << u"/srv/lib"_s << slash << u"/srv/lib/"_s;
        QTest::newRow("posix folder with separator") << u"/srv/lib/"_s << slash << u"/srv/lib/"_s;
        QTest::newRow("posix root") << u"/"_s << slash << u"/"_s;
    }
    void formsTheFolder()
    {
        QFETCH(QString, arguments);
        QFETCH(QChar, separator);
        QTEST(startFolderFromCommandLine(arguments, separator), "folder");
    }
};

QTEST_GUILESS_MAIN(StartFolderTest)
#include "startfolder_test.moc"
