// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// The program's secondary windows (the password prompt and its dialog, the web catalog dialog and its
// warning) are not modal dialogs of the windowing system: each stands always on top at the top-left
// corner of the window that opened it and disables that window while it is open.

// Opens `window` that way; it deletes itself when it closes, and `opener` is then enabled again in its
// normal window state. A close the window refuses leaves `opener` disabled.
void openOver(QWidget *window, QWidget *opener);

// Keeps `window`, a window of its own beside `owner` (the search window beside the main window), above
// `owner` when a click activates `owner`, as Windows keeps an owned window above its owner; `owner`
// stays active and usable.
void keepAboveOwner(QWidget *window, QWidget *owner);
