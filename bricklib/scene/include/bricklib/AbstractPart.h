#pragma once

#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

// The read-only view of a part that the public brick interface shares with the scene.
class AbstractPart : public virtual Object
{
public:
    virtual uint32_t GetDesignID() = 0;
    virtual uint32_t GetNumberOfSurfaces() = 0;
    // The surface index must be below the surface count; a surface left at 0 shows surface 0's material.
    virtual uint32_t GetMaterial(uint32_t surface) = 0;
    // 0 beyond the decorations set.
    virtual uint32_t GetDecoration(uint32_t surface) = 0;
};

} // namespace BRIK
