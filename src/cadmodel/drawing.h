// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// What the stand-in host's AutoCAD model keeps of the open drawing: system variables, the layer and
// block tables, the block references placed and the drafter's own objects. Plain C++ without Qt.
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
    bool frozen = false;
    bool locked = false;
    bool off = false; // a layer turned off keeps its colour, shown negative in its table record
    std::int32_t handle = 0;
    std::int32_t trueColour = -1; // 0xRRGGBB when a true colour was given (DXF group 420), else -1
};

// An attribute definition of a block: the tag, the prompt AutoCAD asks with, and the default value.
struct AttributeDefinition
{
    std::string tag;
    std::string prompt;
    std::string defaultValue;
};

// What a drawing file brings when it is inserted as a block: the model's stand-in for its content.
struct DrawingContent
{
    bool uniformScale = false; // the block's "Scale uniformly": one scale factor is asked
    std::vector<AttributeDefinition> attributes;
    std::int32_t insunits = 0; // the drawing's INSUNITS, 0 unitless
};

struct BlockDefinition
{
    std::string name;
    std::string file; // the drawing it came from; for an external reference, its path (group 1)
    bool xref = false;
    DrawingContent content;
};

// A block reference or an attached external reference, as the command line placed it.
struct Insertion
{
    std::int32_t handle = 0;
    std::string block;
    std::string file;
    std::string layer;
    int colour = 7;               // its layer's colour
    std::int32_t trueColour = -1; // its layer's true colour, -1 for none
    double scale = 1;             // X, with the units' conversion
    double yScale = 1;
    double rotation = 0; // degrees
    Point point;
    std::map<std::string, std::string> attributes; // tag to value
    bool exploded = false;
    bool attached = false; // an external reference
};

// An object the drafter drew (a line, a circle): there, selectable, never ours to change.
struct DrawnObject
{
    std::int32_t handle = 0;
    std::string type; // its DXF name, "LINE"
    std::string layer;
    bool erased = false;
};

// The system variables AutoCAD keeps in the registry ("Saved in: Registry" on their reference pages):
// one value for every open drawing, kept when AutoCAD starts again. Keys upper case.
using Profile = std::map<std::string, SystemVariable>;
std::shared_ptr<Profile> makeProfile();

class Drawing
{
public:
    // A drawing of a session whose registry variables are `profile`, shared with its other drawings.
    explicit Drawing(std::string name = "Drawing1.dwg", std::shared_ptr<Profile> sharedProfile = makeProfile());

    // Names compare without case, as AutoCAD's do.
    std::map<std::string, SystemVariable> variables; // the drawing's own; keys upper case
    std::shared_ptr<Profile> profile;
    // A variable of the drawing's own or of the profile; null for one AutoCAD does not know.
    SystemVariable *findVariable(const std::string &name);
    const SystemVariable *findVariable(const std::string &name) const;
    std::vector<Layer> layers;
    std::vector<BlockDefinition> blocks;
    std::vector<Insertion> insertions;
    std::vector<DrawnObject> drawnObjects;

    Layer &addLayer(const std::string &name, int colour = 7);
    Layer *findLayer(const std::string &name);
    Layer *findLayer(std::int32_t handle);
    const BlockDefinition *findBlock(const std::string &name) const;
    Insertion *findInsertion(std::int32_t handle);
    DrawnObject *findDrawnObject(std::int32_t handle);
    // A line on the current layer, as the drafter draws one; its handle.
    std::int32_t drawLine();
    // The entity (entlast) made last and still there: a block reference, or a drawn object.
    std::optional<std::int32_t> lastEntity() const;
    std::string currentLayer() const;
    std::string text(const std::string &variable) const;
    std::int32_t integer(const std::string &variable) const;
    double real(const std::string &variable) const;
    std::int32_t newHandle() { return m_nextHandle++; }

private:
    std::int32_t m_nextHandle = 0x2a0;
};

bool sameName(const std::string &a, const std::string &b);

} // namespace autocadmodel
