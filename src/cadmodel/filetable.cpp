// SPDX-License-Identifier: GPL-3.0-or-later
#include "filetable.h"

#include "autolisp/names.h"

#include <filesystem>
#include <system_error>

namespace autocadmodel {

using autolisp::upperCase;

bool isWindowsFullPath(const std::string &path)
{
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    const bool drive = path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':'
        && separator(path[2]);
    const bool unc = path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
    return drive || unc;
}

std::string FileTable::key(const std::string &path)
{
    if (!isWindowsFullPath(path))
        return path;
    std::string windows = upperCase(path);
    for (char &c : windows) {
        if (c == '/')
            c = '\\';
    }
    return windows;
}

void FileTable::add(const std::string &path, DrawingContent content)
{
    m_files[key(path)] = std::move(content);
}

void FileTable::remove(const std::string &path)
{
    m_files.erase(key(path));
}

std::optional<DrawingContent> FileTable::find(const std::string &path) const
{
    if (const auto entered = m_files.find(key(path)); entered != m_files.end())
        return entered->second;
    if (!m_usesDisk || path.empty())
        return std::nullopt;
    std::error_code error;
    // UTF-8 whatever the system's code page, as the model's text is.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    if (file.is_absolute() && std::filesystem::is_regular_file(file, error))
        return DrawingContent{};
    return std::nullopt;
}

} // namespace autocadmodel
