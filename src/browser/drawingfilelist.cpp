#include "drawingfilelist.h"

#include "platform/files.h"

#include <QCollator>
#include <QDir>

#include <algorithm>

void DrawingFileList::setPath(const QString &folder)
{
    m_path = folder;
    m_listIndex = -1;
    // QDir's name filters ignore case by default and leave hidden files out.
    m_names = QDir(folder).entryList({QStringLiteral("*.dwg")}, QDir::Files, QDir::NoSort);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::sort(m_names.begin(), m_names.end(), [&collator](const QString &a, const QString &b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
}

QString DrawingFileList::fullPath(qsizetype index) const
{
    return files::joinPath(m_path, m_names[index]);
}
