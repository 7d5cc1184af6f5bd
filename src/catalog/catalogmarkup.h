// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The text of a web catalog: the page idrop.htm, its cells and the i-drop package files, line for line
// in the layout that existing catalogs, their style sheets and the i-drop control rely on. Every line
// ends in CR LF. Pure functions; any thread.
//
// The page is Windows-1252 text (it declares iso-8859-1, which browsers read as that code page); a
// package file is ASCII, since its XML declaration names no encoding and so means UTF-8. Characters a
// file cannot hold are written as numeric character references, so nothing turns into "?".
//
// What comes from the shared folder is escaped so that a browser shows exactly that text: names in
// attributes and link texts, descriptions, which other people write, and the folder's path when it is
// the title. In the addresses a name forms, "%", "#", "?", ":", "\\" and control characters are also
// percent-encoded, so that Door#2.dwg links to itself and javascript:x.dwg is a file too. A title the
// user typed is the user's own text and goes into the page as typed (markup in it works).
namespace catalog {

// The names a drawing goes by in the catalog, from its list entry: the files the catalog writes
// (chair.bmp, chair.xml) are named in lower case, and a link to the drawing names it as it is, or it
// would be dead on a server or file system that tells letter case apart.
struct CatalogNames
{
    QString fileName;    // F: the entry in lower case, chair.dwg
    QString baseName;    // B: F without its last four characters, chair
    QString upperName;   // U: B in upper case, CHAIR
    QString drawingName; // the drawing's own file name, Chair.DWG: what a link to it names
};
CatalogNames catalogNamesFor(const QString &entry);

// The column counter before each checked drawing's cell: 0 at the start of a run, 4 becomes 1,
// otherwise one more. A row opens with column 1 and closes after column 4.
constexpr int nextColumn(int column)
{
    return column == 4 ? 1 : column + 1;
}

// The title the program fills in, the folder's path as shown: escaped, since anyone may name folders.
QString folderTitle(const QString &folderText);

// The page's credit line under the table.
struct CatalogCredit
{
    QString text;
    QString address;
};
CatalogCredit defaultCatalogCredit();

// The package file B + ".xml": the nine lines the i-drop control reads.
QByteArray packageXml(const CatalogNames &names);

// Page lines from "<html>" to "<table>".
QByteArray pageHead(const QString &title);

// Every picture of the page in the same box (previews come in their own sizes, up to 672 x 448): the
// i-drop control's 180 x 107, the picture fitted inside it, its proportions kept.
inline constexpr int kPictureBoxWidth = 180;
inline constexpr int kPictureBoxHeight = 107;

// One drawing's cell; `column` is its column counter (1 to 4). Without a picture (`hasPicture` false:
// the drawing has no preview that could be written) the box says so instead of naming a bitmap that
// was never written.
QByteArray catalogCell(const CatalogNames &names, int column, bool idrop, const QString &description,
                       bool hasPicture = true);

// Page lines from "</table>" to "</html>".
QByteArray pageTail(const CatalogCredit &credit);

} // namespace catalog
