#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to selecting a blueprint.
class BBBMsg2030 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2030;
    BBBMsg2030() : BBBBlueprintAnswerMsg(kID) {}
};
