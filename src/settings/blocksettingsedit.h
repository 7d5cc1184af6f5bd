// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/blocksettings.h"
#include "settings/sidefile.h"

class CurrentBlockSettings;

// One drawing's settings as this seat read them for editing, with the side file's stamp at that
// moment, so that saving can tell whether another seat changed the file in between. A shared library
// is edited from several seats at once; it takes no lock files, which drafters may lack the right to
// create and a crashed seat would leave behind. Touches only the drawing's side file; any thread.
class BlockSettingsEdit
{
public:
    BlockSettingsEdit() = default;

    // Reads the drawing's settings through `current` (which creates a missing side file) and starts
    // an edit of them, with the side file `current` found: the edit never looks for it again. Fails,
    // saying why, when the side file is there but cannot be read: no edit is saved over it.
    static Result<BlockSettingsEdit> begin(const QString &drawingPath, CurrentBlockSettings &current,
                                           const SideFileIndex *index = nullptr);

    const QString &drawing() const { return m_drawing; }
    const BlockSettings &asRead() const { return m_asRead; }
    const QString &sideFile() const { return m_read.path(); }

    enum class Outcome {
        Saved,
        Unchanged,        // the edit is what was read: nothing written, so a seat that only looked
                          // never undoes another's change
        ChangedElsewhere, // the side file holds other settings than were read: nothing written
        NotSaved,         // refused or failed; `why` in words for the drafter
    };
    struct SaveResult
    {
        Outcome outcome = Outcome::NotSaved;
        QString why;
        BlockSettings theirs; // ChangedElsewhere: what the side file holds now
    };
    // Saves `edited` over what the side file holds, unless a value it changed could never be saved
    // (the drawing is gone, or the rules refuse it), or another seat changed the side file since it was
    // read and `overwriteOtherSeat` is false. Once saved, `edited` is what was read.
    SaveResult save(const BlockSettings &edited, bool overwriteOtherSeat = false);

    // Whether the side file now holds other settings than were read (a changed stamp alone is not
    // enough: a copy that kept the contents is no change).
    bool changedElsewhere() const;

private:
    bool changed(const SideFile &now) const;

    QString m_drawing;
    SideFile m_read; // the side file as the edit read it: where it is, and its stamp then
    BlockSettings m_asRead;
};
