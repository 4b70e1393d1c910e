#pragma once

#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiPointer.h"
#include "platform/engine/NiRefObject.h"
#include "platform/engine/NiTexture.h"

// An image a movie shows: decoded pixels (a loaded file) or a texture the program renders into.
class GFxImageResource : public NiRefObject
{
public:
    explicit GFxImageResource(NiPixelDataPtr image) : m_image(std::move(image)) {}
    explicit GFxImageResource(NiTexturePtr texture) : m_texture(std::move(texture)) {}

    const NiPixelDataPtr& GetImage() const { return m_image; }
    const NiTexturePtr& GetTexture() const { return m_texture; }

private:
    NiPixelDataPtr m_image;
    NiTexturePtr m_texture;
};
using GFxImageResourcePtr = NiPointer<GFxImageResource>;
