// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogindex.h"
#include "catalog/catalogmarkup.h"

#include <QDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray crlfLines(const QList<QByteArray> &lines)
{
    QByteArray bytes;
    for (const QByteArray &line : lines)
        bytes += line + "\r\n";
    return bytes;
}

catalog::CatalogNames chair()
{
    return catalog::catalogNamesFor(nativePath(u"/lib/Chair.DWG"_s));
}

} // namespace

class CatalogMarkupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The files the catalog writes are named from the entry in lower case; the drawing keeps its own
    // name, which a link must spell as it is on a server that tells case apart.
    void namesComeFromTheLowerCasedEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<QString>("upperName");
        QTest::addColumn<QString>("drawingName");
        QTest::newRow("drawing") << u"/Lib/Chair.DWG"_s << u"chair.dwg"_s << u"chair"_s << u"CHAIR"_s << u"Chair.DWG"_s;
        QTest::newRow("no folder") << u"Door.dwg"_s << u"door.dwg"_s << u"door"_s << u"DOOR"_s << u"Door.dwg"_s;
        QTest::newRow("ends in a separator") << u"/Lib/"_s << QString() << QString() << QString() << QString();
        QTest::newRow("short name") << u"/lib/.dw"_s << u".dw"_s << QString() << QString() << u".dw"_s;
        QTest::newRow("accented") << u"/lib/ÉTAGÈRE.DWG"_s << u"étagère.dwg"_s << u"étagère"_s << u"ÉTAGÈRE"_s
                                  << u"ÉTAGÈRE.DWG"_s;
    }

    void namesComeFromTheLowerCasedEntry()
    {
        QFETCH(QString, entry);
        const catalog::CatalogNames names = catalog::catalogNamesFor(nativePath(entry));
        QTEST(names.fileName, "fileName");
        QTEST(names.baseName, "baseName");
        QTEST(names.upperName, "upperName");
        QTEST(names.drawingName, "drawingName");
    }

    void columnCounterPutsFourCellsToARow()
    {
        int column = 0;
        QList<int> columns;
        for (int cell = 0; cell < 9; ++cell)
            columns.append(column = catalog::nextColumn(column));
        QCOMPARE(columns, (QList<int>{1, 2, 3, 4, 1, 2, 3, 4, 1}));
    }

    void packageFileHasItsNineLines()
    {
        QCOMPARE(catalog::packageXml(chair()),
                 crlfLines({
                     "<?xml version=\"1.0\"?>",
                     "<package xmlns=\"x-schema:data/idrop-schema.xml\">",
                     "<proxy defaultsrc=\"chair.bmp\"></proxy>",
                     "\t<dataset defaultsrc=\"Chair.DWG\">",
                     "\t\t<datasrc clipformat=\"CF_IDROP.dwg\">",
                     "\t\t\t<datafile src=\"Chair.DWG\"/>",
                     "\t\t</datasrc>",
                     "\t</dataset>",
                     "</package>",
                 }));
    }

    void cellWithoutIDropLinksThePicture()
    {
        QCOMPARE(catalog::catalogCell(chair(), 1, false, u"Desk chair"_s),
                 crlfLines({
                     "<tr>",
                     "<td align=center>",
                     "<font face=arial size=2>",
                     "<a href=\"Chair.DWG\"><img src =\"chair.bmp\" border=1 width=180 height=107 "
                     "style=\"object-fit:contain\"></a>",
                     "<br>",
                     "<a href=\"Chair.DWG\">CHAIR</a>",
                     "<br>",
                     "<textarea cols=25 rows=3 align=center>Desk chair</textarea>",
                     "</font>",
                     "</td>",
                 }));
    }

    void fourthCellWithIDropClosesTheRow()
    {
        const QByteArray cell = catalog::catalogCell(chair(), 4, true, {});
        QCOMPARE(
            cell,
            crlfLines({
                "<td align=center>",
                "<font face=arial size=2>",
                "<object name=\"idrop\"classid=\"clsid:21E0CB95-1198-4945-A3D2-4BF804295F78\"width=180 height=107 "
                "border=1 bgcolor=#497298>",
                "<param name=\"package\"value=\"chair.xml\">",
                "<param name=\"background\"value=\"data/background.jpg\">",
                "<param name=\"proxyrect\"value=\"0,0, 180,107\">",
                "<param name=\"griprect\"value=\"0, 0, 180,107\">",
                "<param name=\"package\"value=\"chair.xml\">",
                "<param name=\"validate\"value=\"1\">",
                "<embed width=180 height=107 background=\"data/background.jpg\"proxyrect=\"0,0, 180,107\"griprect=\"0, "
                "0, 180, 107\"package=\"chair.xml\"validate=\"1\"src=\"data/background.jpg\"name=\"idrop\"></embed>",
                "</object>",
                "<br>",
                "<a href=\"Chair.DWG\">CHAIR</a>",
                "<br>",
                "<textarea cols=25 rows=3 align=center></textarea>",
                "</font>",
                "</td>",
                "</tr>",
                "<tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr>",
            }));
        QCOMPARE(cell.count("chair.xml"), 3);
    }

    void middleColumnsNeitherOpenNorCloseARow_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }

    void middleColumnsNeitherOpenNorCloseARow()
    {
        QFETCH(int, column);
        const QByteArray cell = catalog::catalogCell(chair(), column, false, {});
        QVERIFY(cell.startsWith("<td align=center>\r\n"));
        QVERIFY(cell.endsWith("</font>\r\n</td>\r\n"));
    }

    void pageFramesTheTable()
    {
        QCOMPARE(catalog::pageHead(u"Blocks"_s),
                 crlfLines({
                     "<html>",
                     "<title>Blocks</title>",
                     "<head>",
                     "<meta http-equiv=\"Content-Type\"content=\"text/html; charset=iso-8859-1\">",
                     "</head>",
                     "<body>",
                     "<font face=arial size=2>",
                     "<table>",
                 }));
        QCOMPARE(catalog::pageTail({u"Made with Tessarin"_s, u"https://tessarin.example/?a=1&b=2"_s}),
                 crlfLines({
                     "</table>",
                     "<center><br><br>",
                     "<a href=\"https://tessarin.example/?a=1&amp;b=2\">Made with Tessarin</a>",
                     "</center>",
                     "</font>",
                     "</body>",
                     "</html>",
                 }));
    }

    // The title is the user's own text: markup in it is meant.
    void titleIsWrittenAsTyped()
    {
        QVERIFY(catalog::pageHead(u"<b>Doors & Windows</b> é"_s)
                    .contains("<title><b>Doors & Windows</b> \xE9</title>\r\n"));
    }

    // A description or a name from the shared folder is shown as text and cannot end its element or
    // attribute.
    void sharedTextIsShownAsText_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("expectedLine");
        QTest::newRow("closing the text area")
            << u"/lib/a.dwg"_s << u"</textarea><script>alert(1)</script>"_s
            << QByteArray("<textarea cols=25 rows=3 align=center>&lt;/textarea&gt;&lt;script&gt;alert(1)&lt;/script&gt;"
                          "</textarea>");
        QTest::newRow("ampersand and quotes")
            << u"/lib/a.dwg"_s << u"2\" pipe & \"T\""_s
            << QByteArray("<textarea cols=25 rows=3 align=center>2&quot; pipe &amp; &quot;T&quot;</textarea>");
        QTest::newRow("outside the code page")
            << u"/lib/a.dwg"_s << u"Ø 50 ✓ €"_s
            << QByteArray("<textarea cols=25 rows=3 align=center>\xD8 50 &#10003; \x80</textarea>");
        QTest::newRow("quote in a name")
            << u"/lib/x\" onmouseover=\"alert(1).dwg"_s << QString()
            << QByteArray("<a href=\"x&quot; onmouseover=&quot;alert(1).dwg\">X&quot; ONMOUSEOVER=&quot;ALERT(1)</a>");
        QTest::newRow("markup in a name")
            << u"/lib/<b>&.dwg"_s << QString() << QByteArray("<a href=\"&lt;b&gt;&amp;.dwg\">&lt;B&gt;&amp;</a>");
        QTest::newRow("address characters in a name")
            << u"/lib/Door #2 50%?.dwg"_s << QString()
            << QByteArray("<a href=\"Door %232 50%25%3F.dwg\">DOOR #2 50%?</a>");
        QTest::newRow("a scheme in a name")
            << u"/lib/javascript:alert(1);x.dwg"_s << QString()
            << QByteArray("<a href=\"javascript%3Aalert(1);x.dwg\">JAVASCRIPT:ALERT(1);X</a>");
        QTest::newRow("backslash and control characters in a name")
            << u"/lib/a\\b\tc\x7f.dwg"_s << QString() << QByteArray("<a href=\"a%5Cb%09c%7F.dwg\">A\\B\tC\x7f</a>");
    }

    // The index lies in the root: its links and titles are from there, whether the root was given as
    // a full path, relative to the current folder, or as the current folder itself.
    void indexLinksFromItsOwnFolder_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("line");
        const QString here = QDir::currentPath();
        QTest::newRow("full path") << here + u"/mgr"_s << here + u"/mgr/arch/idrop.htm"_s
                                   << u"<li><a href=\"arch/idrop.htm\">arch</a> (2 drawings)</li>"_s;
        QTest::newRow("relative root") << u"mgr"_s << u"mgr/arch/idrop.htm"_s
                                       << u"<li><a href=\"arch/idrop.htm\">arch</a> (2 drawings)</li>"_s;
        QTest::newRow("relative root, its own page")
            << u"mgr"_s << u"mgr/idrop.htm"_s << u"<li><a href=\"idrop.htm\">mgr</a> (2 drawings)</li>"_s;
        QTest::newRow("the current folder")
            << u"."_s << u"./arch/idrop.htm"_s << u"<li><a href=\"arch/idrop.htm\">arch</a> (2 drawings)</li>"_s;
    }
    void indexLinksFromItsOwnFolder()
    {
        QFETCH(QString, root);
        QFETCH(QString, page);
        QFETCH(QString, line);
        const QString index = QString::fromUtf8(catalog::indexPageText(root, u"Library"_s, {{page, 2}}));
        QVERIFY2(index.contains(line + u"\r\n"_s), qPrintable(index));
    }

    // The folder's path as the default title is text too; a typed title goes in as typed.
    void folderTitleIsShownAsText()
    {
        QCOMPARE(catalog::folderTitle(u"/lib/<\\title><img src=x onerror=alert(1)>"_s),
                 u"/lib/&lt;\\title&gt;&lt;img src=x onerror=alert(1)&gt;"_s);
        QVERIFY(catalog::pageHead(u"<b>Doors</b>"_s).contains("<title><b>Doors</b></title>\r\n"));
    }

    void sharedTextIsShownAsText()
    {
        QFETCH(QString, entry);
        QFETCH(QString, description);
        QFETCH(QByteArray, expectedLine);
        const QByteArray cell
            = catalog::catalogCell(catalog::catalogNamesFor(nativePath(entry)), 2, false, description);
        QVERIFY2(cell.contains(QByteArray(expectedLine + "\r\n")), cell.constData());
    }

    // The package file declares no encoding, which means UTF-8: anything beyond ASCII is a reference.
    void packageFileStaysAscii()
    {
        const QByteArray package
            = catalog::packageXml(catalog::catalogNamesFor(nativePath(u"/lib/Étagère & Co.dwg"_s)));
        QVERIFY(package.contains("<proxy defaultsrc=\"&#233;tag&#232;re &amp; co.bmp\"></proxy>\r\n"));
        QVERIFY(package.contains("\t\t\t<datafile src=\"&#201;tag&#232;re &amp; Co.dwg\"/>\r\n"));
        for (const char byte : package)
            QVERIFY(static_cast<unsigned char>(byte) < 0x80);
    }
};

QTEST_GUILESS_MAIN(CatalogMarkupTest)
#include "catalogmarkup_test.moc"
