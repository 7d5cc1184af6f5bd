// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalog/catalogrun.h"

#include "plantedfile.h"
#include "syntheticdrawing.h"
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the dialog: a list with check marks and the i-drop box, recording what it was shown.
struct RecordingProgress : catalog::CatalogProgress
{
    QStringList entries;
    QList<bool> checked;
    bool idrop = false;
    std::function<void(int)> onShowEntry;

    QList<int> shownEntries;
    QList<bool> pictures; // whether each shown picture held an image
    QStringList names;
    QStringList descriptions;
    QList<catalog::DrawingOutcome> outcomes;

    int entryCount() const override { return int(entries.size()); }
    QString entry(int index) const override { return entries[index]; }
    bool isChecked(int index) const override { return checked[index]; }
    bool idropEnabled() const override { return idrop; }
    void showEntry(int index) override
    {
        shownEntries.append(index);
        if (onShowEntry)
            onShowEntry(index);
    }
    void showPicture(const QImage &picture) override { pictures.append(!picture.isNull()); }
    void showName(const QString &upperName) override { names.append(upperName); }
    void showDescription(const QString &description) override { descriptions.append(description); }
    void drawingDone(const catalog::DrawingOutcome &outcome) override { outcomes.append(outcome); }
};

// A folder of five drawings as a library holds them: previews of both kinds, a side file in capitals,
// and a drawing too old to hold a preview.
struct LibraryFixture
{
    TestDir dir;
    RecordingProgress progress;

    LibraryFixture()
    {
        dir.write(u"Chair.DWG"_s, SyntheticDrawing::withImage(makeDib(16, 8, 8)).bytes());
        dir.write(u"Chair.DWI"_s, "[Block Settings]\r\nDescription=Desk chair\r\n");
        dir.write(u"door.dwg"_s, SyntheticDrawing::withImage(makePng(12, 12), 6).bytes());
        SyntheticDrawing old = SyntheticDrawing::withImage(makeDib(4, 4, 8));
        old.version = "AC1012";
        dir.write(u"old.dwg"_s, old.bytes());
        dir.write(u"sofa.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 8, 24)).bytes());
        dir.write(u"table.dwg"_s, SyntheticDrawing::withImage(makeDib(8, 8, 24)).bytes());
        for (const QString &name : {u"Chair.DWG"_s, u"door.dwg"_s, u"old.dwg"_s, u"sofa.dwg"_s, u"table.dwg"_s}) {
            progress.entries.append(QDir::toNativeSeparators(dir.path(name)));
            progress.checked.append(true);
        }
    }

    catalog::CatalogResult run(const QString &title = u"Library"_s)
    {
        return catalog::writeCatalogPage(dir.path(), title, progress, {u"credit"_s, u"https://x.example/"_s});
    }

    QStringList pageLines() const
    {
        QStringList lines = QString::fromLatin1(dir.read(u"idrop.htm"_s)).split(u"\r\n"_s);
        lines.removeLast();
        return lines;
    }

    QStringList written(const QString &suffix) const { return dir.entries().filter(suffix); }
};

} // namespace

class CatalogRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noCheckedDrawingGivesAnEmptyTable()
    {
        LibraryFixture library;
        library.progress.checked.fill(false);
        library.progress.idrop = true;
        const catalog::CatalogResult result = library.run(u"Empty"_s);
        QVERIFY(result.pageWritten);
        QCOMPARE(result.cellCount, 0);
        QCOMPARE(library.dir.read(u"idrop.htm"_s),
                 catalog::pageHead(u"Empty"_s) + catalog::pageTail({u"credit"_s, u"https://x.example/"_s}));
        QCOMPARE(library.written(u".bmp"_s), QStringList());
        QCOMPARE(library.written(u".xml"_s), QStringList());
        // The highlight still walks the whole list.
        QCOMPARE(library.progress.shownEntries, (QList<int>{0, 1, 2, 3, 4}));
    }

    void fiveDrawingsFillARowAndOpenASecond()
    {
        LibraryFixture library;
        const catalog::CatalogResult result = library.run();
        QVERIFY(result.pageWritten);
        QCOMPARE(result.cellCount, 5);
        QCOMPARE(result.unwrittenFiles, QStringList());
        const QStringList lines = library.pageLines();
        const QStringList rowLines
            = lines.filter(QRegularExpression(u"^(<tr>|</tr>|<tr></tr>.*|<td align=center>|</table>)$"_s));
        QCOMPARE(rowLines,
                 (QStringList{u"<tr>"_s, u"<td align=center>"_s, u"<td align=center>"_s, u"<td align=center>"_s,
                              u"<td align=center>"_s, u"</tr>"_s,
                              u"<tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr>"_s, u"<tr>"_s,
                              u"<td align=center>"_s, u"</table>"_s}));
        QCOMPARE(lines[lines.indexOf(u"</table>"_s) - 1], u"</td>"_s);
        // Cells in list order, each with its link text and description.
        QCOMPARE(lines.filter(u"<a href="_s).filter(u"</a>"_s).filter(u"img"_s).size(), 4);
        QCOMPARE(lines.filter(u"no preview"_s).size(), 1); // the release-12 drawing's box
        QCOMPARE(library.progress.names, (QStringList{u"CHAIR"_s, u"DOOR"_s, u"OLD"_s, u"SOFA"_s, u"TABLE"_s}));
        QVERIFY(lines.contains(u"<textarea cols=25 rows=3 align=center>Desk chair</textarea>"_s));
        QCOMPARE(library.progress.descriptions, (QStringList{u"Desk chair"_s, {}, {}, {}, {}}));
    }

    // A long list is read ahead in a window: every drawing still gets its own picture and description,
    // in the list's order, whichever entries are left out.
    void aLongListKeepsEachDrawingsOwnReading()
    {
        LibraryFixture library;
        library.progress.entries.clear();
        library.progress.checked.clear();
        QStringList expectedNames;
        QStringList expectedDescriptions;
        QList<bool> expectedPictures;
        for (int i = 0; i < 90; ++i) {
            const QString name = u"D%1.dwg"_s.arg(i, 2, 10, QChar(u'0'));
            const bool withPicture = i % 4 != 0;
            library.dir.write(
                name, withPicture ? SyntheticDrawing::withImage(makeDib(8, 4, 8)).bytes() : QByteArray("AC1032"));
            library.dir.write(u"D%1.DWI"_s.arg(i, 2, 10, QChar(u'0')),
                              "[Block Settings]\r\nDescription=Number " + QByteArray::number(i) + "\r\n");
            library.progress.entries.append(QDir::toNativeSeparators(library.dir.path(name)));
            const bool checked = i % 7 != 3;
            library.progress.checked.append(checked);
            if (checked) {
                expectedNames << u"D%1"_s.arg(i, 2, 10, QChar(u'0'));
                expectedDescriptions << u"Number %1"_s.arg(i);
                expectedPictures << withPicture;
            }
        }
        QCOMPARE(library.run().cellCount, expectedNames.size());
        QCOMPARE(library.progress.names, expectedNames);
        QCOMPARE(library.progress.descriptions, expectedDescriptions);
        QCOMPARE(library.progress.pictures, expectedPictures);
    }

    // The release-12 drawing keeps its cell, with a box that says it has no preview instead of a link to
    // a bitmap never written; the dialog's picture is cleared for it. That is not a file the run failed
    // to write.
    void drawingWithoutPreviewStillGetsItsCell()
    {
        LibraryFixture library;
        const catalog::CatalogResult result = library.run();
        QCOMPARE(library.written(u".bmp"_s),
                 (QStringList{u"chair.bmp"_s, u"door.bmp"_s, u"sofa.bmp"_s, u"table.bmp"_s}));
        const QStringList lines = library.pageLines();
        QVERIFY(lines.contains(u"<a href=\"old.dwg\"><table border=1 width=180 height=107><tr><td align=center>no "
                               u"preview</td></tr></table></a>"_s));
        QVERIFY(lines.filter(u"old.bmp"_s).isEmpty());
        QCOMPARE(library.progress.pictures, (QList<bool>{true, true, false, true, true}));
        QCOMPARE(library.progress.outcomes[2].previewError, u"Cannot process pre-14 drawings"_s);
        QCOMPARE(result.unwrittenFiles, QStringList());
    }

    void uncheckedEntryIsHighlightedButWritesNothing()
    {
        LibraryFixture library;
        library.progress.checked[0] = false;
        library.progress.idrop = true;
        library.run();
        QCOMPARE(library.progress.shownEntries, (QList<int>{0, 1, 2, 3, 4}));
        QVERIFY(!library.dir.entries().contains(u"chair.bmp"_s));
        QVERIFY(!library.dir.entries().contains(u"chair.xml"_s));
        QVERIFY(library.pageLines().filter(u"chair"_s).isEmpty());
        QCOMPARE(library.written(u".xml"_s), (QStringList{u"door.xml"_s, u"old.xml"_s, u"sofa.xml"_s, u"table.xml"_s}));
        QCOMPARE(library.dir.read(u"door.xml"_s),
                 QByteArray("<?xml version=\"1.0\"?>\r\n"
                            "<package xmlns=\"x-schema:data/idrop-schema.xml\">\r\n"
                            "<proxy defaultsrc=\"door.bmp\"></proxy>\r\n"
                            "\t<dataset defaultsrc=\"door.dwg\">\r\n"
                            "\t\t<datasrc clipformat=\"CF_IDROP.dwg\">\r\n"
                            "\t\t\t<datafile src=\"door.dwg\"/>\r\n"
                            "\t\t</datasrc>\r\n"
                            "\t</dataset>\r\n"
                            "</package>\r\n"));
    }

    // On a file system that tells letter case apart (this one), every link of the page, to a drawing, a
    // picture or a package, names a file that is there: Chair.DWG is linked as Chair.DWG.
    void everyLinkNamesAFileThatIsThere()
    {
        LibraryFixture library;
        library.progress.idrop = true;
        library.run();
        const QRegularExpression link(u"(?:href|src |value)=\"([^\"]+\\.(?:dwg|DWG|bmp|xml))\""_s);
        QStringList targets;
        for (const QString &line : library.pageLines()) {
            for (const QRegularExpressionMatch &match : link.globalMatch(line))
                targets << QUrl::fromPercentEncoding(match.captured(1).toUtf8());
        }
        QVERIFY(targets.contains(u"Chair.DWG"_s));
        for (const QString &target : std::as_const(targets))
            QVERIFY2(QFile::exists(library.dir.path(target)), qPrintable(target));
    }

    // The user may change the check marks and the i-drop box while the run goes on.
    void checkMarksAndIDropAreReadAtEveryEntry()
    {
        LibraryFixture library;
        library.progress.onShowEntry = [&library](int index) {
            if (index == 1) {
                library.progress.checked[3] = false;
                library.progress.idrop = true;
            }
        };
        library.run();
        QCOMPARE(library.progress.names, (QStringList{u"CHAIR"_s, u"DOOR"_s, u"OLD"_s, u"TABLE"_s}));
        QCOMPARE(library.written(u".xml"_s), (QStringList{u"door.xml"_s, u"old.xml"_s, u"table.xml"_s}));
        const QStringList lines = library.pageLines();
        QVERIFY(lines.contains(
            u"<a href=\"Chair.DWG\"><img src =\"chair.bmp\" border=1 width=180 height=107 style=\"object-fit:contain\"></a>"_s));
        QVERIFY(lines.contains(u"<param name=\"package\"value=\"door.xml\">"_s));
    }

    // Files that cannot be written (here a folder stands in each one's way) are listed; the run goes
    // on with everything else and never stops half-way.
    void filesThatCannotBeWrittenAreReported()
    {
        LibraryFixture library;
        library.progress.idrop = true;
        library.dir.make({u"door.bmp/"_s, u"sofa.xml/"_s, u"idrop.htm/"_s});
        const catalog::CatalogResult result = library.run();
        QVERIFY(!result.pageWritten);
        QCOMPARE(result.cellCount, 5);
        QCOMPARE(result.unwrittenFiles,
                 (QStringList{library.dir.path(u"door.bmp"_s), library.dir.path(u"sofa.xml"_s),
                              library.dir.path(u"idrop.htm"_s)}));
        QVERIFY(QFileInfo(library.dir.path(u"table.bmp"_s)).isFile());
        QVERIFY(QFileInfo(library.dir.path(u"table.xml"_s)).isFile());
    }

    // A failed run leaves the page of an earlier run whole.
    void earlierPageSurvivesAFailedWrite()
    {
        LibraryFixture library;
        library.run(u"First"_s);
        const QByteArray first = library.dir.read(u"idrop.htm"_s);
        catalog::CatalogResult result;
        {
            const FolderLocked locked(library.dir.path());
            if (!locked.ok)
                QSKIP("this file system cannot keep root from writing a folder (no append-only attribute)");
            result = library.run(u"Second"_s);
        }
        QVERIFY(!result.pageWritten);
        QCOMPARE(library.dir.read(u"idrop.htm"_s), first);
        QVERIFY(result.unwrittenFiles.contains(library.dir.path(u"idrop.htm"_s)));
    }

    void descriptionIsReadWithTheLongBuffer()
    {
        LibraryFixture library;
        const QString longDescription(1500, u'd');
        library.dir.write(u"sofa.DWI"_s, "[Block Settings]\r\nDescription=" + longDescription.toLatin1() + "\r\n");
        library.run();
        QCOMPARE(library.progress.descriptions[3], QString(1023, u'd'));
    }
};

QTEST_GUILESS_MAIN(CatalogRunTest)
#include "catalogrun_test.moc"
