// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "autolisp/names.h"
#include "autolisp/wildcard.h"
#include "filetable.h"
#include "windowspath.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace autocadmodel {

using autolisp::baseNameOf;
using autolisp::fileNameOf;
using autolisp::upperCase;
using autolisp::validSymbolName;
using autolisp::wildcardMatch;
namespace {

// A colour as -LAYER takes it: a number from 1 to 255 or one of the seven named colours.
std::optional<int> colourFrom(const Input &input)
{
    if (input.kind != Input::Kind::Text)
        return std::nullopt;
    static const char *const names[] = {"RED", "YELLOW", "GREEN", "CYAN", "BLUE", "MAGENTA", "WHITE"};
    const std::string typed = upperCase(input.text);
    for (int i = 0; i < 7; ++i) {
        if (typed == names[i])
            return i + 1;
    }
    const std::optional<double> number = numberFromText(input.text);
    if (number && *number >= 1 && *number <= 255 && *number == std::floor(*number))
        return int(*number);
    return std::nullopt;
}

// A true colour as -LAYER's Truecolor option takes it: "R,G,B", each from 0 to 255.
std::optional<std::int32_t> trueColourFrom(const Input &input)
{
    if (input.kind != Input::Kind::Text)
        return std::nullopt;
    std::int32_t rgb = 0;
    int channels = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = input.text.find(',', start);
        const std::optional<double> channel = numberFromText(input.text.substr(start, comma - start));
        if (!channel || *channel < 0 || *channel > 255 || *channel != std::floor(*channel))
            return std::nullopt;
        rgb = rgb << 8 | std::int32_t(*channel);
        ++channels;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return channels == 3 ? std::optional(rgb) : std::nullopt;
}

std::string trueColourText(std::int32_t rgb)
{
    return std::to_string(rgb >> 16 & 0xff) + "," + std::to_string(rgb >> 8 & 0xff) + "," + std::to_string(rgb & 0xff);
}

std::string colourName(int colour)
{
    static const char *const names[] = {"red", "yellow", "green", "cyan", "blue", "magenta", "white"};
    return colour >= 1 && colour <= 7 ? std::to_string(colour) + " (" + names[colour - 1] + ")"
                                      : std::to_string(colour);
}

// What matching one name list against the drawing's layers may cost: far more than a drafter's list
// of names against a few hundred layers takes; a routine's megabyte of stars and classes takes no more.
constexpr long long kNameListMatchSteps = 20'000'000;

// The layers a name list names: comma-separated names, each a wildcard pattern (-LAYER reads its
// name lists so: "~TEMP" is every layer but TEMP, "A.1" matches "A-1" too), letter case aside. A list
// whose matching outruns its budget names no more layers from there on. The turns of the match are
// the command line's work, which a routine's command is charged.
std::vector<Layer *> layersNamed(CommandLine &commandLine, Drawing &drawing, const std::string &nameList)
{
    std::vector<Layer *> named;
    const std::string patterns = upperCase(nameList);
    long long budget = kNameListMatchSteps;
    for (Layer &layer : drawing.layers) {
        if (wildcardMatch(upperCase(layer.name), patterns, budget))
            named.push_back(&layer);
        if (budget < 0)
            break;
    }
    commandLine.addWork(kNameListMatchSteps - std::max(budget, 0LL));
    return named;
}

// INSUNITS in millimetres, for the units' conversion of an inserted drawing; 0 when not a length.
double millimetresPerUnit(std::int32_t units)
{
    switch (units) {
    case 1:
        return 25.4; // inches
    case 2:
        return 304.8; // feet
    case 4:
        return 1; // millimetres
    case 5:
        return 10; // centimetres
    case 6:
        return 1000; // metres
    default:
        return 0;
    }
}

const char *unitsName(std::int32_t units)
{
    switch (units) {
    case 1:
        return "Inches";
    case 2:
        return "Feet";
    case 4:
        return "Millimeters";
    case 5:
        return "Centimeters";
    case 6:
        return "Meters";
    default:
        return "Unitless";
    }
}

// -LAYER: an option prompt that repeats until Enter. Make, Set and the name-list options as AutoCAD
// asks for them; a name list is read with wildcards.
class LayerCommand : public NativeCommand
{
public:
    explicit LayerCommand(CommandLine &commandLine)
        : NativeCommand(commandLine)
    {
        commandLine.say("Current layer:  \"" + commandLine.drawing().currentLayer() + "\"");
    }

    std::string prompt() const override
    {
        switch (m_state) {
        case State::Option:
            return "Enter an option "
                   "[?/Make/Set/New/Rename/ON/OFF/Color/Ltype/LWeight/TRansparency/MATerial/Plot/Freeze/Thaw/"
                   "LOck/Unlock/stAte/Description/rEconcile]:";
        case State::MakeName:
            return "Enter name for new layer (becomes the current layer) <" + m_commandLine.drawing().currentLayer()
                + ">:";
        case State::SetName:
            return "Enter layer name to make current or <select object>:";
        case State::Colour:
            return "New color [Truecolor/COlorbook] :";
        case State::TrueColour:
            return "Red, Green, Blue:";
        case State::ColourLayers:
            return "Enter name list of layer(s) for color "
                + (m_trueColour >= 0 ? trueColourText(m_trueColour) : colourName(m_colour)) + " <"
                + m_commandLine.drawing().currentLayer() + ">:";
        case State::NameList:
            return "Enter name list of layer(s) to " + m_listAction + ":";
        }
        return {};
    }

    Step take(const Input &input) override
    {
        Drawing &drawing = m_commandLine.drawing();
        switch (m_state) {
        case State::Option:
            return takeOption(input);
        case State::MakeName: {
            const std::string name = input.kind == Input::Kind::Enter ? drawing.currentLayer() : input.text;
            if (input.kind != Input::Kind::Enter && !validSymbolName(name))
                return refuse("Invalid layer name.");
            Layer *layer = drawing.findLayer(name);
            if (layer && layer->frozen) {
                // Stricter reading: the documentation says no frozen layer can be current.
                m_commandLine.say("Cannot set current layer to a frozen layer.");
            } else {
                if (!layer)
                    layer = &drawing.addLayer(name, 7);
                drawing.variables["CLAYER"].value = layer->name;
            }
            m_state = State::Option;
            return Step::More;
        }
        case State::SetName:
            if (input.kind != Input::Kind::Enter) {
                if (const Layer *layer = drawing.findLayer(input.text); layer && !layer->frozen)
                    drawing.variables["CLAYER"].value = layer->name;
                else if (layer)
                    m_commandLine.say("Cannot set current layer to a frozen layer.");
                else
                    m_commandLine.say("Cannot find layer \"" + input.text + "\".");
            }
            m_state = State::Option;
            return Step::More;
        case State::Colour:
            if (isKeyword(input, "Truecolor")) {
                m_state = State::TrueColour;
                return Step::More;
            }
            if (const std::optional<int> colour = colourFrom(input)) {
                m_colour = *colour;
                m_trueColour = -1;
                m_state = State::ColourLayers;
                return Step::More;
            }
            return refuse("Invalid color value.");
        case State::TrueColour:
            if (const std::optional<std::int32_t> rgb = trueColourFrom(input)) {
                m_trueColour = *rgb;
                m_state = State::ColourLayers;
                return Step::More;
            }
            return refuse("Requires three integer values between 0 and 255 separated by commas.");
        case State::ColourLayers: {
            // Enter names the current layer alone; anything typed is a name list with wildcards.
            std::vector<Layer *> named;
            if (input.kind == Input::Kind::Enter)
                named.push_back(drawing.findLayer(drawing.currentLayer()));
            else
                named = layersNamed(m_commandLine, drawing, input.text);
            if (named.empty())
                m_commandLine.say("No matching layer names found.");
            for (Layer *layer : named) {
                layer->colour = m_colour;
                layer->trueColour = m_trueColour;
            }
            m_state = State::Option;
            return Step::More;
        }
        case State::NameList:
            if (input.kind != Input::Kind::Enter) {
                const std::vector<Layer *> named = layersNamed(m_commandLine, drawing, input.text);
                if (named.empty())
                    m_commandLine.say("No matching layer names found.");
                for (Layer *layer : named)
                    m_change(*layer);
            }
            m_state = State::Option;
            return Step::More;
        }
        return Step::Done;
    }

private:
    enum class State { Option, MakeName, SetName, Colour, TrueColour, ColourLayers, NameList };

    Step takeOption(const Input &input)
    {
        if (input.kind == Input::Kind::Enter)
            return Step::Done;
        const std::string current = m_commandLine.drawing().currentLayer();
        CommandLine &commandLine = m_commandLine;
        const auto list = [&](const char *action, std::function<void(Layer &)> change) {
            m_listAction = action;
            m_change = std::move(change);
            m_state = State::NameList;
        };
        if (isKeyword(input, "Make"))
            m_state = State::MakeName;
        else if (isKeyword(input, "Set"))
            m_state = State::SetName;
        else if (isKeyword(input, "Color"))
            m_state = State::Colour;
        else if (isKeyword(input, "Freeze"))
            list("freeze", [&commandLine, current](Layer &layer) {
                if (sameName(layer.name, current))
                    commandLine.say("Cannot freeze layer \"" + layer.name + "\".  It is the CURRENT layer.");
                else
                    layer.frozen = true;
            });
        else if (isKeyword(input, "Thaw"))
            list("thaw", [](Layer &layer) { layer.frozen = false; });
        else if (isKeyword(input, "LOck"))
            list("lock", [](Layer &layer) { layer.locked = true; });
        else if (isKeyword(input, "Unlock"))
            list("unlock", [](Layer &layer) { layer.locked = false; });
        else if (isKeyword(input, "ON"))
            list("turn on", [](Layer &layer) { layer.off = false; });
        else if (isKeyword(input, "OFF"))
            list("turn off", [](Layer &layer) { layer.off = true; });
        else
            return refuse(m_commandLine.messages().invalidKeyword);
        return Step::More;
    }

    State m_state = State::Option;
    int m_colour = 7;
    std::int32_t m_trueColour = -1; // given through Truecolor; the colour number stays as it was
    std::string m_listAction;
    std::function<void(Layer &)> m_change;
};

// The prompts -INSERT and -XREF share once they know the block: the insertion point (where `pause`
// lets the drafter pick), with the Scale and Rotate options that set those before the point; then the
// scale (one factor for a block that scales uniformly, else X and Y) and the rotation, each only when
// not set before; then, with ATTREQ 1, the attribute values.
class PlacementCommand : public NativeCommand
{
public:
    using NativeCommand::NativeCommand;

    std::string prompt() const override
    {
        switch (m_placement) {
        case Placement::Point:
            return m_attach ? "Specify insertion point or [Scale/X/Y/Z/Rotate/PScale/PX/PY/PZ/PRotate]:"
                            : "Specify insertion point or [Basepoint/Scale/X/Y/Z/Rotate]:";
        case Placement::PresetScale:
            return "Specify scale factor for XYZ axes <1>:";
        case Placement::PresetRotation:
        case Placement::Rotation:
            return "Specify rotation angle <0>:";
        case Placement::UniformScale:
            return "Specify scale factor <1>:";
        case Placement::XScale:
            return "Enter X scale factor, specify opposite corner, or [Corner/XYZ] <1>:";
        case Placement::YScale:
            return "Enter Y scale factor <use X scale factor>:";
        case Placement::Attribute: {
            const AttributeDefinition &attribute = m_content.attributes[m_attribute];
            return attribute.prompt + " <" + attribute.defaultValue + ">:";
        }
        }
        return {};
    }
    bool wantsPoint() const override { return m_placement == Placement::Point; }

protected:
    // Once the block is known: what it brings, and the units' conversion AutoCAD applies.
    void beginPlacement(const DrawingContent &content)
    {
        m_content = content;
        // A drawing without units counts as INSUNITSDEFSOURCE says, one inserted into a drawing
        // without units as INSUNITSDEFTARGET says (both inches unless set).
        const Drawing &drawing = m_commandLine.drawing();
        const std::int32_t sourceUnits = content.insunits ? content.insunits : drawing.integer("INSUNITSDEFSOURCE");
        const std::int32_t targetUnits
            = drawing.integer("INSUNITS") ? drawing.integer("INSUNITS") : drawing.integer("INSUNITSDEFTARGET");
        const double from = millimetresPerUnit(sourceUnits);
        const double to = millimetresPerUnit(targetUnits);
        m_conversion = from > 0 && to > 0 ? from / to : 1;
        char line[120];
        std::snprintf(line, sizeof line, "Units: %s   Conversion:   %.4f", unitsName(sourceUnits), m_conversion);
        m_commandLine.say(line);
    }

    Step takePlacement(const Input &input)
    {
        switch (m_placement) {
        case Placement::Point:
            return takePoint(input);
        case Placement::PresetScale:
            if (!nonzero(input, 1, m_xScale))
                return refuse("Requires a nonzero number.");
            m_yScale = m_xScale;
            m_scaleSet = true;
            m_placement = Placement::Point;
            return Step::More;
        case Placement::PresetRotation:
            if (!number(input, 0, m_rotation))
                return refuse("Requires a valid numeric angle or second point.");
            m_rotationSet = true;
            m_placement = Placement::Point;
            return Step::More;
        case Placement::UniformScale:
            if (!nonzero(input, 1, m_xScale))
                return refuse("Requires a nonzero number.");
            m_yScale = m_xScale;
            return afterScale();
        case Placement::XScale:
            if (!nonzero(input, 1, m_xScale))
                return refuse("Requires a nonzero number, a point or an option keyword.");
            m_placement = Placement::YScale;
            return Step::More;
        case Placement::YScale:
            if (!nonzero(input, m_xScale, m_yScale))
                return refuse("Requires a nonzero number or Enter.");
            return afterScale();
        case Placement::Rotation:
            if (!number(input, 0, m_rotation))
                return refuse("Requires a valid numeric angle or second point.");
            return afterRotation();
        case Placement::Attribute: {
            const AttributeDefinition &attribute = m_content.attributes[m_attribute];
            m_insertion.attributes[attribute.tag]
                = input.kind == Input::Kind::Enter ? attribute.defaultValue : input.echo();
            if (++m_attribute < m_content.attributes.size())
                return Step::More;
            return place();
        }
        }
        return Step::Done;
    }

    bool m_attach = false;
    Insertion m_insertion;

private:
    enum class Placement { Point, PresetScale, PresetRotation, UniformScale, XScale, YScale, Rotation, Attribute };

    Step takePoint(const Input &input)
    {
        if (isKeyword(input, "Scale")) {
            m_placement = Placement::PresetScale;
            return Step::More;
        }
        if (isKeyword(input, "Rotate")) {
            m_placement = Placement::PresetRotation;
            return Step::More;
        }
        std::optional<Point> point;
        if (input.kind == Input::Kind::Point)
            point = input.point;
        else if (input.kind == Input::Kind::Text)
            point = pointFromText(input.text);
        if (!point)
            return refuse("Point or option keyword required.");
        m_insertion.point = *point;
        if (m_scaleSet)
            return afterScale();
        m_placement = m_content.uniformScale ? Placement::UniformScale : Placement::XScale;
        return Step::More;
    }

    Step afterScale()
    {
        if (m_rotationSet)
            return afterRotation();
        m_placement = Placement::Rotation;
        return Step::More;
    }

    Step afterRotation()
    {
        const bool askAttributes = !m_attach && m_commandLine.drawing().integer("ATTREQ") == 1;
        for (const AttributeDefinition &attribute : m_content.attributes)
            m_insertion.attributes[attribute.tag] = attribute.defaultValue;
        if (askAttributes && !m_content.attributes.empty()) {
            m_commandLine.say("Enter attribute values");
            m_placement = Placement::Attribute;
            m_attribute = 0;
            return Step::More;
        }
        return place();
    }

    Step place()
    {
        Drawing &drawing = m_commandLine.drawing();
        m_insertion.handle = drawing.newHandle();
        if (m_insertion.layer.empty())
            m_insertion.layer = drawing.currentLayer();
        const Layer *layer = drawing.findLayer(m_insertion.layer);
        m_insertion.colour = layer ? layer->colour : 7;
        m_insertion.trueColour = layer ? layer->trueColour : -1;
        m_insertion.scale = m_xScale * m_conversion;
        m_insertion.yScale = m_yScale * m_conversion;
        m_insertion.rotation = m_rotation;
        m_insertion.attached = m_attach;
        drawing.insertions.push_back(m_insertion);
        if (m_commandLine.insertionMade)
            m_commandLine.insertionMade(drawing.insertions.back());
        return Step::Done;
    }

    static bool number(const Input &input, double defaultValue, double &value)
    {
        if (input.kind == Input::Kind::Enter) {
            value = defaultValue;
            return true;
        }
        const std::optional<double> typed = input.kind == Input::Kind::Text ? numberFromText(input.text) : std::nullopt;
        if (!typed)
            return false;
        value = *typed;
        return true;
    }
    static bool nonzero(const Input &input, double defaultValue, double &value)
    {
        return number(input, defaultValue, value) && value != 0;
    }

    Placement m_placement = Placement::Point;
    DrawingContent m_content;
    double m_conversion = 1;
    double m_xScale = 1;
    double m_yScale = 1;
    double m_rotation = 0;
    bool m_scaleSet = false;
    bool m_rotationSet = false;
    size_t m_attribute = 0;
};

// -INSERT: a block by name, "name=file" to define (or redefine) it from a drawing, or a drawing's
// path, whose base name becomes the block's name.
class InsertCommand : public PlacementCommand
{
public:
    using PlacementCommand::PlacementCommand;

    std::string prompt() const override
    {
        switch (m_state) {
        case State::Name:
            return "Enter block name or [?] <last>:";
        case State::Redefine:
            return "Block \"" + m_insertion.block + "\" already exists. Redefine it? [Yes/No] <No>:";
        case State::Placing:
            break;
        }
        return PlacementCommand::prompt();
    }
    bool wantsPoint() const override { return m_state == State::Placing && PlacementCommand::wantsPoint(); }

    Step take(const Input &input) override
    {
        switch (m_state) {
        case State::Name:
            return takeName(input);
        case State::Redefine:
            if (isKeyword(input, "Yes")) {
                m_redefine = true;
            } else if (input.kind != Input::Kind::Enter && !isKeyword(input, "No")) {
                return refuse(m_commandLine.messages().invalidKeyword);
            }
            return defineBlock();
        case State::Placing:
            return takePlacement(input);
        }
        return Step::Done;
    }

private:
    enum class State { Name, Redefine, Placing };

    Step takeName(const Input &input)
    {
        Drawing &drawing = m_commandLine.drawing();
        if (input.kind != Input::Kind::Text || input.text.empty() || input.text == "?")
            return refuse("Invalid block name.");
        // "name=file": the first equals sign ends the name, so a name never holds one.
        const size_t equals = input.text.find('=');
        std::string name = input.text.substr(0, equals);
        std::string file = equals == std::string::npos ? std::string() : input.text.substr(equals + 1);
        if (equals == std::string::npos
            && (name.find_first_of("\\/") != std::string::npos || !drawing.findBlock(name))) {
            file = name; // a drawing file, found by its path
            name = baseNameOf(name);
            if (file.find_first_of("\\/") == std::string::npos && file.find('.') == std::string::npos)
                file += ".dwg";
        }
        if (!validSymbolName(name))
            return refuse("Invalid block name.");
        m_insertion.block = name;
        m_insertion.file = file;
        const BlockDefinition *existing = drawing.findBlock(name);
        if (existing && existing->xref) {
            // Not documented; the stricter reading: an external reference is never inserted or
            // redefined as a block.
            m_commandLine.say("Block \"" + existing->name + "\" is an external reference: it cannot be inserted.");
            return Step::Done;
        }
        if (!file.empty()) {
            m_content = m_commandLine.files().find(file);
            if (!m_content) {
                m_commandLine.say("\"" + file + "\": Can't find file in search path:");
                return Step::Done;
            }
        }
        if (existing && equals != std::string::npos) {
            m_state = State::Redefine;
            return Step::More;
        }
        return defineBlock();
    }

    Step defineBlock()
    {
        Drawing &drawing = m_commandLine.drawing();
        DrawingContent content;
        if (BlockDefinition *block = const_cast<BlockDefinition *>(drawing.findBlock(m_insertion.block))) {
            if (m_redefine) {
                block->file = m_insertion.file;
                block->content = *m_content;
                m_commandLine.say("Block \"" + block->name + "\" redefined");
            }
            m_insertion.block = block->name;
            m_insertion.file = block->file;
            content = block->content;
        } else {
            content = *m_content;
            drawing.blocks.push_back({m_insertion.block, m_insertion.file, false, content});
        }
        beginPlacement(content);
        m_state = State::Placing;
        return Step::More;
    }

    State m_state = State::Name;
    std::optional<DrawingContent> m_content;
    bool m_redefine = false;
};

// -XREF: Attach (the default) asks for the file, then places it: on the layer XREFLAYER names
// unless it is ".", else on the current layer.
class XrefCommand : public PlacementCommand
{
public:
    explicit XrefCommand(CommandLine &commandLine)
        : PlacementCommand(commandLine)
    {
        m_attach = true;
    }

    std::string prompt() const override
    {
        switch (m_state) {
        case State::Option:
            return "Enter an option [?/Bind/Detach/Path/Unload/Reload/Overlay/Attach] <Attach>:";
        case State::File:
            return "Enter name of file to attach:";
        case State::Placing:
            break;
        }
        return PlacementCommand::prompt();
    }
    bool wantsPoint() const override { return m_state == State::Placing && PlacementCommand::wantsPoint(); }

    Step take(const Input &input) override
    {
        switch (m_state) {
        case State::Option:
            if (input.kind != Input::Kind::Enter && !isKeyword(input, "Attach"))
                return refuse(m_commandLine.messages().invalidKeyword);
            m_state = State::File;
            return Step::More;
        case State::File:
            return takeFile(input);
        case State::Placing:
            return takePlacement(input);
        }
        return Step::Done;
    }

private:
    enum class State { Option, File, Placing };

    Step takeFile(const Input &input)
    {
        if (input.kind != Input::Kind::Text || input.text.empty())
            return refuse("Invalid file name.");
        const std::optional<DrawingContent> content = m_commandLine.files().find(input.text);
        if (!content) {
            m_commandLine.say("Cannot find \"" + input.text + "\".");
            return Step::Done;
        }
        Drawing &drawing = m_commandLine.drawing();
        m_insertion.file = input.text;
        m_insertion.block = baseNameOf(input.text);
        if (!validSymbolName(m_insertion.block)) {
            m_commandLine.say("Invalid block name.");
            return Step::Done;
        }
        if (const BlockDefinition *existing = drawing.findBlock(m_insertion.block)) {
            // The stricter reading of an open point: a name in use is never taken over.
            if (!existing->xref) {
                m_commandLine.say("Block \"" + existing->name
                                  + "\" already exists: the external reference cannot "
                                    "be attached under that name.");
                return Step::Done;
            }
            // The stored path found as AutoCAD finds it: a relative one from the drawing's folder.
            if (FileTable::sameFile(resolvedWindowsPath(drawing.text("DWGPREFIX"), existing->file), m_insertion.file)) {
                m_commandLine.say("Xref \"" + existing->name
                                  + "\" has already been defined. Using existing definition.");
            } else {
                m_commandLine.say("Xref \"" + existing->name + "\" is already attached from another file.");
                return Step::Done;
            }
        } else {
            drawing.blocks.push_back({m_insertion.block, storedPath(drawing, m_insertion.file), true, *content});
            m_commandLine.say("Attach Xref \"" + m_insertion.block + "\": " + m_insertion.file);
            m_commandLine.say("\"" + m_insertion.block + "\" loaded.");
        }
        const std::string xrefLayer = drawing.text("XREFLAYER");
        if (!xrefLayer.empty() && xrefLayer != ".") {
            if (!drawing.findLayer(xrefLayer))
                drawing.addLayer(xrefLayer, 7);
            m_insertion.layer = drawing.findLayer(xrefLayer)->name;
        }
        beginPlacement(*content);
        m_state = State::Placing;
        return Step::More;
    }

    // The path -XREF keeps (REFPATHTYPE): relative to a saved drawing's folder, else in full; with 0
    // the file name alone.
    static std::string storedPath(const Drawing &drawing, const std::string &file)
    {
        switch (drawing.integer("REFPATHTYPE")) {
        case 0:
            return fileNameOf(file);
        case 1:
            if (drawing.integer("DWGTITLED") == 1 && isWindowsFullPath(file))
                return relativeWindowsPath(drawing.text("DWGPREFIX"), file);
            return file;
        default:
            return file;
        }
    }

    State m_state = State::Option;
};

// UNDO: a number of steps to take back (Enter: one), or BEgin and End, which group what comes
// between them into one step for U. Auto, Control, Mark and Back are refused: an insertion routine
// needs none of them.
class UndoCommand : public NativeCommand
{
public:
    using NativeCommand::NativeCommand;

    std::string prompt() const override
    {
        return "Enter the number of operations to undo or [Auto/Control/BEgin/End/Mark/Back] <1>:";
    }
    Step take(const Input &input) override
    {
        UndoHistory &history = m_commandLine.undoHistory();
        if (isKeyword(input, "BEgin")) {
            history.begin(m_commandLine.drawing());
            return Step::Done;
        }
        if (isKeyword(input, "End")) {
            history.end();
            return Step::Done;
        }
        std::optional<double> count = input.kind == Input::Kind::Enter ? 1.0 : numberFromText(input.text);
        if (input.kind == Input::Kind::Point || input.kind == Input::Kind::Entity || !count || *count < 1
            || *count != std::floor(*count))
            return refuse("Requires a positive integer or option keyword.");
        for (int step = 0; step < int(*count); ++step) {
            const std::optional<std::string> undone = history.undo(m_commandLine.drawing());
            m_commandLine.say(undone ? *undone : std::string("Everything has been undone"));
            if (!undone)
                break;
        }
        return Step::Done;
    }
};

// EXPLODE: from the keyboard, objects one a prompt until Enter; started by a program ((command), a
// script) it takes one object and ends, as the command reference says. A block reference falls
// apart into objects on their own layers; an external reference, or an object on a locked layer,
// stays whole.
class ExplodeCommand : public NativeCommand
{
public:
    using NativeCommand::NativeCommand;

    std::string prompt() const override { return "Select objects:"; }
    Step take(const Input &input) override
    {
        Drawing &drawing = m_commandLine.drawing();
        if (input.kind == Input::Kind::Enter) {
            explodeSelected();
            return Step::Done;
        }
        if (input.kind != Input::Kind::Entity) {
            m_commandLine.say("*Invalid selection*");
            return Step::Refused;
        }
        const Insertion *insertion = drawing.findInsertion(input.entity);
        const DrawnObject *drawn = drawing.findDrawnObject(input.entity);
        if ((!insertion || insertion->exploded) && (!drawn || drawn->erased)) {
            m_commandLine.say("0 found");
        } else {
            m_commandLine.say("1 found");
            m_selected.push_back(input.entity);
        }
        if (m_commandLine.startedByProgram()) {
            explodeSelected();
            return Step::Done;
        }
        return Step::More;
    }

private:
    void explodeSelected()
    {
        Drawing &drawing = m_commandLine.drawing();
        for (const std::int32_t handle : m_selected) {
            Insertion *insertion = drawing.findInsertion(handle);
            const Layer *layer = insertion ? drawing.findLayer(insertion->layer) : nullptr;
            if (!insertion || insertion->attached) {
                m_commandLine.say("1 was not able to be exploded.");
            } else if (layer && layer->locked) {
                m_commandLine.say("1 was on a locked layer.");
            } else {
                insertion->exploded = true;
                // What the block held comes out on its own layers: layer 0 for the model's blocks.
                drawing.drawnObjects.push_back({drawing.newHandle(), "LINE", "0", false});
                if (m_commandLine.insertionExploded)
                    m_commandLine.insertionExploded(*insertion);
            }
        }
        m_selected.clear();
    }

    std::vector<std::int32_t> m_selected;
};

} // namespace

NativeCommand::Step NativeCommand::refuse(const std::string &message)
{
    m_commandLine.say(message);
    return Step::Refused;
}

bool isKeyword(const Input &input, const std::string &keyword)
{
    if (input.kind != Input::Kind::Text)
        return false;
    std::string typed = upperCase(input.text);
    if (!typed.empty() && typed[0] == '_')
        typed.erase(0, 1);
    size_t shortest = 0;
    while (shortest < keyword.size() && keyword[shortest] >= 'A' && keyword[shortest] <= 'Z')
        ++shortest;
    const std::string full = upperCase(keyword);
    return typed.size() >= std::max<size_t>(shortest, 1) && typed.size() <= full.size()
        && full.compare(0, typed.size(), typed) == 0;
}

Input Input::typed(std::string text)
{
    Input input;
    input.kind = text.empty() ? Kind::Enter : Kind::Text;
    input.text = std::move(text);
    return input;
}

Input Input::picked(Point point)
{
    Input input;
    input.kind = Kind::Point;
    input.point = point;
    return input;
}

Input Input::selected(std::int32_t entity)
{
    Input input;
    input.kind = Kind::Entity;
    input.entity = entity;
    return input;
}

std::string Input::echo() const
{
    switch (kind) {
    case Kind::Text:
        return text;
    case Kind::Point:
        return numberText(point.x) + "," + numberText(point.y) + "," + numberText(point.z);
    case Kind::Entity:
        return "<entity>";
    case Kind::Enter:
        break;
    }
    return {};
}

std::optional<double> numberFromText(const std::string &text)
{
    if (text.empty() || text.size() > 64)
        return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Point> pointFromText(const std::string &text)
{
    std::vector<double> coordinates;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::optional<double> value = numberFromText(text.substr(start, comma - start));
        if (!value)
            return std::nullopt;
        coordinates.push_back(*value);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (coordinates.size() < 2 || coordinates.size() > 3)
        return std::nullopt;
    return Point{coordinates[0], coordinates[1], coordinates.size() == 3 ? coordinates[2] : 0};
}

std::string numberText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

CommandLine::CommandLine(Drawing &drawing, const FileTable &files, const Messages &messages, Say say)
    : m_drawing(drawing)
    , m_files(files)
    , m_messages(messages)
    , m_say(std::move(say))
{ }

CommandLine::~CommandLine() = default;

std::string CommandLine::prompt() const
{
    return m_command ? m_command->prompt() : std::string("Command:");
}

bool CommandLine::wantsPoint() const
{
    return m_command && m_command->wantsPoint();
}

std::string CommandLine::commandName(const std::string &typed)
{
    size_t start = 0;
    while (start < typed.size() && (typed[start] == '.' || typed[start] == '_' || typed[start] == '\''))
        ++start;
    return upperCase(typed.substr(start));
}

bool CommandLine::start(const std::string &typed, bool byProgram)
{
    const std::string name = commandName(typed);
    if (name == "REDRAW" || name == "-INSERT" || name == "-LAYER" || name == "-XREF" || name == "EXPLODE"
        || name == "UNDO" || name == "U")
        echo("Command: " + typed, byProgram);
    if (name == "REDRAW")
        return true;
    if (name == "U") {
        const std::optional<std::string> undone = m_undo.undo(m_drawing);
        say(undone ? *undone : std::string("Everything has been undone"));
        updateUndoControl();
        return true;
    }
    m_startedByProgram = byProgram;
    if (name == "UNDO")
        m_command = std::make_unique<UndoCommand>(*this);
    else if (name == "-INSERT")
        m_command = std::make_unique<InsertCommand>(*this);
    else if (name == "-LAYER")
        m_command = std::make_unique<LayerCommand>(*this);
    else if (name == "-XREF")
        m_command = std::make_unique<XrefCommand>(*this);
    else if (name == "EXPLODE")
        m_command = std::make_unique<ExplodeCommand>(*this);
    else
        return false;
    if (name != "UNDO")
        m_undo.recordCommand(name, m_drawing);
    m_activeName = name;
    m_drawing.variables["CMDACTIVE"].value = std::int32_t(1);
    return true;
}

bool CommandLine::answer(const Input &input)
{
    if (!m_command)
        return false;
    const std::string echo = input.kind == Input::Kind::Entity ? std::string() : input.echo();
    this->echo(m_command->prompt() + (echo.empty() ? "" : " " + echo), m_startedByProgram);
    const NativeCommand::Step step = m_command->take(input);
    if (step == NativeCommand::Step::Done)
        finish();
    return step != NativeCommand::Step::Refused;
}

void CommandLine::cancel()
{
    finish();
    say(m_messages.cancelLine);
}

void CommandLine::echo(const std::string &line, bool byProgram)
{
    m_say(line, byProgram && m_drawing.integer("CMDECHO") == 0);
}

void CommandLine::updateUndoControl()
{
    // UNDOCTL: 1 undo on, 4 Auto, 16 layer operations combined; 8 while a group is open.
    m_drawing.variables["UNDOCTL"].value = std::int32_t(1 | 4 | 16 | (m_undo.groupOpen() ? 8 : 0));
}

void CommandLine::finish()
{
    updateUndoControl();
    m_command.reset();
    m_activeName.clear();
    m_startedByProgram = false;
    m_drawing.variables["CMDACTIVE"].value = std::int32_t(0);
}

} // namespace autocadmodel
