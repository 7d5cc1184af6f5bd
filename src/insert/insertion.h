// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "settings/blocksettings.h"

#include <QString>

#include <functional>

class HostApplication;

// Gives a drawing's block settings as the insertion hands them over: its side file read, or made with
// the defaults when missing; a failure says why they cannot be read.
using SettingsReader = std::function<Result<BlockSettings>(const QString &drawingPath)>;

// Hands one drawing and its block settings to the active drawing of a connected host, and the
// information command. The window's part (roll-up, minimize and restore) comes in as callbacks, so
// the command-line tool runs the same sequence without a window. User-interface thread.

enum class InsertOutcome {
    Confirmed,          // the routine set the done marker; users5 was cleared
    AwaitingPoint,      // the routine runs and waits for the drafter to pick the insertion point
    StillWaiting,       // nothing sent: the last insertion's routine still waits for the drafter
    PathNotReadable,    // nothing sent: AutoLISP without Unicode cannot read the path (`detail`)
    SettingsUnreadable, // nothing sent: the side file is there but cannot be read (`detail` says why)
    Cancelled,          // the drafter pressed Escape while the routine waited; `detail`: what stays changed
    RoutineNotLoaded,   // users5 still holds the start marker: the drawing does not know TessarinIn
    RoutineFailed,      // the routine met an error: `detail` holds AutoCAD's message
    NotConfirmed,       // users5 holds something else: another tool changed it
    NoDocument,         // the start marker could not be set: no drawing is open (or only the Start tab)
    HostBusy,           // AutoCAD turned the calls away past our patience: a dialog box is open
    HostGone,           // AutoCAD stopped answering in the middle
};

struct InsertResult
{
    InsertOutcome outcome = InsertOutcome::NotConfirmed;
    QString detail;
    // The last insertion's "running" was left behind by a routine that no longer runs (AutoCAD lists
    // no TessarinIn among its commands): it was cleared, and this insertion went ahead.
    bool staleRunCleared = false;
};

// Reads the drawing's settings (creating its side file when missing), marks the hand-over, toggles
// the roll-up, then sends the redraw, the seven variables (the path in the platform's own form) and the
// insert command, each failure skipped.
//
// Before anything is sent it asks two things of the host. Whether the last insertion's routine still
// waits for its point: AutoCAD's documentation does not say that the escapes of the hand-over end a
// routine's wait, and where they do not, everything sent would answer that wait. A "running" that no
// routine answers for any more (TessarinIn is not among AutoCAD's commands under way, CMDNAMES) is
// left over from a routine that stopped without answering: it is cleared, and the insertion goes on. And, for a path
// outside the ANSI code page, whether AutoLISP runs with Unicode (LISPSYS 1, AutoCAD 2021 and later):
// without it the path is handed over in its short form, or not at all.
// The three switches go over as reals (0.0 or 1.0), the type AutoCAD keeps USERR1-USERR3 in.
// `handingOver` is called as the drawing goes to the host, once its start marker is set: the window
// turns its roll-up over then.
InsertResult handOverDrawing(const QString &drawingPath, HostApplication &host, const SettingsReader &readSettings,
                             const std::function<void()> &handingOver = {});

// What the drafter is told about an insertion's outcome, in plain words; empty when all went well.
QString insertionProblem(const InsertResult &result, const QString &drawingPath);
// What the drafter is told beside an insertion that went ahead: a stale "running" cleared first;
// empty when there is nothing to tell.
QString insertionNotice(const InsertResult &result);

enum class InfoOutcome {
    Answered,         // the routine showed its information and set the done marker
    RoutineNotLoaded, // users5 still holds the start marker: the drawing does not know tessarininfo
    NotAnswered,      // users5 holds something else: another tool changed it
    NotSent,          // the host took neither the marker nor the command (no drawing open, busy, gone)
};

// Sends the information command between the two callbacks, marked as a hand-over is, so that the
// answer tells whether the routine is loaded.
InfoOutcome sendInfoCommand(HostApplication &host, const std::function<void()> &minimize = {},
                            const std::function<void()> &restore = {});

// What the drafter is told when the routine is not loaded in the active drawing.
QString routineNotLoadedProblem();
