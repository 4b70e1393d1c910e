#pragma once

#include "platform/engine/NiObject.h"

NiSmartPointer(NiTimeController);

// An animation controller on a scene object or property, known by its kind: what it animates is all that
// the program asks of it.
class NiTimeController : public NiObject
{
    NiDeclareRTTI(NiTimeController, NiObject);

public:
    enum Kind
    {
        // Moves, turns or scales the node it sits on.
        TRANSFORM,
        // Moves the texture coordinates of a texturing property.
        TEXTURE_TRANSFORM,
        // Changes a colour of a material property.
        MATERIAL_COLOR,
        OTHER
    };

    explicit NiTimeController(Kind eKind) : m_eKind(eKind) {}
    Kind GetKind() const { return m_eKind; }
    // Takes up again what its target holds after the program changed it (a texturing property's new base
    // texture). The stand-in's controllers keep nothing of their target, so there is nothing to take up.
    virtual void Refresh() {}

protected:
    NiObject* CreateClone() const override { return new NiTimeController(*this); }

private:
    Kind m_eKind;
};
