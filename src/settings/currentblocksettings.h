// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/blocksettings.h"
#include "settings/sidefile.h"

#include <QString>

// The one program-wide record of the settings last read, with the side file they came from. The
// application owns one; it is used on the user-interface thread.
class CurrentBlockSettings
{
public:
    // Makes the drawing's settings current and gives them back: read from its side file, which is
    // created with the defaults when it is missing, and read again only when it changed since this
    // record read it. A side file that is there but cannot be read leaves the defaults current and
    // fails, saying why; nothing is created then. `index`, a listing of the drawing's folder just made,
    // saves looking for other spellings of the side file.
    Result<BlockSettings> readOrCreate(const QString &drawingPath, const SideFileIndex *index = nullptr);

    const BlockSettings &value() const { return m_value; }
    // Where the settings came from, and its stamp then.
    const SideFile &sideFile() const { return m_sideFile; }

private:
    QString m_drawing;
    BlockSettings m_value;
    SideFile m_sideFile;
};
