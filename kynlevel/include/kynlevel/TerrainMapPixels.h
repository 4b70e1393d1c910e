#pragma once

#include <cstddef>
#include <cstdint>

// The terrain's colour and blend maps keep each texel blue, green, red, alpha, as the terrain file stores
// them and the brushes paint them; the engine's textures take red, green, blue, alpha. Every copy of a map
// into a texture, at load and after an edit, goes through this one conversion, so a map looks the same
// whichever road filled its texture.
void CopyTerrainMapToPixels(const uint8_t* texels, size_t texelCount, uint8_t* pixels);
