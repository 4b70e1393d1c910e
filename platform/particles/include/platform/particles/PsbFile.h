#pragma once

#include "platform/particles/PsbFields.h"

#include <cstdint>
#include <vector>

// A point or a vector of a path.
struct PsbVector3
{
    float x = 0, y = 0, z = 0;
    bool operator==(const PsbVector3&) const = default;
};

// A keyframe key: its time and the full description image the emitter takes its parameters from.
struct PsbKey
{
    uint32_t time = 0;
    PsbDescription image;
};

// An emitter description as checked and decoded: every (count, offset) pair of the file became an array of
// its own here, so nothing downstream follows an offset out of the file.
struct PsbFile
{
    PsbDescription description;
    std::vector<PsbForce> forces;
    std::vector<PsbLayer> layers;
    bool hasKeyframes = false;
    PsbKeyframeTable keyframes;
    std::vector<PsbKey> keys;
    bool hasPath = false;
    PsbPath path;
    std::vector<PsbVector3> points;
    std::vector<PsbVector3> segments; // segments[k + 1] belongs to the segment that starts at points[k]
    bool hasSubEmitter = false;
    PsbSubEmitter subEmitter;
};
