// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder for one test, removed with it. Files are made from relative paths; folders on
// the way are created.
class TestDir
{
public:
    TestDir();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Writes `content` to `relative` and returns the full path.
    QString write(const QString &relative, const QByteArray &content = {}) const;
    // Makes an empty file for each entry; an entry ending in "/" makes a folder.
    void make(const QStringList &entries) const;
    QByteArray read(const QString &relative) const;
    // The names in the folder (relative), hidden ones included, sorted.
    QStringList entries(const QString &relative = {}) const;

private:
    QTemporaryDir m_dir;
};
