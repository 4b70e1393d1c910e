#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to freezing a blueprint.
class BBBMsg2027 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2027;
    BBBMsg2027() : BBBBlueprintAnswerMsg(kID) {}
};
