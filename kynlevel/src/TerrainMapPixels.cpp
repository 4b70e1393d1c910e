/*
 * Swaps the first and third bytes of each four-byte texel; the buffers must not overlap, or
 * swapped bytes are lost.
 */
#include "kynlevel/TerrainMapPixels.h"

void CopyTerrainMapToPixels(const uint8_t* texels, size_t texelCount, uint8_t* pixels)
{
    for (size_t offset = 0; offset < texelCount * 4; offset += 4)
    {
        pixels[offset] = texels[offset + 2];
        pixels[offset + 1] = texels[offset + 1];
        pixels[offset + 2] = texels[offset];
        pixels[offset + 3] = texels[offset + 3];
    }
}
