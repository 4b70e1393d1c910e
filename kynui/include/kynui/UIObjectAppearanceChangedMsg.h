#pragma once

#include "gamemessages/GameIds.h"
#include "kyninterface/BaseMessage.h"

#include <string>

// Tells the UI's listeners that the look of an object changed ("pipeline_added": its node reached the render
// pipeline again).
class UIObjectAppearanceChangedMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 14134;
    UIObjectAppearanceChangedMsg() : BaseMessage(kID) {}

    KYNOBJID objectID = 0;
    std::string change;
};
