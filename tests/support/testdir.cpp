// SPDX-License-Identifier: GPL-3.0-or-later
#include "testdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Builds and inspects a test's file tree: make() sends its file entries through write(), which
// creates missing parent folders, and relative names are resolved by path().
TestDir::TestDir()
    : m_dir(QDir::tempPath() + QStringLiteral("/tessarin-test-XXXXXX"))
{ }

QString TestDir::write(const QString &relative, const QByteArray &content) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    // Truncating lets a test write the same name twice and find only the new content.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
    return full;
}

void TestDir::make(const QStringList &entries) const
{
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            QDir().mkpath(path(entry));
        else
            write(entry);
    }
}

QByteArray TestDir::read(const QString &relative) const
{
    QFile file(path(relative));
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList TestDir::entries(const QString &relative) const
{
    return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
