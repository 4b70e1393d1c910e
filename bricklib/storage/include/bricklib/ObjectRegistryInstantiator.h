#pragma once

#include "bricklib/Object.h"
#include "bricklib/RefPointer.h"

namespace BRIK
{

// Creator of a registry object, made on the stack for one lookup.
class ObjectRegistryInstantiator
{
public:
    virtual ~ObjectRegistryInstantiator() = default;
    virtual RefPointer<Object> Instantiate() = 0;
};

} // namespace BRIK
