// SPDX-License-Identifier: GPL-3.0-or-later
#include "undohistory.h"

namespace autocadmodel {

UndoHistory::Step UndoHistory::stateOf(const std::string &name, const Drawing &drawing)
{
    return {name, drawing.layers, drawing.blocks, drawing.insertions, drawing.drawnObjects, drawing.currentLayer()};
}

void UndoHistory::recordCommand(const std::string &name, const Drawing &drawing)
{
    if (!m_groupOpen)
        m_steps.push_back(stateOf(name, drawing));
}

void UndoHistory::begin(const Drawing &drawing)
{
    m_steps.push_back(stateOf("GROUP", drawing));
    m_groupOpen = true;
}

std::optional<std::string> UndoHistory::undo(Drawing &drawing)
{
    m_groupOpen = false;
    if (m_steps.empty())
        return std::nullopt;
    Step step = std::move(m_steps.back());
    m_steps.pop_back();
    drawing.layers = std::move(step.layers);
    drawing.blocks = std::move(step.blocks);
    drawing.insertions = std::move(step.insertions);
    drawing.drawnObjects = std::move(step.drawnObjects);
    drawing.variables["CLAYER"].value = step.currentLayer;
    return step.name;
}

} // namespace autocadmodel
