// SPDX-License-Identifier: GPL-3.0-or-later
#include "currentblocksettings.h"

#include "platform/files.h"

Result<BlockSettings> CurrentBlockSettings::readOrCreate(const QString &drawingPath, const SideFileIndex *index)
{
    // The record just read for this drawing (the selection's, before a double-click) stands while the
    // side file's stamp says nobody wrote it since: one look instead of a read.
    if (m_drawing == drawingPath && m_sideFile.stamp().isValid() && fileStamp(m_sideFile.path()) == m_sideFile.stamp())
        return m_value;
    m_sideFile = m_drawing == drawingPath ? m_sideFile.reread() : SideFile::read(drawingPath, index);
    m_drawing = drawingPath;
    if (m_sideFile.settings()) {
        m_value = *m_sideFile.settings();
    } else {
        // A side file that cannot be read leaves the defaults current and is never replaced. A folder
        // that cannot be written leaves them current too; the next read tries again. A drawing that is
        // gone (another seat moved it) gets no side file of its own.
        m_value = BlockSettings::defaultsFor(drawingPath);
        if (!m_sideFile.problem().isEmpty())
            return failure(m_sideFile.problem());
        if (files::fileExists(drawingPath) && m_sideFile.write(m_value))
            m_sideFile.takeStamp();
    }
    return m_value;
}
