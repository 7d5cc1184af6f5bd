// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QString>

class QTextStream;

// How far a long piece of work has come (a cache warm, a search through a tree), on one line of the
// error stream rewritten in place: folders and drawings done, the rate and the folder at work. Only
// on a terminal and when not asked to be quiet, so that logs and pipes get the results alone; at most
// ten times a second, so that it never slows the work. The line is cleared when done.
class TerminalProgress
{
public:
    TerminalProgress(QTextStream &err, bool shown);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress &) = delete;
    TerminalProgress &operator=(const TerminalProgress &) = delete;

    void show(int folders, int drawings, const QString &folder);
    // Whether the line is shown at all (a terminal, not quiet).
    bool isShown() const { return m_shown; }
    // Clears the line, for other output to follow (it comes back with the next show).
    void clear();

private:
    QTextStream &m_err;
    bool m_shown;
    QElapsedTimer m_started;
    qint64 m_lastShownMs = -1;
    qsizetype m_lineLength = 0;
};
