#pragma once

#include <string_view>

// The object group of the zone's respawn points: the level manager looks in it for the respawn point it
// answers with, and a destroyable whose own respawn group is empty picks its respawn point from it.
inline constexpr std::u16string_view kRespawnPointsGroup = u"RespawnPoints";
