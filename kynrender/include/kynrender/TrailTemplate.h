#pragma once

#include "database/TMapMappedObjects.h"
#include "platform/engine/NiColorA.h"

#include <cstdint>
#include <string>

// One row of the game-data table "TrailEffects": the look and timing of the ribbon a trail draws behind two
// bones of an object.
struct TrailTemplate
{
    static constexpr const char16_t* kTable = u"TrailEffects";
    static constexpr const char* kTextureFolder = "textures/trails/";

    // Reads the row's columns into the template; a column the row lacks keeps the template's value. Colours
    // are 0 to 255 in the row and 0 to 1 here; a blend mode other than 0 or 1 is ignored.
    void ReadRow(const TMapTableColumns* pkRow);

    int32_t trailID = 0;
    std::string textureName;
    std::string bone1;
    std::string bone2;
    // 0 normal alpha blending, 1 additive.
    int32_t blendmode = 0;
    float colorlifetime = 0.0f;
    NiColorA startColor{1.0f, 1.0f, 1.0f, 1.0f};
    NiColorA middleColor{1.0f, 1.0f, 1.0f, 1.0f};
    NiColorA endColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t max_particles = 0;
    float cardlifetime = 0.0f;
    float minTailFade = 0.0f;
    float tailFade = 0.0f;
    float texWidth = 0.0f;
    float texLength = 0.0f;
    float birthDelay = 0.0f;
    float deathDelay = 0.0f;
};
