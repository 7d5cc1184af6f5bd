#pragma once

#include "host/hostapplication.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

// The stand-in host's drawing-program side: open documents, user variables in memory, and the
// routine that carries out the insertion protocol ("TessarinIn", "tessarininfo"), deciding as the
// routine shipped for AutoCAD (src/host/autocad/tessarin.lsp) does and recording what it would draw.
// It answers one request at a time and knows nothing of sockets. User-interface thread.
class SimulatedHost : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        bool noDocument = false; // start with no drawing open
        bool noRoutine = false;  // the insertion routine is not loaded: its commands are unknown
        int busyRequests = 0;    // answer this many requests Busy first
    };

    // What the routine did with one drawing handed over.
    struct Insertion
    {
        QString drawingPath;
        QString action; // "insert", "insert exploded", "attach as xref", "run command" or "insert by drop"
        QString command;
        QString layer;  // made current for the insertion; empty: the current layer
        QString colour; // the layer's colour number, empty when the entry names none
        QString scale;  // "DIMSCALE" with Use Dimscale, else "1"
    };

    explicit SimulatedHost(Options options, QObject *parent = nullptr);

    // The reply object for one request (its "id" is copied by the caller).
    QJsonObject handle(const QJsonObject &request);

    QString caption() const;

    // A drawing dropped on the host's window: inserted where it landed, as the CAD program does with a
    // file dropped on it; no variable or command takes part.
    void insertByDrop(const QString &drawingPath);
    const QStringList &documents() const { return m_documents; }
    const QMap<QString, HostValue> &variables() const { return m_variables; }
    const QList<Insertion> &insertions() const { return m_insertions; }
    const QStringList &commandLog() const { return m_commandLog; }

Q_SIGNALS:
    void changed();
    void dropped(const QString &drawingPath);

private:
    QJsonObject sendCommand(const QString &text);
    void runInsertRoutine();

    Options m_options;
    QStringList m_documents;              // full paths or names; the last is the active one
    QMap<QString, HostValue> m_variables; // lower-case name -> value
    QList<Insertion> m_insertions;
    QStringList m_commandLog;
};
