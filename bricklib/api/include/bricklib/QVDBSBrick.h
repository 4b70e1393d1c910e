#pragma once

#include "bricklib/Brick.h"

namespace BRIK
{

class QVBrickImplementation;

// A scene brick with a back pointer to the public brick it represents (not counted).
class QVDBSBrick : public Brick
{
public:
    using Brick::Brick;

    QVBrickImplementation* publicBrick = nullptr;
};

} // namespace BRIK
