#pragma once

#include <QString>

#include <functional>

class CurrentBlockSettings;
class HostApplication;

// Hands one drawing and its block settings to the active drawing of a connected host, and the
// information command. The window's part (roll-up, minimize and restore) comes in as callbacks, so
// the command-line tool runs the same sequence without a window. User-interface thread.

enum class InsertOutcome {
    Confirmed,    // the routine set the done marker; users5 was cleared
    NotConfirmed, // everything was sent; users5 holds what the routine left
    EndedEarly,   // the start marker could not be set (no drawing open): nothing else was sent
};

// Reads the drawing's settings (creating its side file when missing), marks the hand-over, toggles
// the roll-up, then sends the redraw, the seven variables (the path in the platform's own form) and the
// insert command, each failure skipped.
InsertOutcome Insert(const QString &drawingPath, HostApplication &host, CurrentBlockSettings &settings,
                     const std::function<void()> &RollupForm = {});

// Sends the information command between the two callbacks; false when the command failed.
bool sendInfoCommand(HostApplication &host, const std::function<void()> &minimize = {},
                     const std::function<void()> &restore = {});
