#pragma once

#include "bricklib/BrickGroup.h"

namespace BRIK
{

class QVBrickGroupImplementation;

// A scene group with a back pointer to the public group handle made for it (not counted).
class QVDBSBrickGroup : public BrickGroup
{
public:
    using BrickGroup::BrickGroup;

    QVBrickGroupImplementation* publicGroup = nullptr;
};

} // namespace BRIK
