#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to a vote on a blueprint.
class BBBMsg2029 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2029;
    BBBMsg2029() : BBBBlueprintAnswerMsg(kID) {}
};
