#pragma once

#include "platform/engine/NiPoint3.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class LevelSetLightEnvDataMsg;
class LevelSetSkyDomeMsg;

// The readings of the editor front's terrain, colour and environment commands, on their own for the tests and
// the benchmark.
namespace QuillmarkFront
{
// The fields of the environment text "senv" must bring: the tab's 31 values and the culling-list flag (the
// list itself, the 33rd, may be left out).
constexpr size_t kEnvironmentFields = 32;

// A texture file's name without its folder (either separator) and its extension.
std::u16string TextureStem(const std::u16string& file);

// The favourite colours of a scene: entries separated by character 31, each "r", character 29, "g",
// character 29, "b" from 0 to 255, as 0 to 1. The list ends at the first entry that has not exactly three
// parts.
std::vector<NiPoint3> FavouriteColours(const std::u16string& text);

// The environment text of "senv" (fields separated by ":", in the environment tab's order, then "true" when
// a culling list follows and the list: entries separated by character 29, each group, near and far
// separated by character 31) read into the environment and the sky dome, both marking the scene changed.
// False, both untouched, without its 32 fields; an empty culling entry or one of fewer than three parts is
// left out.
bool ReadEnvironmentText(const std::u16string& text, LevelSetLightEnvDataMsg& environment,
                         LevelSetSkyDomeMsg& skyDome);

// The view-distance factor of "Hddr": the number of the text held to 0 to 1, 0 for a text that is none.
float ViewDistanceFactor(const std::u16string& text);

// The part of a path after a folder and its separator, ignoring ASCII letter case in the folder; none when
// the path does not lie in the folder.
std::optional<std::u16string> PathInFolder(const std::u16string& path, const std::u16string& folder);
} // namespace QuillmarkFront
