// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogmarkup.h"

#include "base/programidentity.h"
#include "formats/windows1252.h"
#include "platform/files.h"

namespace catalog {
namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Text shown as it stands, in element content or in a quoted attribute value ("&", "<", ">" and the
// quote as references).
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A name as a relative address that names the file beside the page and nothing else: the characters
// that would end the path part ("%", "#", "?"), start a scheme (":", so that javascript:x.dwg stays a
// file), turn into a separator ("\\") or be dropped by a browser (control characters) are
// percent-encoded.
QString addressOf(const QString &name)
{
    QString address;
    address.reserve(name.size());
    for (const QChar character : name) {
        const char16_t code = character.unicode();
        if (code < 0x20 || code == 0x7f || code == u'%' || code == u'#' || code == u'?' || code == u':'
            || code == u'\\')
            address += u'%' + QString::number(code, 16).toUpper().rightJustified(2, u'0');
        else
            address += character;
    }
    return escaped(address);
}

} // namespace

CatalogNames catalogNamesFor(const QString &entry)
{
    CatalogNames names;
    names.fileName = files::fileNameOf(entry.toLower());
    names.baseName = names.fileName.chopped(std::min<qsizetype>(4, names.fileName.size()));
    names.upperName = names.baseName.toUpper();
    names.drawingName = files::fileNameOf(entry);
    return names;
}

QString folderTitle(const QString &folderText)
{
    return escaped(folderText);
}

CatalogCredit defaultCatalogCredit()
{
    return {QStringLiteral("Web catalog made with Tessarin"), kMakerPage.toString()};
}

QByteArray packageXml(const CatalogNames &names)
{
    const QString file = addressOf(names.drawingName);
    const QString lines = QStringLiteral("<?xml version=\"1.0\"?>") + kLineEnd
        + QStringLiteral("<package xmlns=\"x-schema:data/idrop-schema.xml\">") + kLineEnd
        + QStringLiteral("<proxy defaultsrc=\"") + addressOf(names.baseName) + QStringLiteral(".bmp\"></proxy>")
        + kLineEnd + QStringLiteral("\t<dataset defaultsrc=\"") + file + QStringLiteral("\">") + kLineEnd
        + QStringLiteral("\t\t<datasrc clipformat=\"CF_IDROP.dwg\">") + kLineEnd
        + QStringLiteral("\t\t\t<datafile src=\"") + file + QStringLiteral("\"/>") + kLineEnd
        + QStringLiteral("\t\t</datasrc>") + kLineEnd + QStringLiteral("\t</dataset>") + kLineEnd
        + QStringLiteral("</package>") + kLineEnd;
    return windows1252::encodeAsMarkup(lines, true);
}

QByteArray pageHead(const QString &title)
{
    const QString lines = QStringLiteral("<html>") + kLineEnd + QStringLiteral("<title>") + title
        + QStringLiteral("</title>") + kLineEnd + QStringLiteral("<head>") + kLineEnd
        + QStringLiteral("<meta http-equiv=\"Content-Type\"content=\"text/html; charset=iso-8859-1\">") + kLineEnd
        + QStringLiteral("</head>") + kLineEnd + QStringLiteral("<body>") + kLineEnd
        + QStringLiteral("<font face=arial size=2>") + kLineEnd + QStringLiteral("<table>") + kLineEnd;
    return windows1252::encodeAsMarkup(lines);
}

QByteArray catalogCell(const CatalogNames &names, int column, bool idrop, const QString &description, bool hasPicture)
{
    const QString file = addressOf(names.drawingName);
    const QString base = addressOf(names.baseName);
    QString lines;
    if (column == 1)
        lines += QStringLiteral("<tr>") + kLineEnd;
    lines += QStringLiteral("<td align=center>") + kLineEnd;
    lines += QStringLiteral("<font face=arial size=2>") + kLineEnd;
    if (idrop) {
        const QString package = base + QStringLiteral(".xml");
        lines += QStringLiteral("<object name=\"idrop\"classid=\"clsid:21E0CB95-1198-4945-A3D2-4BF804295F78\""
                                "width=180 height=107 border=1 bgcolor=#497298>")
            + kLineEnd + QStringLiteral("<param name=\"package\"value=\"") + package + QStringLiteral("\">") + kLineEnd
            + QStringLiteral("<param name=\"background\"value=\"data/background.jpg\">") + kLineEnd
            + QStringLiteral("<param name=\"proxyrect\"value=\"0,0, 180,107\">") + kLineEnd
            + QStringLiteral("<param name=\"griprect\"value=\"0, 0, 180,107\">") + kLineEnd
            + QStringLiteral("<param name=\"package\"value=\"") + package + QStringLiteral("\">") + kLineEnd
            + QStringLiteral("<param name=\"validate\"value=\"1\">") + kLineEnd
            + QStringLiteral("<embed width=180 height=107 background=\"data/background.jpg\"proxyrect=\"0,0, 180,107\""
                             "griprect=\"0, 0, 180, 107\"package=\"")
            + package + QStringLiteral("\"validate=\"1\"src=\"data/background.jpg\"name=\"idrop\"></embed>") + kLineEnd
            + QStringLiteral("</object>") + kLineEnd;
    } else if (hasPicture) {
        lines += QStringLiteral("<a href=\"") + file + QStringLiteral("\"><img src =\"") + base
            + QStringLiteral(".bmp\" border=1 width=%1 height=%2 style=\"object-fit:contain\"></a>")
                  .arg(kPictureBoxWidth)
                  .arg(kPictureBoxHeight)
            + kLineEnd;
    } else {
        lines += QStringLiteral("<a href=\"") + file
            + QStringLiteral(
                  "\"><table border=1 width=%1 height=%2><tr><td align=center>no preview</td></tr></table></a>")
                  .arg(kPictureBoxWidth)
                  .arg(kPictureBoxHeight)
            + kLineEnd;
    }
    lines += QStringLiteral("<br>") + kLineEnd;
    lines += QStringLiteral("<a href=\"") + file + QStringLiteral("\">") + escaped(names.upperName)
        + QStringLiteral("</a>") + kLineEnd;
    lines += QStringLiteral("<br>") + kLineEnd;
    lines += QStringLiteral("<textarea cols=25 rows=3 align=center>") + escaped(description)
        + QStringLiteral("</textarea>") + kLineEnd;
    lines += QStringLiteral("</font>") + kLineEnd;
    lines += QStringLiteral("</td>") + kLineEnd;
    if (column == 4) {
        lines += QStringLiteral("</tr>") + kLineEnd;
        lines += QStringLiteral("<tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr><tr></tr>") + kLineEnd;
    }
    return windows1252::encodeAsMarkup(lines);
}

QByteArray pageTail(const CatalogCredit &credit)
{
    const QString lines = QStringLiteral("</table>") + kLineEnd + QStringLiteral("<center><br><br>") + kLineEnd
        + QStringLiteral("<a href=\"") + escaped(credit.address) + QStringLiteral("\">") + escaped(credit.text)
        + QStringLiteral("</a>") + kLineEnd + QStringLiteral("</center>") + kLineEnd + QStringLiteral("</font>")
        + kLineEnd + QStringLiteral("</body>") + kLineEnd + QStringLiteral("</html>") + kLineEnd;
    return windows1252::encodeAsMarkup(lines);
}

} // namespace catalog
