#pragma once

#include <cstdint>

// One "NpcIcons" row as the render component reads it for an icon above an object's head.
struct NpcIconRecord
{
    float scale = 1.0f;
    float offset = 5.0f;
    int32_t color = 0;
    bool isClickable = true;
    bool rotateToFace = false;
    bool flag1 = false;
    bool flag2 = false;
    int32_t ZIM = -1;
    int32_t valid = 0;
};
