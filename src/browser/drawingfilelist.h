// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/sidefile.h"

#include <QString>
#include <QStringList>

struct FolderListing;

// The drawings of the current folder. Names without folder of the files whose names match
// "*.DWG" regardless of case, hidden files left out, in ascending order of name (letter case aside,
// as the Windows file list sorts). Reading the folder is the only file-system work; any thread, one
// object per user. Which of them is selected is the page model's to say.
class DrawingFileList
{
public:
    // Reads `folder` into the list.
    void setPath(const QString &folder);
    // Takes the drawings of a listing of `folder` just made.
    void setListing(const QString &folder, const FolderListing &listing);
    // Takes the drawings `folder` held when it was last listed (librarycache/listingmemory.h), in
    // this list's order, until a listing of now comes. Its side files are not known meanwhile.
    void setRemembered(const QString &folder, const QStringList &drawings);
    // Reads the same folder again.
    void refresh() { setPath(m_path); }

    const QString &path() const { return m_path; }
    qsizetype count() const { return m_names.size(); }
    const QString &name(qsizetype index) const { return m_names[index]; }
    const QStringList &names() const { return m_names; }
    // The full path of the drawing at `index`: the folder, one separator unless it ends in one, the name.
    QString fullPath(qsizetype index) const;
    // The side files of the same listing; an index of no folder for remembered drawings, which
    // SideFile::read does not take, so a side file is never looked for in a listing of the past.
    const SideFileIndex &sideFiles() const { return m_sideFiles; }
    // Whether the drawings are remembered ones, not yet a listing's.
    bool isRemembered() const { return m_remembered; }

private:
    QString m_path;
    QStringList m_names;
    SideFileIndex m_sideFiles;
    bool m_remembered = false;
};
