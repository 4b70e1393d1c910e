#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to loading the autosaved model.
class BBBMsg2024 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2024;
    BBBMsg2024() : BBBBlueprintAnswerMsg(kID) {}
};
