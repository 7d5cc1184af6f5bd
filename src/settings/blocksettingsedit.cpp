// SPDX-License-Identifier: GPL-3.0-or-later
#include "blocksettingsedit.h"

#include "platform/files.h"
#include "settings/currentblocksettings.h"
#include "settings/settingsrules.h"

namespace {

// Whether an edit could ever be saved; else why not: the drawing is gone, or a value the edit changed
// from `asRead` cannot go into the side file or AutoCAD would refuse it (settingsrules::check). A value
// left as it was read stays, whatever it holds: an edit of the description does not fail on a colour
// another tool wrote.
Result<> checkEdit(const QString &drawingPath, const BlockSettings &edited, const BlockSettings &asRead)
{
    if (!files::fileExists(drawingPath))
        return failure(drawingGoneMessage(drawingPath));
    const auto before = blockSettingsKeyValues(asRead);
    const auto after = blockSettingsKeyValues(edited);
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i].second == before[i].second)
            continue;
        if (Result<> allowed = settingsrules::check(after[i].first, after[i].second); !allowed)
            return allowed;
    }
    return {};
}

} // namespace

Result<BlockSettingsEdit> BlockSettingsEdit::begin(const QString &drawingPath, CurrentBlockSettings &current,
                                                   const SideFileIndex *index)
{
    const Result<BlockSettings> read = current.readOrCreate(drawingPath, index);
    if (!read)
        return failure(read.error());
    BlockSettingsEdit edit;
    edit.m_drawing = drawingPath;
    // The stamp is the read's own, taken from the file it read: a write after it shows as a changed
    // stamp, and the comparison of contents at the save decides.
    edit.m_asRead = *read;
    edit.m_read = current.sideFile();
    return edit;
}

BlockSettingsEdit::SaveResult BlockSettingsEdit::save(const BlockSettings &edited, bool overwriteOtherSeat)
{
    if (edited == m_asRead)
        return {Outcome::Unchanged, {}, {}};
    // What could never be saved is said before any question about the other seat.
    if (const Result<> allowed = checkEdit(m_drawing, edited, m_asRead); !allowed)
        return {Outcome::NotSaved, allowed.error(), {}};
    // One read: what the side file holds now is both what tells of another seat's change and what the
    // edit is written over.
    SideFile now = m_read.reread();
    if (!overwriteOtherSeat && changed(now))
        return {Outcome::ChangedElsewhere, {}, now.settings().value_or(BlockSettings::defaultsFor(m_drawing))};
    if (const Result<> written = now.write(edited); !written) {
        return {Outcome::NotSaved,
                QStringLiteral("The settings of %1 could not be saved in %2: %3")
                    .arg(files::nativePath(m_drawing), files::nativePath(now.path()), written.error()),
                {}};
    }
    now.takeStamp();
    m_read = std::move(now);
    m_asRead = edited;
    return {Outcome::Saved, {}, {}};
}

bool BlockSettingsEdit::changedElsewhere() const
{
    if (fileStamp(m_read.path()) == m_read.stamp())
        return false;
    return changed(m_read.reread());
}

bool BlockSettingsEdit::changed(const SideFile &now) const
{
    // A changed stamp alone is no change: a copy that kept the contents changed nothing.
    return now.stamp() != m_read.stamp() && now.settings() != m_asRead;
}
