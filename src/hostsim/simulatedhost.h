// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cadmodel/messages.h"
#include "host/hostapplication.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <memory>

namespace autocadmodel {
class CadSession;
struct Insertion;
} // namespace autocadmodel

// The stand-in host's drawing-program side: open documents, and a model of AutoCAD's drawing and
// command line (src/cadmodel/) with the AutoLISP routine loaded into it, the one shipped for AutoCAD
// unless another is named. "TessarinIn" runs that routine; what it inserted is read off the command
// line's work. It answers one request at a time and knows nothing of sockets. User-interface thread.
class SimulatedHost : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool noDocument = false;  // start with no drawing open
        QString routinePath;      // the AutoLISP file loaded into the drawing; empty: no routine loaded
        int busyRequests = 0;     // answer this many requests Busy first
        bool picksByUser = false; // a `pause` waits for pickPoint(), as for a drafter, not answered at once
        autocadmodel::Language language = autocadmodel::Language::English;
        int lispsys = 1; // AutoCAD's LISPSYS at start-up: 0 for AutoLISP without Unicode
        // Where AutoCAD loads code from: SECURELOAD (0 anywhere, 1 asks outside TRUSTEDPATHS, 2 refuses)
        // and TRUSTEDPATHS, as the seat's profile keeps them.
        int secureload = 1;
        QString trustedPaths{};
        // The machine policy that Tessarin's installation switch writes: block commands turned off.
        bool blockCommandsOff = false;
        // The drawing is new from the metric template (INSUNITS 4), else from the imperial one (1).
        bool metric = false;
    };

    // What the command line placed: a block, exploded or not, or an external reference.
    struct Insertion
    {
        QString drawingPath;
        QString block;
        QString action; // "insert", "insert exploded", "attach as xref" or "insert by drop"
        QString layer;
        QString colour; // the layer's colour number, or its true colour "R,G,B"
        QString scale;
    };

    explicit SimulatedHost(Options options, QObject *parent = nullptr);
    ~SimulatedHost() override;

    // The reply object for one request (its "id" is copied by the caller).
    QJsonObject handle(const QJsonObject &request);

    QString caption() const;

    // A drawing dropped on the host's window: inserted where it landed, as the CAD program does with a
    // file dropped on it; no variable or command takes part.
    void insertByDrop(const QString &drawingPath);
    // The drafter picks the point a command waits for, types at the command line (a line, ended by
    // Enter), or presses Escape.
    void pickPoint();
    void typeByDrafter(const QString &line);
    void cancelByDrafter();
    bool waitingForPoint() const;
    QString prompt() const;

    const QStringList &documents() const { return m_documents; }
    QList<QPair<QString, HostValue>> userVariables() const;
    HostValue variable(const QString &name) const;
    const QList<Insertion> &insertions() const { return m_insertions; }
    // The command line's last lines, as many as AutoCAD's text window keeps.
    const QStringList &commandLog() const { return m_commandLog; }
    // The model behind it, for tests that lay out a drawing or the files AutoCAD can open.
    autocadmodel::CadSession &session() { return *m_session; }

Q_SIGNALS:
    void changed();
    void dropped(const QString &drawingPath);
    // Each line of the command line's history, and each insertion made, for the journal.
    // `hidden`: AutoCAD would not show it to the drafter (CMDECHO 0).
    void commandLineWritten(const QString &line, bool hidden);
    void insertionMade(const SimulatedHost::Insertion &insertion);

private:
    void recordInsertion(const autocadmodel::Insertion &made);
    void log(const QString &line);

    Options m_options;
    QStringList m_documents; // full paths or names; the last is the active one
    QList<Insertion> m_insertions;
    QStringList m_commandLog;
    // Last, so that it goes first: a routine it cancels as it goes reaches nothing already gone.
    std::unique_ptr<autocadmodel::CadSession> m_session;
};
