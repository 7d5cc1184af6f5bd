// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The stand-in host, started as a real separate process for one test. Each fixture gives the test
// process and the host a runtime folder of their own, so tests never meet a host they did not start.
// The process is killed, and the test process's runtime folder given back, when the fixture goes.
class HostSimProcess
{
public:
    HostSimProcess();
    ~HostSimProcess();

    enum class Display {
        Offscreen, // its window on Qt's offscreen platform
        None,      // no window and no display at all (--no-window), as on a server
    };
    // Starts tessarin-hostsim with `arguments` (plus --journal) and waits until it listens.
    bool start(const QStringList &arguments = {}, Display display = Display::Offscreen);
    void stop();

    // Every request the host received, in order, without "id"; the hello lines left out.
    QList<QJsonObject> requests() const;
    // The drawing paths the host was handed (users4), in order.
    QStringList handedOver() const;
    // The host's command line, line by line, as the journal recorded it: every line, or those the
    // drafter is shown (CMDECHO 0 hides a routine's command prompts).
    enum class Lines { All, Shown };
    QStringList commandLine(Lines which = Lines::All) const;
    QString journalPath() const { return m_folder.filePath(QStringLiteral("journal.jsonl")); }
    QString runtimeFolder() const { return m_folder.filePath(QStringLiteral("run")); }

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    bool m_hadRuntime = false;
    QByteArray m_previousRuntime;
};
