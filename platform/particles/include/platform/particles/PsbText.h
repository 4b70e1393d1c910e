#pragma once

#include "platform/particles/PsbFile.h"

#include <string>

// The small text description of a ".psb" file that the tool writes from and dumps to. One line per field
// ("rate 10", "colourKey0 1 0.5 0 1", "texture fire.dds"), named as in the field table, under the record it
// belongs to: "description", "force", "layer", "keyframes", "key <time>", "path", "subemitter"; path points
// and segment vectors are lines "point x y z" and "segment x y z". Counts and offsets are the writer's.
class PsbText
{
public:
    static bool Parse(const std::string& text, PsbFile& out, std::string& error);
    static std::string Format(const PsbFile& file);
};
