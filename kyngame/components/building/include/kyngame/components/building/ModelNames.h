#pragma once

#include <cstdint>
#include <string>

// The names of player-made models: the folder and file stem of a model's files, the display names of model
// categories and of build kinds.
namespace ModelNames
{
// "BrickModels\UserMade\" + (id mod 1000, three digits) + "\" + the id in twenty digits; the game-object
// interface appends ".nif", ".hkx" and ".qbxml" for the model's mesh, physics and model files.
std::u16string GetUserModelBasePath(uint64_t modelID);
// 1 "sculpture", 2 "machine", 3 "vehicle", 4 "creature", 5 "ambient", anything else "misc".
std::u16string GetModelCategoryName(int32_t category);
// 1 "pet build", 2 "rocket build", 3 "car build", 4 "exoskeleton build"; every other kind "unknown build".
std::u16string GetBuildKindName(int32_t buildKind);
} // namespace ModelNames
