#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to saving a blueprint.
class BBBMsg2023 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2023;
    BBBMsg2023() : BBBBlueprintAnswerMsg(kID) {}
};
