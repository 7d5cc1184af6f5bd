// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "insert/insertion.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class HostApplication;
class HostConnector;
class WindowSystem;

// Every action the program takes on the host, on one path: connect anew under the host identifier
// (hostNotRunning, and nothing more, when no host runs), bring the host's window to the front where the
// action asks for it, act, and let go of the host, so a restarted host is reached without a restart.
// What the window does meanwhile (roll up, minimize, restore, show the message) it learns from the
// signals, which are delivered at once and so fall exactly at their step of the sequence.
// The command-line tool acts through one directly; the windows through HostActionRunner, which runs
// one on a thread of its own. The thread that calls waits for the host.
// Of drawings shown a while ago, those still there; those gone are added to `gone`.
QStringList presentDrawings(const QStringList &drawingPaths, QStringList &gone);

class HostActions : public QObject
{
    Q_OBJECT

public:
    // `windows` may be null where there is no host window to bring forward (the command-line tool).
    HostActions(HostConnector &connector, WindowSystem *windows, SettingsReader readSettings, QString hostIdentifier,
                QObject *parent = nullptr);

    const QString &hostIdentifier() const { return m_hostIdentifier; }

    // A double-click's insertion: connect, bring the host forward, hand the drawing over (handingOver once
    // the hand-over has begun); hostProblem when the drafter must hear of the
    // outcome. Nothing when the host does not run, or when the drawing is gone (drawingGone).
    std::optional<InsertResult> insertDrawing(const QString &drawingPath);

    // Opens drawings in the host: connect, roll up, bring the host forward, then each drawing in order,
    // a failure skipped. False when the host does not run.
    bool openDrawings(const QStringList &drawingPaths);

    // The routine's information command: connect (the host's window stays where it is), minimize,
    // send, restore; hostProblem when the routine is not loaded. Nothing when the host does not run.
    std::optional<InfoOutcome> showInformation();

Q_SIGNALS:
    // "Start AutoCAD and try again." is the window's to show.
    void hostNotRunning();
    // An insertion or the information did not happen, or not as it should: the text tells the drafter
    // why and what to do.
    void hostProblem(const QString &text);
    // Something the drafter should know of an insertion that went ahead all the same.
    void hostNotice(const QString &text);
    // The drawing to insert is no longer there (moved, renamed or deleted since it was shown): nothing
    // went to the host, and hostProblem has said so; what shows the folder reads it again.
    void drawingGone(const QString &drawingPath);
    // The drafter is being handed over to the host: the window's roll-up rule applies.
    void handingOver();
    void minimizeRequested();
    void restoreRequested();

private:
    // Of drawings shown a while ago, those still there; each one gone is named (hostProblem,
    // drawingGone), and nothing of it goes to the host.
    QStringList takePresent(const QStringList &drawingPaths);
    std::unique_ptr<HostApplication> connectToHost();
    // Brings the window titled with the host's caption to the front; a failure is skipped silently.
    void activateHostWindow(HostApplication &host);

    HostConnector &m_connector;
    WindowSystem *m_windows;
    SettingsReader m_readSettings;
    QString m_hostIdentifier;
};
