// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <array>
#include <optional>

// What a CAD manager decides for every seat, set centrally rather than on each machine: on Windows
// by Group Policy (the administrative template in packaging/windows/policies/ writes the values under
// HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER\Software\Policies\Tessarin; the machine's wins where both
// hold one), elsewhere in a system-wide file, Tessarin/Policies.ini in the first folder of
// $XDG_CONFIG_DIRS (/etc/xdg), section [Policies]. A policy wins over the seat's own way of setting
// the same thing. Read once a run; any thread.
enum class Policy {
    LibraryFolder, // the folder the window opens first, in place of the one its start names
    HostVersion,   // the AutoCAD release, in place of AutoCAD.Version beside the program
    BlockCommands, // 0: no block's Lisp command runs (the insertion routine reads it in AutoCAD)
    CacheFolder,   // where the description cache and the thumbnails live, in place of the user's cache
};

struct PolicyKey
{
    Policy policy;
    const char *valueName; // the registry value and the file's key
    bool number;           // a REG_DWORD; else text (REG_SZ)
};

// The one table of the policies and their keys: the administrative template holds the same (a test
// reads both).
inline constexpr const char *kPolicyRegistryKey = "Software\\Policies\\Tessarin";
inline constexpr std::array<PolicyKey, 4> kPolicyKeys{{
    {Policy::LibraryFolder, "LibraryFolder", false},
    {Policy::HostVersion, "HostVersion", false},
    {Policy::BlockCommands, "BlockCommands", true},
    {Policy::CacheFolder, "CacheFolder", false},
}};

struct PolicySetting
{
    QString value;  // as text: a number in decimal
    QString source; // "the machine's policy", "the user's policy", "the system's policy file"
};

class Policies
{
public:
    // The policies in force for this run, read at the first call.
    static const Policies &current();
    // Read afresh from the platform's places.
    static Policies read();

    // The policy's setting; nothing where no policy sets it (an empty value sets nothing).
    std::optional<PolicySetting> setting(Policy policy) const;
    std::optional<QString> value(Policy policy) const;

private:
    std::array<std::optional<PolicySetting>, kPolicyKeys.size()> m_settings;
};
