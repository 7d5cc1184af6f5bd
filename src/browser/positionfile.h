// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The main window's last position, kept between runs in TessarinPosition.ini in the user's own
// temporary folder (Windows' %TEMP%, the private runtime folder elsewhere: never a folder others may
// write to): section "Display", keys "X" and "Y", in twips (1/1440 inch) as single-precision numbers.
// Pure functions over the file.

struct WindowPositionTwips
{
    float x = 0;
    float y = 0;
};

// <private runtime folder>/TessarinPosition.ini; empty when the user has no such folder, and then the
// position is not kept.
QString positionFilePath();

// A missing value, or one that is not a number, reads as 0.
WindowPositionTwips readWindowPosition(const QString &filePath);

// Returns false when the file cannot be written; the caller goes on regardless.
bool writeWindowPosition(const QString &filePath, WindowPositionTwips position);

// A single-precision number in its shortest decimal form: 1440, 3015.5.
QString singleToText(float value);
