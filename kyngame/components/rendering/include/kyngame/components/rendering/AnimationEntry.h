#pragma once

#include <cstdint>
#include <string>

// One row of the Animations table as the animation cache hands it out: the sequence a type plays, its share
// of the type's chances, how often it loops and the face animation that goes with it. An empty entry (empty
// name, length 0) stands for no row.
struct AnimationEntry
{
    std::u16string animationName;
    float chance = 0.0f;
    int16_t minLoops = 0;
    int16_t maxLoops = 0;
    // Seconds one pass lasts.
    float length = 0.0f;
    bool hideEquipment = false;
    bool ignoreUpperBody = false;
    bool restartable = false;
    std::u16string faceAnimation;
    // Seconds after the start at which the face animation plays.
    float faceDelay = 0.0f;

    bool operator==(const AnimationEntry&) const = default;
};
