#pragma once

#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"

// What the tools select: a brick part or a brick group of the model being built.
class B3BrickObject : public NiRefObject
{
public:
    virtual bool IsGroup() const { return false; }
    // The group above a group; none at the model's top.
    virtual B3BrickObject* getParent() const { return nullptr; }
};

using B3BrickObjectPtr = NiPointer<B3BrickObject>;
