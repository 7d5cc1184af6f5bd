// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettingsedit.h"

BlockSettingsEdit BlockSettingsEdit::begin(const QString &drawingPath, CurrentBlockSettings &current)
{
    BlockSettingsEdit edit;
    edit.m_drawing = drawingPath;
    // The stamp is the read's own, taken from the file it read: a write after it shows as a changed
    // stamp, and the comparison of contents at the save decides.
    edit.m_asRead = current.readOrCreate(drawingPath);
    edit.m_sideFile = current.stored().sideFile;
    edit.m_stamp = current.stored().stamp;
    return edit;
}

BlockSettingsEdit::SaveResult BlockSettingsEdit::save(const BlockSettings &edited, bool overwriteOtherSeat)
{
    if (edited == m_asRead)
        return {Outcome::Unchanged, {}};
    // What could never be saved is said before any question about the other seat.
    if (std::optional<QString> refused = blockSettingsRefusal(m_drawing, edited, m_asRead))
        return {Outcome::NotSaved, *refused};
    // One read: what the side file holds now is both what tells of another seat's change and what the
    // edit is written over.
    StoredBlockSettings now = rereadStoredBlockSettings(m_drawing, m_sideFile);
    if (!overwriteOtherSeat && changed(now))
        return {Outcome::ChangedElsewhere, {}};
    if (std::optional<QString> problem = saveEditedBlockSettings(m_drawing, now, edited))
        return {Outcome::NotSaved, *problem};
    m_asRead = edited;
    m_sideFile = now.sideFile;
    m_stamp = fileStamp(m_sideFile);
    return {Outcome::Saved, {}};
}

bool BlockSettingsEdit::changedElsewhere() const
{
    if (fileStamp(m_sideFile) == m_stamp)
        return false;
    return changed(rereadStoredBlockSettings(m_drawing, m_sideFile));
}

bool BlockSettingsEdit::changed(const StoredBlockSettings &now) const
{
    // A changed stamp alone is no change: a copy that kept the contents changed nothing.
    return now.stamp != m_stamp && now.settings != m_asRead;
}
