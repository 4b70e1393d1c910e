#pragma once

#include "gamemessages/AddOutstandingBehavior.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/EchoSyncSkill.h"
#include "gamemessages/GetBehaviorHandle.h"
#include "kyngame/BehaviorArgs.h"
#include "kyngame/KYNBehavior.h"
#include "kyngame/KYNComponent.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

// The skill component of an object in a skill test, as far as behaviours reach it: fresh behaviour handles
// from one counter and the behaviours that wait for their stream, recorded with a copy of their args. An
// EchoSyncSkill finishes one as the replaying client does: the stream's prefix of the waiting behaviour's
// template (43: the charge time; 56 and 40: the follow-up and its target), then the follow-up cast on the
// rest; a behaviour whose stream never comes goes once it has waited its time and 40 s more.
class FakeSkillComponent : public KYNComponent
{
public:
    static constexpr uint32_t kTimeoutMarginMS = 40000;

    struct Outstanding
    {
        int32_t action = 0;
        BehaviorArgs args;
        uint32_t behaviorHandle = 0;
        uint32_t waitTimeMS = 0;
        int32_t templateID = 0;
        uint32_t startMS = 0;
    };

    void Startup(KYNGameObject* owner) override
    {
        KYNComponent::Startup(owner);
        static const GetBehaviorHandle handle;
        static const AddOutstandingBehavior outstanding;
        static const EchoSyncSkill echo;
        RegisterMessage(handle, &FakeSkillComponent::Answer);
        RegisterMessage(outstanding, &FakeSkillComponent::Answer);
        RegisterMessage(echo, &FakeSkillComponent::Answer);
    }

    bool Answer(GameMessageBase& message)
    {
        if (message.messageID == GetBehaviorHandle::kID)
        {
            static_cast<GetBehaviorHandle&>(message).uiBehaviorHandle = ++lastHandle;
            return true;
        }
        if (message.messageID == EchoSyncSkill::kID)
        {
            return Sync(static_cast<EchoSyncSkill&>(message));
        }
        auto& add = static_cast<AddOutstandingBehavior&>(message);
        if (add.ba == nullptr)
        {
            return false;
        }
        outstanding.push_back({add.action, *add.ba, add.uiBehaviorHandle, add.uiWaitTimeMS, add.iTemplateID,
                               GetKynFrameTimer().GetTimeMs()});
        return true;
    }

    // Drops the behaviours that have waited longer than their time and the margin.
    void CheckPausedBehaviorTimeouts(uint32_t now)
    {
        for (auto it = outstanding.begin(); it != outstanding.end();)
        {
            const uint32_t timeout = it->waitTimeMS + kTimeoutMarginMS;
            if (now - it->startMS > timeout)
            {
                GetKynLogger().LogF(3, u"Paused behavior has timed out. skill:%d behavior:%d timeout:%d",
                                    it->args.skillID, it->action, timeout);
                it = outstanding.erase(it);
            }
            else
            {
                ++it;
            }
        }
    }

    uint32_t lastHandle = 0;
    std::vector<Outstanding> outstanding;
    // The follow-ups the syncs cast, by behaviour id, and the bits each left unread.
    std::vector<int32_t> synced;
    std::vector<uint32_t> unreadBits;

private:
    bool Sync(const EchoSyncSkill& echo)
    {
        auto it = outstanding.begin();
        while (it != outstanding.end() &&
               (it->behaviorHandle != echo.uiBehaviorHandle || it->args.skillHandle != echo.uiSkillHandle))
        {
            ++it;
        }
        if (it == outstanding.end())
        {
            return false;
        }
        Outstanding entry = *it;
        outstanding.erase(it);
        BitStream stream(reinterpret_cast<const uint8_t*>(echo.sBitStream.data()),
                         static_cast<uint32_t>(echo.sBitStream.size()), true);
        if (entry.templateID == 43)
        {
            uint32_t bits = 0;
            stream.Read(bits);
            std::memcpy(&entry.args.chargeTime, &bits, sizeof bits);
        }
        else if (entry.templateID == 56 || entry.templateID == 40)
        {
            KYNOBJID target = 0;
            stream.Read(entry.action);
            stream.Read(target);
            if (target != 0 || entry.templateID == 40)
            {
                entry.args.targetID = target;
            }
        }
        std::unique_ptr<KYNBehavior> behavior =
            entry.action != 0 ? KYNBehavior::CreateBehavior(entry.action) : nullptr;
        if (behavior != nullptr)
        {
            if (behavior->cast(&entry.args, &stream) != 0)
            {
                behavior->uncast(&entry.args);
            }
            synced.push_back(entry.action);
            stream.AlignReadToByteBoundary();
            unreadBits.push_back(stream.GetNumberOfUnreadBits());
        }
        return true;
    }
};
