#pragma once

#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>

// The piece the pet-taming minigame offers next, with where the brick goes.
struct TamingPieceChoiceRecord
{
    struct BrickPlacement
    {
        NiPoint3 position;
        NiQuaternion rotation = NiQuaternion::IDENTITY;
        int32_t value = 10;
    };

    int32_t pieceID = -1;
    float first = 0.0f;
    float second = 0.0f;
    int32_t secondID = -1;
    bool flag = false;
    BrickPlacement placement;
};
