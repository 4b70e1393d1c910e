#pragma once

#include "bricklib/PrimitiveElement.h"

#include <cstdint>

namespace BRIK
{

class QVBrickImplementation;

// A placed primitive with the public brick of its part and that part's index there, so a pick or a
// connection found in the scene leads to the public brick.
class QVDBSPrimitiveElement : public PrimitiveElement
{
public:
    using PrimitiveElement::PrimitiveElement;

    QVBrickImplementation* publicBrick = nullptr;
    uint32_t partIndex = 0;
};

// The element as the public layer made it (every element of a public scene is one), or null.
inline QVDBSPrimitiveElement* PublicElementOf(PrimitiveElement* element)
{
    return dynamic_cast<QVDBSPrimitiveElement*>(element);
}

// The public brick that owns the element, or null.
inline QVBrickImplementation* PublicBrickOf(PrimitiveElement* element)
{
    QVDBSPrimitiveElement* placed = PublicElementOf(element);
    return placed ? placed->publicBrick : nullptr;
}

} // namespace BRIK
