// SPDX-License-Identifier: GPL-3.0-or-later
#include "terminalprogress.h"

#include "clicommand.h"
#include "terminaltext.h"

#include "platform/files.h"

#include <QTextStream>

#include <algorithm>

namespace {
constexpr qint64 kIntervalMs = 100;
constexpr qsizetype kWidth = 79; // a console's width, less the cursor's column
} // namespace

TerminalProgress::TerminalProgress(QTextStream &err, bool shown)
    : m_err(err)
    , m_shown(shown)
{
    m_started.start();
}

TerminalProgress::~TerminalProgress()
{
    clear();
}

void TerminalProgress::show(int folders, int drawings, const QString &folder)
{
    if (!m_shown)
        return;
    const qint64 now = m_started.elapsed();
    if (m_lastShownMs >= 0 && now - m_lastShownMs < kIntervalMs)
        return;
    m_lastShownMs = now;
    const qint64 rate = now > 0 ? drawings * 1000LL / now : 0;
    const QString counts = counted(folders, u"folder", u"folders") + QStringLiteral(", ")
        + counted(drawings, u"drawing", u"drawings") + QStringLiteral(", %1/s: ").arg(rate);
    QString where = escapedForTerminal(files::nativePath(folder));
    const qsizetype room = std::max<qsizetype>(kWidth - counts.size(), 4);
    if (where.size() > room)
        where = QStringLiteral("...") + where.right(room - 3); // the folder's own name is at the end
    const QString line = counts + where;
    // "\r" and spaces rather than an erase sequence: every console takes them.
    m_err << '\r' << line << QString(std::max<qsizetype>(m_lineLength - line.size(), 0), u' ');
    m_err.flush();
    m_lineLength = line.size();
}

void TerminalProgress::clear()
{
    if (!m_shown || m_lineLength == 0)
        return;
    m_err << '\r' << QString(m_lineLength, u' ') << '\r';
    m_err.flush();
    m_lineLength = 0;
}
