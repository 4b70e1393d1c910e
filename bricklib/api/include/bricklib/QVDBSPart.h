#pragma once

#include "bricklib/Part.h"

#include <cstdint>

namespace BRIK
{

class QVBrickImplementation;

// A scene part with the public brick it belongs to and its index in that brick's parts.
class QVDBSPart : public Part
{
public:
    using Part::Part;

    QVBrickImplementation* publicBrick = nullptr;
    uint32_t partIndex = 0;
};

} // namespace BRIK
