// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogindex.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace catalog {

QByteArray indexPageText(const QString &root, const QString &title, const QList<IndexedCatalog> &catalogs)
{
    // Both taken from the current folder as it stands: a root given as "mgr" holds "mgr/arch/idrop.htm",
    // which the index, itself in mgr/, reaches as "arch/idrop.htm".
    const QDir rootDir(QFileInfo(root).absoluteFilePath());
    QStringList lines{
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta charset=\"utf-8\">"),
        QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped()),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<h1>%1</h1>").arg(title.toHtmlEscaped()),
        QStringLiteral("<ul>"),
    };
    for (const IndexedCatalog &catalog : catalogs) {
        const QString relative = rootDir.relativeFilePath(QFileInfo(catalog.page).absoluteFilePath());
        QStringList link;
        for (const QString &part : relative.split(u'/'))
            link << QString::fromLatin1(QUrl::toPercentEncoding(part));
        const QString folder = QFileInfo(relative).path();
        lines << QStringLiteral("<li><a href=\"%1\">%2</a> (%3)</li>")
                     .arg(link.join(u'/'), (folder == u"." ? rootDir.dirName() : folder).toHtmlEscaped(),
                          catalog.drawings == 1 ? QStringLiteral("1 drawing")
                                                : QStringLiteral("%1 drawings").arg(catalog.drawings));
    }
    lines << QStringLiteral("</ul>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

} // namespace catalog
