// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingfilelist.h"

#include "formats/lettercase.h"
#include "platform/files.h"
#include "platform/folderlisting.h"

void DrawingFileList::setPath(const QString &folder)
{
    // One listing, as the search takes it: QDir's filter asks the file system about every entry (a
    // stat each, 10 000 of them before a large folder's first page).
    setListing(folder, listFolder(folder));
}

void DrawingFileList::setListing(const QString &folder, const FolderListing &listing)
{
    // Hidden files are left out and links to drawings count, as in the search.
    m_path = folder;
    m_remembered = false;
    m_sideFiles = SideFileIndex(folder, listing.files);
    m_names.clear();
    for (const FolderEntry &file : listing.files) {
        if (nameEndsWith(file.name, QLatin1StringView(".dwg")))
            m_names.append(file.name);
    }
    files::sortByNameIgnoringCase(m_names);
}

void DrawingFileList::setRemembered(const QString &folder, const QStringList &drawings)
{
    m_path = folder;
    m_remembered = true;
    m_sideFiles = SideFileIndex();
    m_names = drawings;
}

QString DrawingFileList::fullPath(qsizetype index) const
{
    return files::joinPath(m_path, m_names[index]);
}
