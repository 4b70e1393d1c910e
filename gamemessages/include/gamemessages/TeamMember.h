#pragma once

#include "gamemessages/GameIds.h"

#include <string>
#include <vector>

// One member of the player's team as the teams component keeps it; the members query hands out a copy of
// the whole list. It never leaves the process.
struct TeamMember
{
    KYNOBJID id = 0;
    std::u16string name;
    bool isLeader = false;
};

using TeamVector = std::vector<TeamMember>;
