#pragma once

#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiColor.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexture.h"
#include "platform/engine/NiTexturingProperty.h"

// How the avatar's pieces are painted: their texturing taken off or replaced by another texture (a design
// movie's), and their material's ambient and diffuse colours set.
inline NiTexturingProperty* TexturingOf(NiAVObject* object)
{
    return object != nullptr ? static_cast<NiTexturingProperty*>(object->GetProperty(NiProperty::TEXTURING))
                             : nullptr;
}

inline void RemoveTexturing(NiAVObject* object)
{
    if (NiTexturingProperty* texturing = TexturingOf(object))
    {
        object->DetachProperty(texturing);
    }
}

inline void SetMaterialColour(NiAVObject* object, const NiColor& colour)
{
    auto* material = object != nullptr
                         ? static_cast<NiMaterialProperty*>(object->GetProperty(NiProperty::MATERIAL))
                         : nullptr;
    if (material != nullptr)
    {
        material->SetAmbientColor(colour);
        material->SetDiffuseColor(colour);
    }
}

// A new texturing property whose base texture is the texture, in place of the object's own.
inline void ReplaceTexturing(NiAVObject* object, NiTexture* texture)
{
    if (object == nullptr)
    {
        return;
    }
    RemoveTexturing(object);
    object->AttachProperty(new NiTexturingProperty(texture));
}
