// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The AutoCAD release the program talks to, read once at start-up from the one-line version file
// beside the program (or fixed by a policy), and the host identifier every connection is made with.

inline constexpr auto kVersionFileName = "AutoCAD.Version";

struct HostVersionRead
{
    enum class Error { None, FileMissing, NotANumber };

    std::optional<double> version;
    Error error = Error::None;
    QString errorText; // for the user; "Can't find AutoCAD Version!" for a missing file
};

// Reads the first line of the version file: a decimal number, blanks around it allowed; the other
// lines do not matter. A missing file, an empty first line or one that is not a number is an error.
HostVersionRead readHostVersionFile(const QString &filePath);
// The release a HostVersion policy fixes (platform/policies.h), which wins over the file; nothing when
// no policy sets one, an error when it is not a positive number.
std::optional<HostVersionRead> hostVersionByPolicy();
// The policy's release, else (on Windows) the one the Windows Installer package keeps in
// HKEY_LOCAL_MACHINE\Software\Tessarin, value HostVersion, else the version file's.
HostVersionRead readHostVersion(const QString &versionFilePath);

// The version in its shortest decimal form: 15, 15.1, 24.3.
QString hostVersionText(double version);

// "AutoCAD.Application." followed by the shortest decimal form of the version.
QString hostIdentifier(double version);
