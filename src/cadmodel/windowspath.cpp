// SPDX-License-Identifier: GPL-3.0-or-later
#include "windowspath.h"

#include "filetable.h"

#include <vector>

namespace autocadmodel {
namespace {

// A path's root ("C:", "\\server\share") and its other parts, with "." and ".." resolved.
struct Parts
{
    std::string root;
    std::vector<std::string> names;
};

Parts partsOf(const std::string &path)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : path + '\\') {
        if (c == '\\' || c == '/') {
            pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    Parts parts;
    size_t next = 0;
    if (path.size() >= 2 && (path[0] == '\\' || path[0] == '/') && (path[1] == '\\' || path[1] == '/')) {
        // Appended piece by piece: GCC 12 warns of an overlap that cannot happen in `"\\" + std::string()`.
        parts.root = "\\\\";
        if (pieces.size() > 2)
            parts.root += pieces[2];
        parts.root += '\\';
        if (pieces.size() > 3)
            parts.root += pieces[3];
        next = 4;
    } else if (!pieces.empty()) {
        parts.root = pieces[0];
        next = 1;
    }
    for (size_t i = next; i < pieces.size(); ++i) {
        if (pieces[i].empty() || pieces[i] == ".")
            continue;
        if (pieces[i] == "..") {
            if (!parts.names.empty())
                parts.names.pop_back();
        } else {
            parts.names.push_back(pieces[i]);
        }
    }
    return parts;
}

std::string joined(const std::string &root, const std::vector<std::string> &names)
{
    std::string path = root;
    for (const std::string &name : names)
        path += "\\" + name;
    return path;
}

} // namespace

std::string relativeWindowsPath(const std::string &folder, const std::string &file)
{
    const Parts from = partsOf(folder);
    const Parts to = partsOf(file);
    if (!sameName(from.root, to.root))
        return joined(to.root, to.names);
    size_t common = 0;
    while (common < from.names.size() && common + 1 < to.names.size() && sameName(from.names[common], to.names[common]))
        ++common;
    std::string path;
    for (size_t i = common; i < from.names.size(); ++i)
        path += "..\\";
    for (size_t i = common; i < to.names.size(); ++i)
        path += to.names[i] + (i + 1 < to.names.size() ? "\\" : "");
    return path;
}

std::string resolvedWindowsPath(const std::string &folder, const std::string &stored)
{
    const std::string full = isWindowsFullPath(stored) ? stored : folder + "\\" + stored;
    const Parts parts = partsOf(full);
    return joined(parts.root, parts.names);
}

} // namespace autocadmodel
