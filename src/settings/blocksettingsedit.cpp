// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettingsedit.h"

BlockSettingsEdit BlockSettingsEdit::begin(const QString &drawingPath, CurrentBlockSettings &current)
{
    BlockSettingsEdit edit;
    edit.m_drawing = drawingPath;
    // Stamped before the read: a write in between then shows as a changed stamp, and the comparison
    // of contents at the save decides.
    edit.m_stamp = fileStamp(blockSettingsPath(drawingPath));
    current.load(drawingPath);
    edit.m_asRead = current.value();
    return edit;
}

BlockSettingsEdit::SaveResult BlockSettingsEdit::save(const BlockSettings &edited, bool overwriteOtherSeat)
{
    if (edited == m_asRead)
        return {Outcome::Unchanged, {}};
    // What could never be saved is said before any question about the other seat.
    if (std::optional<QString> refused = blockSettingsRefusal(m_drawing, edited, m_asRead))
        return {Outcome::NotSaved, *refused};
    if (!overwriteOtherSeat && changedElsewhere())
        return {Outcome::ChangedElsewhere, {}};
    if (std::optional<QString> problem = saveEditedBlockSettings(m_drawing, edited, m_asRead))
        return {Outcome::NotSaved, *problem};
    m_asRead = edited;
    m_stamp = fileStamp(blockSettingsPath(m_drawing));
    return {Outcome::Saved, {}};
}

bool BlockSettingsEdit::changedElsewhere() const
{
    if (fileStamp(blockSettingsPath(m_drawing)) == m_stamp)
        return false;
    return loadBlockSettings(m_drawing) != m_asRead;
}
