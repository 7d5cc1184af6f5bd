// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "insert/hostactions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class CurrentBlockSettings;
class HostConnector;
class QThread;
class WindowSystem;

// The windows' path to the host: each action runs as HostActions runs it, on a thread of its own, so
// the window's thread never waits for the host and is never re-entered while it does. One action at a
// time: busy from the request to the outcome, and a request meanwhile is told (hostProblem), never
// queued behind the first nor run inside it.
//
// An action's steps that belong to the window (reading the drawing's settings from the program's
// one record, bringing the host's window forward, the roll-up, minimize and restore) run on the
// window's thread at their place in the sequence, while the host thread waits for them. What the
// drafter is told comes after the action, once the runner is no longer busy; a drawing gone since it
// was shown is told at once and never reaches the host thread. User-interface thread.
class HostActionRunner : public QObject
{
    Q_OBJECT

public:
    // Made on the host thread as it starts and dropped as it ends: what the platform needs there for
    // its host calls (on Windows, a COM apartment with the pending-call filter).
    using ThreadScope = std::function<std::shared_ptr<void>()>;

    HostActionRunner(HostConnector &connector, WindowSystem *windows, CurrentBlockSettings &settings,
                     QString hostIdentifier, ThreadScope threadScope = {}, QObject *parent = nullptr);
    // An action under way ends with the host call it is in (every call is bounded by the connector's
    // own time-out); no step of it runs on the window's thread any more.
    ~HostActionRunner() override;

    const QString &hostIdentifier() const { return m_hostIdentifier; }
    bool isBusy() const { return m_busy; }

    // As HostActions' own, without waiting: the outcome comes as the signals.
    void insertDrawing(const QString &drawingPath);
    void openDrawings(const QStringList &drawingPaths);
    void showInformation();

    // What a request is told while an action runs.
    static QString stillBusyMessage();

Q_SIGNALS:
    // An action began (true) or its outcome has been told (false).
    void busyChanged(bool busy);
    void hostNotRunning();
    void hostProblem(const QString &text);
    void hostNotice(const QString &text);
    void drawingGone(const QString &drawingPath);
    void handingOver();
    void minimizeRequested();
    void restoreRequested();

private:
    // One thing the drafter is told, kept until the action is over.
    struct Told
    {
        enum class Kind { NotRunning, Problem, Notice, Gone } kind;
        QString text;
    };
    class WindowThreadWindows;

    QStringList takePresent(const QStringList &drawingPaths);
    // Runs `action` on the host thread; false, and told, while another runs.
    bool start(std::function<void(HostActions &)> action);
    void finish(const QList<Told> &told);
    // Runs `step` on the window's thread and waits for it there; false when the runner is ending.
    bool runOnWindowThread(const std::function<void()> &step);
    void setBusy(bool busy);

    QString m_hostIdentifier;
    CurrentBlockSettings &m_settings;
    WindowSystem *m_windows;
    std::unique_ptr<WindowThreadWindows> m_windowsFromHostThread;
    std::unique_ptr<QThread> m_thread;
    // Lives on the host thread, and m_told is the host thread's while an action runs.
    std::unique_ptr<HostActions> m_actions;
    QList<Told> m_told;
    bool m_busy = false;
    std::atomic_bool m_ending = false;
};
