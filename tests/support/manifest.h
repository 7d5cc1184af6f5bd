// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>

// The real drawings in ../shared/testdata/dwg and the manifest that describes each one. Tests skip,
// with a message, when the folder is not there.
struct ManifestRow
{
    QHash<QString, QString> fields; // column name -> value

    QString value(const QString &column) const { return fields.value(column); }
    int number(const QString &column) const { return fields.value(column).toInt(); }
};

// The folder of real drawings, or empty when absent (or unusable: see below).
QString realDrawingsFolder();
// Why a folder of real drawings that is there cannot be used (no manifest, or one that lists
// nothing), which is a failure rather than a reason to skip; empty when it can, or when it is absent.
QString realDrawingsProblem();
QList<ManifestRow> readManifest();
