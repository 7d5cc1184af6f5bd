// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Path arithmetic as AutoCAD does it for the paths of external references, on Windows paths: "\" or
// "/" between parts, letter case aside, "." and ".." taken out. Plain C++.
namespace autocadmodel {

// `file` relative to `folder` ("..\..\Lib\Grid.dwg"), as REFPATHTYPE 1 stores it; the full path
// when the two have no root in common (another drive, another server).
std::string relativeWindowsPath(const std::string &folder, const std::string &file);
// A stored path as AutoCAD finds it first: a relative one taken from `folder`, its "." and ".."
// parts resolved; a full path as it is.
std::string resolvedWindowsPath(const std::string &folder, const std::string &stored);

} // namespace autocadmodel
