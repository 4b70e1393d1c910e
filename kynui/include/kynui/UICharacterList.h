#pragma once

#include "kyninterface/BaseMessage.h"
#include "kynnetclient/KynCharacterRecord.h"

#include <cstdint>

// The account's characters for character selection; records beyond the count are empty.
class UICharacterList final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14005;
    static constexpr int kSlots = 4;
    UICharacterList() : BaseMessage(kID) {}

    uint8_t count = 0;
    uint8_t frontIndex = 0;
    KynCharacterRecord records[kSlots];
};
