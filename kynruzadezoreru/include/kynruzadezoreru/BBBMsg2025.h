#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to loading a model by its item.
class BBBMsg2025 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2025;
    BBBMsg2025() : BBBBlueprintAnswerMsg(kID) {}
};
