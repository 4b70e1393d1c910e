#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/GuildMember.h"

#include <map>
#include <string>
#include <vector>

// The guild component's picture of the local player's guild; queries carry a copy, never a reference.
struct GuildData
{
    std::u16string guildName;
    std::u16string foundDate;
    std::u16string joinDate;
    std::map<KYNOBJID, GuildMember> members; // by player id; its size is the member count
    std::vector<GuildMember> memberList;     // display order: online members first, each group by name
};
