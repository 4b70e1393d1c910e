#pragma once

#include <array>
#include <cstdint>

// The one colour of each scene number 0-254, shared by the terrain's scene overlay and the editor's scene
// list so that the two always show a scene alike. An entry holds three draws a, b, c of the program's
// generator reseeded with 0, as (c, b, a), each in [0, 0.5): red comes from its last element, blue from its
// first.
using ScenePalette = std::array<std::array<float, 3>, 255>;

// Made once, the first time it is asked for: a scene keeps its colour from one session to the next.
const ScenePalette& GetScenePalette();

// The scene's colour at full strength as 0xRRGGBB (red from the first draw); 0 for 255, which names no scene.
uint32_t PackSceneColour(uint8_t scene);
