// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the stand-in host's AutoCAD model keeps of the open drawing: system variables, the layer and
// block tables, and the block references placed. Plain C++ without Qt.
namespace autocadmodel {

struct Point
{
    double x = 0, y = 0, z = 0;
};

// A system variable holds text, a whole number or a real, and keeps that type.
using VariableValue = std::variant<std::string, std::int32_t, double>;

struct SystemVariable
{
    VariableValue value;
    bool readOnly = false;
    std::int32_t minimum = std::numeric_limits<std::int32_t>::min(); // for whole numbers
    std::int32_t maximum = std::numeric_limits<std::int32_t>::max();
};

struct Layer
{
    std::string name;
    int colour = 7; // AutoCAD's colour index, 7 white
};

struct BlockDefinition
{
    std::string name;
    std::string file; // the drawing it came from, empty for a block made in place
    bool xref = false;
};

// A block reference or an attached external reference, as the command line placed it.
struct Insertion
{
    std::int32_t handle = 0;
    std::string block;
    std::string file;
    std::string layer;
    int colour = 7; // its layer's colour
    double scale = 1;
    Point point;
    bool exploded = false;
    bool attached = false; // an external reference
};

class Drawing
{
public:
    explicit Drawing(std::string name = "Drawing1.dwg");

    // Names compare without case, as AutoCAD's do.
    std::map<std::string, SystemVariable> variables; // keys upper case
    std::vector<Layer> layers;
    std::vector<BlockDefinition> blocks;
    std::vector<Insertion> insertions;

    Layer *findLayer(const std::string &name);
    const BlockDefinition *findBlock(const std::string &name) const;
    Insertion *findInsertion(std::int32_t handle);
    std::string currentLayer() const;
    std::int32_t newHandle() { return m_nextHandle++; }
    std::int32_t lastHandle() const { return m_nextHandle - 1; }

private:
    std::int32_t m_nextHandle = 0x2a0;
};

bool sameName(const std::string &a, const std::string &b);

} // namespace autocadmodel
