#pragma once

#include <string>

// Turns a model file into the render and physics models of a player-built object.
class B3ModelGenerator
{
public:
    // Empty on success, else what went wrong.
    std::string generateModelFromQbxml(const std::u16string&) { return {}; }
};
