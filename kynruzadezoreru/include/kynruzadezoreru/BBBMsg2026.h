#pragma once

#include "kynruzadezoreru/BBBBlueprintAnswerMsg.h"

// The world server's answer to moderating a blueprint.
class BBBMsg2026 final : public BBBBlueprintAnswerMsg
{
public:
    static constexpr uint32_t kID = 2026;
    BBBMsg2026() : BBBBlueprintAnswerMsg(kID) {}
};
