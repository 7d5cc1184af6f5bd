// SPDX-License-Identifier: GPL-3.0-or-later
#include "commandline.h"

#include "names.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace autocadmodel {
namespace {

// An option keyword as AutoCAD takes it: the capitals are the shortest form ("LOck": "LO", "LOC",
// "LOCK"), any case, an underscore in front for the English name.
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

std::string colourName(int colour)
{
    static const char *const names[] = {"red", "yellow", "green", "cyan", "blue", "magenta", "white"};
    return colour >= 1 && colour <= 7 ? std::to_string(colour) + " (" + names[colour - 1] + ")"
                                      : std::to_string(colour);
}

// A drawing file that this machine can tell is missing: an absolute path of its own kind that is not
// there. Paths of another system (a Windows path on Linux) are taken as they are.
bool surelyMissing(const std::string &path)
{
    std::error_code error;
    // UTF-8 whatever the system's code page, as the model's text is.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    return file.is_absolute() && !std::filesystem::exists(file, error);
}

// -LAYER: an option prompt that repeats until Enter; Make and Color as AutoCAD asks for them.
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
        case State::ColourLayers:
            return "Enter name list of layer(s) for color " + colourName(m_colour) + " <"
                + m_commandLine.drawing().currentLayer() + ">:";
        }
        return {};
    }

    Step take(const Input &input) override
    {
        Drawing &drawing = m_commandLine.drawing();
        switch (m_state) {
        case State::Option:
            if (input.kind == Input::Kind::Enter)
                return Step::Done;
            if (isKeyword(input, "Make"))
                m_state = State::MakeName;
            else if (isKeyword(input, "Set"))
                m_state = State::SetName;
            else if (isKeyword(input, "Color"))
                m_state = State::Colour;
            else
                return refuse("Invalid option keyword.");
            return Step::More;
        case State::MakeName: {
            const std::string name = input.kind == Input::Kind::Enter ? drawing.currentLayer() : input.text;
            if (input.kind != Input::Kind::Enter && !validName(name))
                return refuse("Invalid layer name.");
            if (!drawing.findLayer(name))
                drawing.layers.push_back({name, 7});
            drawing.variables["CLAYER"].value = drawing.findLayer(name)->name;
            m_state = State::Option;
            return Step::More;
        }
        case State::SetName:
            if (input.kind != Input::Kind::Enter) {
                if (const Layer *layer = drawing.findLayer(input.text))
                    drawing.variables["CLAYER"].value = layer->name;
                else
                    m_commandLine.say("Cannot find layer \"" + input.text + "\".");
            }
            m_state = State::Option;
            return Step::More;
        case State::Colour:
            if (const std::optional<int> colour = colourFrom(input)) {
                m_colour = *colour;
                m_state = State::ColourLayers;
                return Step::More;
            }
            return refuse("Invalid color value.");
        case State::ColourLayers: {
            const std::string names = input.kind == Input::Kind::Enter ? drawing.currentLayer() : input.text;
            size_t start = 0;
            for (size_t comma = names.find(','); start <= names.size(); comma = names.find(',', start)) {
                const std::string name
                    = names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (Layer *layer = drawing.findLayer(name))
                    layer->colour = m_colour;
                else
                    m_commandLine.say("No matching layer names found.");
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            m_state = State::Option;
            return Step::More;
        }
        }
        return Step::Done;
    }

private:
    enum class State { Option, MakeName, SetName, Colour, ColourLayers };

    static bool validName(const std::string &name)
    {
        return !name.empty() && name.size() <= 255 && name.find_first_of("<>/\\\":;?*|=,`") == std::string::npos;
    }
    Step refuse(const std::string &message)
    {
        m_commandLine.say(message);
        return Step::Refused;
    }

    State m_state = State::Option;
    int m_colour = 7;
};

// The prompts -INSERT and -XREF share once they know the block: the insertion point (where `pause`
// lets the drafter pick), the X and Y scale and the rotation.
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
        case Placement::XScale:
            return "Enter X scale factor, specify opposite corner, or [Corner/XYZ] <1>:";
        case Placement::YScale:
            return "Enter Y scale factor <use X scale factor>:";
        case Placement::Rotation:
            return "Specify rotation angle <0>:";
        }
        return {};
    }
    bool wantsPoint() const override { return m_placement == Placement::Point; }

protected:
    Step takePlacement(const Input &input)
    {
        switch (m_placement) {
        case Placement::Point: {
            std::optional<Point> point;
            if (input.kind == Input::Kind::Point)
                point = input.point;
            else if (input.kind == Input::Kind::Text)
                point = pointFromText(input.text);
            if (!point)
                return refuse("Point or option keyword required.");
            m_insertion.point = *point;
            m_placement = Placement::XScale;
            return Step::More;
        }
        case Placement::XScale:
            if (!number(input, 1, m_insertion.scale))
                return refuse("Requires a nonzero number, a point or an option keyword.");
            m_placement = Placement::YScale;
            return Step::More;
        case Placement::YScale: {
            double y = m_insertion.scale;
            if (!number(input, m_insertion.scale, y))
                return refuse("Requires a nonzero number or Enter.");
            m_placement = Placement::Rotation;
            return Step::More;
        }
        case Placement::Rotation: {
            double angle = 0;
            if (!number(input, 0, angle))
                return refuse("Requires a valid numeric angle or second point.");
            Drawing &drawing = m_commandLine.drawing();
            m_insertion.handle = drawing.newHandle();
            m_insertion.layer = drawing.currentLayer();
            m_insertion.colour
                = drawing.findLayer(m_insertion.layer) ? drawing.findLayer(m_insertion.layer)->colour : 7;
            m_insertion.attached = m_attach;
            drawing.insertions.push_back(m_insertion);
            if (m_commandLine.insertionMade)
                m_commandLine.insertionMade(drawing.insertions.back());
            return Step::Done;
        }
        }
        return Step::Done;
    }

    Step refuse(const std::string &message)
    {
        m_commandLine.say(message);
        return Step::Refused;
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

    enum class Placement { Point, XScale, YScale, Rotation };
    Placement m_placement = Placement::Point;
    bool m_attach = false;
    Insertion m_insertion;
};

// -INSERT: the block by name, "name=file" to define it from a drawing, or a drawing's path.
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
        Drawing &drawing = m_commandLine.drawing();
        switch (m_state) {
        case State::Name: {
            if (input.kind != Input::Kind::Text || input.text.empty() || input.text == "?")
                return refuse("Invalid block name.");
            const size_t equals = input.text.find('=');
            std::string name = input.text.substr(0, equals);
            std::string file = equals == std::string::npos ? std::string() : input.text.substr(equals + 1);
            if (equals == std::string::npos
                && (name.find_first_of("\\/") != std::string::npos || !drawing.findBlock(name))) {
                file = name; // a drawing file, found through the search path in AutoCAD
                name = baseNameOf(name);
            }
            m_insertion.block = name;
            m_insertion.file = file;
            if (!file.empty() && surelyMissing(file)) {
                m_commandLine.say("\"" + file + "\": Can't find file in search path:");
                return Step::Done;
            }
            if (!file.empty() && drawing.findBlock(name) && equals != std::string::npos) {
                m_state = State::Redefine;
                return Step::More;
            }
            defineBlock();
            return Step::More;
        }
        case State::Redefine:
            if (isKeyword(input, "Yes")) {
                m_commandLine.say("Block \"" + m_insertion.block + "\" redefined");
            } else if (input.kind == Input::Kind::Enter || isKeyword(input, "No")) {
                m_insertion.file = drawing.findBlock(m_insertion.block)->file;
            } else {
                return refuse("Invalid option keyword.");
            }
            defineBlock();
            return Step::More;
        case State::Placing:
            return takePlacement(input);
        }
        return Step::Done;
    }

private:
    void defineBlock()
    {
        Drawing &drawing = m_commandLine.drawing();
        if (const BlockDefinition *block = drawing.findBlock(m_insertion.block)) {
            m_insertion.block = block->name;
            if (m_insertion.file.empty())
                m_insertion.file = block->file;
        } else {
            drawing.blocks.push_back({m_insertion.block, m_insertion.file, false});
        }
        m_commandLine.say("Units: Unitless   Conversion:   1.0000");
        m_state = State::Placing;
    }

    enum class State { Name, Redefine, Placing };
    State m_state = State::Name;
};

// -XREF: Attach (the default) asks for the file, then places it.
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
                return refuse("Invalid option keyword.");
            m_state = State::File;
            return Step::More;
        case State::File: {
            if (input.kind != Input::Kind::Text || input.text.empty())
                return refuse("Invalid file name.");
            if (surelyMissing(input.text)) {
                m_commandLine.say("Cannot find \"" + input.text + "\".");
                return Step::Done;
            }
            m_insertion.file = input.text;
            m_insertion.block = baseNameOf(input.text);
            Drawing &drawing = m_commandLine.drawing();
            if (!drawing.findBlock(m_insertion.block))
                drawing.blocks.push_back({m_insertion.block, m_insertion.file, true});
            m_commandLine.say("Attach Xref \"" + m_insertion.block + "\": " + m_insertion.file);
            m_commandLine.say("\"" + m_insertion.block + "\" loaded.");
            m_state = State::Placing;
            return Step::More;
        }
        case State::Placing:
            return takePlacement(input);
        }
        return Step::Done;
    }

private:
    enum class State { Option, File, Placing };
    State m_state = State::Option;
};

// EXPLODE: objects selected one a prompt until Enter; a block reference falls apart.
class ExplodeCommand : public NativeCommand
{
public:
    using NativeCommand::NativeCommand;

    std::string prompt() const override { return "Select objects:"; }
    Step take(const Input &input) override
    {
        Drawing &drawing = m_commandLine.drawing();
        if (input.kind == Input::Kind::Enter) {
            if (m_selected.empty())
                return Step::Done;
            for (const std::int32_t handle : m_selected) {
                Insertion *insertion = drawing.findInsertion(handle);
                if (insertion->attached) {
                    m_commandLine.say("1 was not able to be exploded.");
                    continue;
                }
                insertion->exploded = true;
                if (m_commandLine.insertionExploded)
                    m_commandLine.insertionExploded(*insertion);
            }
            return Step::Done;
        }
        const Insertion *insertion = input.kind == Input::Kind::Entity ? drawing.findInsertion(input.entity) : nullptr;
        if (!insertion || insertion->exploded) {
            m_commandLine.say(input.kind == Input::Kind::Entity ? "0 found" : "*Invalid selection*");
            return input.kind == Input::Kind::Entity ? Step::More : Step::Refused;
        }
        m_selected.push_back(insertion->handle);
        m_commandLine.say("1 found");
        return Step::More;
    }

private:
    std::vector<std::int32_t> m_selected;
};

} // namespace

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
        return "1 found";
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

std::string unknownCommand(const std::string &name)
{
    return "Unknown command \"" + name + "\".  Press F1 for help.";
}

std::string numberText(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

CommandLine::CommandLine(Drawing &drawing, std::function<void(const std::string &)> say)
    : m_drawing(drawing)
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

bool CommandLine::start(const std::string &typed)
{
    const std::string name = commandName(typed);
    if (name == "REDRAW" || name == "-INSERT" || name == "-LAYER" || name == "-XREF" || name == "EXPLODE")
        m_say("Command: " + typed);
    if (name == "REDRAW")
        return true;
    if (name == "-INSERT")
        m_command = std::make_unique<InsertCommand>(*this);
    else if (name == "-LAYER")
        m_command = std::make_unique<LayerCommand>(*this);
    else if (name == "-XREF")
        m_command = std::make_unique<XrefCommand>(*this);
    else if (name == "EXPLODE")
        m_command = std::make_unique<ExplodeCommand>(*this);
    else
        return false;
    m_drawing.variables["CMDACTIVE"].value = std::int32_t(1);
    return true;
}

bool CommandLine::answer(const Input &input)
{
    if (!m_command)
        return false;
    const std::string echo = input.echo();
    m_say(m_command->prompt() + (echo.empty() ? "" : " " + echo));
    const NativeCommand::Step step = m_command->take(input);
    if (step == NativeCommand::Step::Done) {
        m_command.reset();
        m_drawing.variables["CMDACTIVE"].value = std::int32_t(0);
    }
    return step != NativeCommand::Step::Refused;
}

void CommandLine::cancel()
{
    m_command.reset();
    m_drawing.variables["CMDACTIVE"].value = std::int32_t(0);
    m_say("*Cancel*");
}

} // namespace autocadmodel
