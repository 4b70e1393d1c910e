#pragma once

#include "platform/physics/hkVector4.h"

#include <cstdint>

// A ray from one point to another, with the collision info word the filter judges it by.
class hkpWorldRayCastInput
{
public:
    hkVector4 m_from;
    hkVector4 m_to;
    uint32_t m_filterInfo = 0;
};
