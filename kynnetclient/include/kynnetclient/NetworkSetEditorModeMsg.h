#pragma once

#include "kyninterface/BaseMessage.h"

// Tells the world server that the world editor is switched on or off.
class NetworkSetEditorModeMsg final : public BaseMessage
{
public:
    static constexpr uint32_t kID = 8009;
    NetworkSetEditorModeMsg() : BaseMessage(kID) {}

    bool editorOn = false;
};
