// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The index of a tree's web catalogs: one page in the tree's root that links every folder's catalog
// page. Pure functions; any thread.
namespace catalog {

// The index page's name, beside the root's own catalog page.
inline constexpr QStringView kIndexPageName = u"idropindex.htm";

struct IndexedCatalog
{
    QString page; // the folder's catalog page, a full path below the root
    int drawings = 0;
};

// The page, titled `title` (plain text): a link to each catalog by its folder's path below the root
// (a relative root and pages are taken from the current folder; the links are from the root's),
// with its count of drawings, in the order given. UTF-8, lines ending in CR LF as the catalog pages'
// do; folder names, which anyone may choose, are escaped in the text and percent-encoded in the
// links.
QByteArray indexPageText(const QString &root, const QString &title, const QList<IndexedCatalog> &catalogs);

} // namespace catalog
