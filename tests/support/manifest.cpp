// SPDX-License-Identifier: GPL-3.0-or-later
#include "manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString realDrawingsFolder()
{
    const QString folder = QStringLiteral(TESSARIN_SHARED_TESTDATA "/dwg");
    return QFile::exists(folder + QStringLiteral("/MANIFEST.tsv")) ? QDir(folder).absolutePath() : QString();
}

QString realDrawingsProblem()
{
    const QString folder = QStringLiteral(TESSARIN_SHARED_TESTDATA "/dwg");
    if (!QFileInfo::exists(folder))
        return {};
    if (!QFile::exists(folder + QStringLiteral("/MANIFEST.tsv")))
        return folder + QStringLiteral(" is there but has no MANIFEST.tsv");
    if (readManifest().isEmpty())
        return folder + QStringLiteral("/MANIFEST.tsv lists no drawings");
    return {};
}

QList<ManifestRow> readManifest()
{
    QList<ManifestRow> rows;
    QFile file(realDrawingsFolder() + QStringLiteral("/MANIFEST.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    const QStringList columns = QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char('\t'));
    while (!file.atEnd()) {
        const QStringList values = QString::fromUtf8(file.readLine()).chopped(1).split(QLatin1Char('\t'));
        if (values.size() < 2)
            continue;
        ManifestRow row;
        for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
            row.fields.insert(columns[i], values[i]);
        rows.append(row);
    }
    return rows;
}
