#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The names the editor movie gives the paths' kinds and settings, and the numbers the path editor keeps them
// as: each name turned into its number by exact comparison (letter case counting).
namespace Quillmark
{
// Path types in the order of LevelPath's PATH_TYPE_* (0 to 6).
inline constexpr std::array<std::u16string_view, 7> kPathTypeNames = {
    u"npc", u"platform", u"property", u"camera", u"spawner", u"buildarea", u"racing"};
// The waypoint tool's modes, numbered from 1.
inline constexpr std::array<std::string_view, 6> kWaypointModeNames = {"select", "edit",   "add",
                                                                       "insert", "delete", "rotate"};
// Path behaviours in the order of LevelPath's PATH_BEHAVIOR_* (0 to 2).
inline constexpr std::array<std::u16string_view, 3> kPathBehaviorNames = {u"loop", u"bounce", u"once"};
// A property's rental time units (0 to 7).
inline constexpr std::array<std::u16string_view, 8> kRentalTimeUnitNames = {
    u"forever", u"seconds", u"minutes", u"hours", u"days", u"weeks", u"months", u"years"};
// The builder ranks a property may require (0 to 10).
inline constexpr std::array<std::u16string_view, 11> kBuilderRankNames = {
    u"None",           u"Builder",   u"Craftsman",        u"Senior Builder",   u"Journeyman",
    u"Master Builder", u"Architect", u"Senior Architect", u"Master Architect", u"Visionary",
    u"Exemplar"};

// The path type of a name; -1 for any other text.
int32_t PathTypeFromName(std::u16string_view name);
// The waypoint mode of a name (1 to 6); 0 for any other text.
int32_t WaypointModeFromName(std::string_view name);
// The behaviour of a name (0 to 2); -1 for any other text.
int32_t PathBehaviorFromName(std::u16string_view name);
// The rental time unit and builder rank of a name; 0 for any other text.
int32_t RentalTimeUnitFromName(std::u16string_view name);
int32_t BuilderRankFromName(std::u16string_view name);
// The name of a rental time unit and of a builder rank; an index outside the table gives the first name.
std::u16string_view RentalTimeUnitName(int32_t index);
std::u16string_view BuilderRankName(int32_t index);
} // namespace Quillmark
