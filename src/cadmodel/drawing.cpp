// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"

#include "autolisp/names.h"

#include <utility>

namespace autocadmodel {

using autolisp::upperCase;

bool sameName(const std::string &a, const std::string &b)
{
    return upperCase(a) == upperCase(b);
}

std::shared_ptr<Profile> makeProfile()
{
    auto profile = std::make_shared<Profile>();
    Profile &variables = *profile;
    variables["ATTREQ"] = {std::int32_t(1), false, 0, 1};
    variables["ATTDIA"] = {std::int32_t(0), false, 0, 1};
    variables["FILEDIA"] = {std::int32_t(1), false, 0, 1};
    variables["INSUNITSDEFSOURCE"] = {std::int32_t(1), false, 0, 20};
    variables["INSUNITSDEFTARGET"] = {std::int32_t(1), false, 0, 20};
    // AutoCAD 2014 and later: code loads from TRUSTEDPATHS' folders alone; 1 asks for any other.
    variables["SECURELOAD"] = {std::int32_t(1), false, 0, 2};
    variables["TRUSTEDPATHS"] = {std::string()};
    // AutoCAD 2021 and later: 1 Unicode AutoLISP. It takes effect at the next start, so the session
    // reads it once; setting it here changes nothing until then.
    variables["LISPSYS"] = {std::int32_t(1), false, 0, 2};
    // How -XREF stores the path of what it attaches: 0 none, 1 relative to the drawing, 2 full.
    variables["REFPATHTYPE"] = {std::int32_t(1), false, 0, 2};
    return profile;
}

Drawing::Drawing(std::string name, std::shared_ptr<Profile> sharedProfile)
    : profile(std::move(sharedProfile))
{
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        variables["USERS" + n] = {std::string()};
        variables["USERR" + n] = {0.0};
        variables["USERI" + n] = {std::int32_t(0)};
    }
    variables["CLAYER"] = {std::string("0")};
    variables["CMDECHO"] = {std::int32_t(1), false, 0, 1};
    variables["EXTNAMES"] = {std::int32_t(1), false, 0, 1};
    // The template's: 1 (inches) for an imperial profile, 4 (millimetres) for a metric one.
    variables["INSUNITS"] = {std::int32_t(1), false, 0, 24};
    variables["DIMSCALE"] = {1.0};
    // AutoCAD 2018.1 and later: "." places new external references on the current layer.
    variables["XREFLAYER"] = {std::string(".")};
    variables["CMDACTIVE"] = {std::int32_t(0), true};
    // 1 undo on, 4 Auto, 16 layer operations combined; 8 while an UNDO group is open.
    variables["UNDOCTL"] = {std::int32_t(1 | 4 | 16), true};
    // The reference being edited in place (REFEDIT), else empty.
    variables["REFEDITNAME"] = {std::string(), true};
    variables["DWGNAME"] = {name, true};
    // A new drawing is not saved yet: its folder is the default one, and it has no title of its own.
    variables["DWGPREFIX"] = {std::string(R"(C:\Users\Drafter\Documents\)"), true};
    variables["DWGTITLED"] = {std::int32_t(0), true};
    variables["ACADVER"] = {std::string("24.0s (LMS Tech)"), true};
    addLayer("0", 7);
}

Layer &Drawing::addLayer(const std::string &name, int colour)
{
    layers.push_back({name, colour, false, false, false, newHandle()});
    return layers.back();
}

Layer *Drawing::findLayer(const std::string &name)
{
    for (Layer &layer : layers) {
        if (sameName(layer.name, name))
            return &layer;
    }
    return nullptr;
}

Layer *Drawing::findLayer(std::int32_t handle)
{
    for (Layer &layer : layers) {
        if (layer.handle == handle)
            return &layer;
    }
    return nullptr;
}

const BlockDefinition *Drawing::findBlock(const std::string &name) const
{
    for (const BlockDefinition &block : blocks) {
        if (sameName(block.name, name))
            return &block;
    }
    return nullptr;
}

Insertion *Drawing::findInsertion(std::int32_t handle)
{
    for (Insertion &insertion : insertions) {
        if (insertion.handle == handle)
            return &insertion;
    }
    return nullptr;
}

DrawnObject *Drawing::findDrawnObject(std::int32_t handle)
{
    for (DrawnObject &object : drawnObjects) {
        if (object.handle == handle)
            return &object;
    }
    return nullptr;
}

std::int32_t Drawing::drawLine()
{
    drawnObjects.push_back({newHandle(), "LINE", currentLayer(), false});
    return drawnObjects.back().handle;
}

std::optional<std::int32_t> Drawing::lastEntity() const
{
    // Handles only grow: the newest entity still there has the greatest.
    std::optional<std::int32_t> last;
    for (const Insertion &insertion : insertions) {
        if (!insertion.exploded && (!last || insertion.handle > *last))
            last = insertion.handle;
    }
    for (const DrawnObject &object : drawnObjects) {
        if (!object.erased && (!last || object.handle > *last))
            last = object.handle;
    }
    return last;
}

std::string Drawing::currentLayer() const
{
    return text("CLAYER");
}

SystemVariable *Drawing::findVariable(const std::string &name)
{
    return const_cast<SystemVariable *>(std::as_const(*this).findVariable(name));
}

const SystemVariable *Drawing::findVariable(const std::string &name) const
{
    if (const auto own = variables.find(name); own != variables.end())
        return &own->second;
    if (const auto shared = profile->find(name); shared != profile->end())
        return &shared->second;
    return nullptr;
}

std::string Drawing::text(const std::string &variable) const
{
    return std::get<std::string>(findVariable(variable)->value);
}

std::int32_t Drawing::integer(const std::string &variable) const
{
    return std::get<std::int32_t>(findVariable(variable)->value);
}

double Drawing::real(const std::string &variable) const
{
    return std::get<double>(findVariable(variable)->value);
}

} // namespace autocadmodel
