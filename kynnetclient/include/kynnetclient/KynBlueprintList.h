#pragma once

#include "gamemessages/GameIds.h"

#include <string>
#include <utility>
#include <vector>

// The player's brick-built models as the world server lists them: model id and name each.
class KynBlueprintList
{
public:
    std::vector<std::pair<KYNOBJID, std::u16string>> models;
};
