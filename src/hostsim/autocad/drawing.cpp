// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"

#include "names.h"

namespace autocadmodel {

bool sameName(const std::string &a, const std::string &b)
{
    return upperCase(a) == upperCase(b);
}

Drawing::Drawing(std::string name)
{
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        variables["USERS" + n] = {std::string()};
        variables["USERR" + n] = {0.0};
        variables["USERI" + n] = {std::int32_t(0)};
    }
    variables["CLAYER"] = {std::string("0")};
    variables["CMDECHO"] = {std::int32_t(1), false, 0, 1};
    variables["ATTREQ"] = {std::int32_t(1), false, 0, 1};
    variables["FILEDIA"] = {std::int32_t(1), false, 0, 1};
    variables["INSUNITS"] = {std::int32_t(0), false, 0, 24};
    variables["DIMSCALE"] = {1.0};
    variables["CMDACTIVE"] = {std::int32_t(0), true};
    variables["DWGNAME"] = {name, true};
    variables["ACADVER"] = {std::string("24.0s (LMS Tech)"), true};
    layers.push_back({"0", 7});
}

Layer *Drawing::findLayer(const std::string &name)
{
    for (Layer &layer : layers) {
        if (sameName(layer.name, name))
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

std::string Drawing::currentLayer() const
{
    return std::get<std::string>(variables.at("CLAYER").value);
}

} // namespace autocadmodel
