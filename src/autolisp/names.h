// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Names as AutoCAD handles them: compared in upper case (ASCII letters; AutoCAD's own names are
// ASCII), and paths taken apart with either slash into the file name and the base name (the file name
// without its last extension, also the name of a block made from a drawing).
namespace autolisp {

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

// A symbol table name (a block's, a layer's) as AutoCAD takes one with EXTNAMES 1 (AutoLISP
// Reference: snvalid): not empty, at most 255 characters, no control character and none of
// < > / \ " : ; ? * | , = and the backquote; the vertical bar only inside the name when `pipeAllowed`
// (an external reference's dependent names).
inline bool validSymbolName(const std::string &name, bool pipeAllowed = false)
{
    if (name.empty() || name.size() > 255)
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7f)
            return false;
        if (c == '|' && (!pipeAllowed || i == 0 || i + 1 == name.size()))
            return false;
        if (std::string_view("<>/\\\":;?*,=`").find(char(c)) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace autolisp
