#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

#include <string>
#include <utility>
#include <vector>

// The player's brick-built models for the object palette: model id and name each.
class UIMsg14023 final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14023;
    UIMsg14023() : BaseMessage(kID) {}

    std::vector<std::pair<KYNOBJID, std::u16string>> models;
};
