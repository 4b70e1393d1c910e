#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to publishing a blueprint.
class BBBMsg2028 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2028;
    BBBMsg2028() : BBBBlueprintAnswerMsg(kID) {}
};
