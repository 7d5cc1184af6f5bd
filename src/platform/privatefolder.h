// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Folders of the user's own, for what no one else on the machine may read, replace or plant: the
// host's sockets and the window's position.

// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path to a folder that belongs to
// this user and is closed to everyone else; else "runtime" in the user's cache folder, made so. On
// Windows the user's temporary folder, which is private already. Empty when there is none.
QString privateRuntimeFolder();

// Creates `folder` (for its owner alone) when it is missing, and says whether it is now a real folder
// (not a link) of this user's that no one else may enter. One that someone else made is never used.
bool ensurePrivateFolder(const QString &folder);
