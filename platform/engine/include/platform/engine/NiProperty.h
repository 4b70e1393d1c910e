#pragma once

#include "platform/engine/NiObjectNET.h"

NiSmartPointer(NiProperty);

// Render state attached to a node; a child's property of a type overrides its parent's.
class NiProperty : public NiObjectNET
{
    NiDeclareRTTI(NiProperty, NiObjectNET);

public:
    enum PropertyType
    {
        ALPHA = 0,
        FOG,
        MATERIAL,
        STENCIL,
        TEXTURING,
        VERTEX_COLOR,
        WIREFRAME,
        ZBUFFER,
        MAX_TYPES
    };
    virtual int Type() const = 0;
};
