// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing.h"

#include <map>
#include <optional>
#include <string>

// The drawing files the model's AutoCAD can open. A test enters drawings under any path, Windows
// paths among them ("C:\Blocks\Door.dwg", "\\server\blocks\Door.dwg"), with what inserting them
// brings; and, unless told otherwise, a path that is absolute on this machine is a file when a regular
// file is there. Nothing else is found: a relative name is not looked up on a search path. Windows
// paths compare without case and with either slash, as Windows' file names do. Plain C++ without Qt.
namespace autocadmodel {

class FileTable
{
public:
    void add(const std::string &path, DrawingContent content = {});
    void remove(const std::string &path);
    // Whether this machine's own files count (the stand-in host beside the real program: yes).
    void setUsesDisk(bool usesDisk) { m_usesDisk = usesDisk; }

    // The drawing at `path`, when there is one.
    std::optional<DrawingContent> find(const std::string &path) const;
    // Whether two paths name the same file, as this table compares them.
    static bool sameFile(const std::string &a, const std::string &b) { return key(a) == key(b); }

private:
    static std::string key(const std::string &path);

    std::map<std::string, DrawingContent> m_files;
    bool m_usesDisk = true;
};

// Whether `path` is written as Windows writes a full path: a drive letter and a separator, or a UNC
// path.
bool isWindowsFullPath(const std::string &path);

} // namespace autocadmodel
