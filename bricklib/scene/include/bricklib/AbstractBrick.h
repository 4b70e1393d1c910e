#pragma once

#include "bricklib/Object.h"

#include <cstdint>

namespace BRIK
{

class AbstractPart;

// The read-only view of a brick that the public brick interface shares with the scene.
class AbstractBrick : public virtual Object
{
public:
    virtual uint32_t GetDesignID() = 0;
    virtual uint32_t GetNumberOfParts() = 0;
    // The index must be below the part count.
    virtual AbstractPart* GetPart(uint32_t index) = 0;
};

} // namespace BRIK
