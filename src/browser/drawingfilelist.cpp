// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawingfilelist.h"

#include "platform/files.h"

#include <QDir>

void DrawingFileList::setPath(const QString &folder)
{
    m_path = folder;
    // QDir's name filters ignore case by default and leave hidden files out.
    m_names = QDir(folder).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort);
    files::sortByNameIgnoringCase(m_names);
}

QString DrawingFileList::fullPath(qsizetype index) const
{
    return files::joinPath(m_path, m_names[index]);
}
