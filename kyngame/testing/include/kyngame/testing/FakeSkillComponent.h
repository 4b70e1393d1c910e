#pragma once

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <vector>

// The skill component of an object in a skill test, as far as behaviours reach it: fresh behaviour handles
// from one counter and the behaviours that wait for their stream, recorded with a copy of their args.
class FakeSkillComponent : public KYNComponent
{
public:
    struct Outstanding
    {
        int32_t action = 0;
        BehaviorArgs args;
        uint32_t behaviorHandle = 0;
        uint32_t waitTimeMS = 0;
        int32_t templateID = 0;
    };

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetBehaviorHandle handle;
        static const AddOutstandingBehavior outstanding;
        RegisterMessage(handle, &FakeSkillComponent::Answer);
        RegisterMessage(outstanding, &FakeSkillComponent::Answer);
    }

    bool Answer(GameMessageBase& message)
    {
        if (message.messageID == GetBehaviorHandle::kID)
        {
            static_cast<GetBehaviorHandle&>(message).uiBehaviorHandle = ++lastHandle;
            return true;
        }
        auto& add = static_cast<AddOutstandingBehavior&>(message);
        if (add.ba == nullptr)
        {
            return false;
        }
        outstanding.push_back({add.action, *add.ba, add.uiBehaviorHandle, add.uiWaitTimeMS, add.iTemplateID});
        return true;
    }

    uint32_t lastHandle = 0;
    std::vector<Outstanding> outstanding;
};
