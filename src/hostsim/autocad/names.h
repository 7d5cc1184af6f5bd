// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Names as AutoCAD handles them: compared in upper case (ASCII letters; AutoCAD's own names are
// ASCII), and paths taken apart with either slash into the file name and the base name (the file name
// without its last extension, also the name of a block made from a drawing).
namespace autocadmodel {

inline std::string upperCase(std::string text)
{
    for (char &c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

inline std::string fileNameOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

inline std::string baseNameOf(const std::string &path)
{
    const std::string name = fileNameOf(path);
    return name.substr(0, name.find_last_of('.'));
}

} // namespace autocadmodel
