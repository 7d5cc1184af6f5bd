// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Renaming or moving a drawing together with its block settings file. Any thread.
struct DrawingMove
{
    enum class Outcome {
        Unchanged,         // the new path is the old one apart from letter case
        DestinationExists, // a drawing lies at the new path already: nothing moved
        Moved,
        Failed, // the drawing could not be moved: nothing changed
    };
    Outcome outcome = Outcome::Failed;
    QString errorText;

    // Moves `drawing` to `newPath` without ever replacing a file there. Its side file follows it,
    // replacing a side file that lay at the destination; a drawing without a side file leaves one
    // at the destination in place, which then belongs to the moved drawing.
    static DrawingMove run(const QString &drawing, const QString &newPath);
};
