// An image file of a texture (PNG, TGA, JPEG, BMP, DDS), decoded from memory as the resource manager hands
// it.
#include "platform/engine/NiSourceTexture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NiSourceTexturePtr texture = NiSourceTexture::CreateFromMemory(data, size, "fuzz");
    if (texture)
    {
        texture->GetWidth();
    }
    return 0;
}
