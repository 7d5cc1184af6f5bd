// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drawing.h"

#include <optional>
#include <string>
#include <vector>

// What U and UNDO take back: the drawing as it was before each command, or before each group that
// UNDO Begin opened and UNDO End closed (AutoCAD Command Reference: UNDO, U). Each native command is
// a step of its own unless a group is open; a routine's commands are no group unless it opens one,
// the stricter reading of what AutoCAD records for an AutoLISP command. The layers, blocks, objects
// and the current layer are taken back; system variables kept in the registry, and user variables,
// are not. Plain C++; the command line's thread.
namespace autocadmodel {

class UndoHistory
{
public:
    // A command named `name` is about to change `drawing`: a step of its own, or part of the open group.
    void recordCommand(const std::string &name, const Drawing &drawing);
    // UNDO Begin: a group that takes in every command until End. Begin in an open group ends that
    // group and begins another.
    void begin(const Drawing &drawing);
    void end() { m_groupOpen = false; }
    bool groupOpen() const { return m_groupOpen; }
    // Takes the last step back; its name ("GROUP" for a group), or nothing when there is none left.
    std::optional<std::string> undo(Drawing &drawing);

private:
    struct Step
    {
        std::string name;
        std::vector<Layer> layers;
        std::vector<BlockDefinition> blocks;
        std::vector<Insertion> insertions;
        std::vector<DrawnObject> drawnObjects;
        std::string currentLayer;
    };
    static Step stateOf(const std::string &name, const Drawing &drawing);

    std::vector<Step> m_steps;
    bool m_groupOpen = false;
};

} // namespace autocadmodel
