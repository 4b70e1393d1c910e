#pragma once

#include "gamemessages/GameIds.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The movement bubble around a character: the build-mode side makes it, shows its particle effect and may
// bring animations of its own; the character's physics component owns it and drives it through this seam.
class BubbleHelper
{
public:
    // Bubble types of the replica and of ActivateBubbleBuff's wszType.
    static constexpr int32_t kTypeOther = 0;
    static constexpr int32_t kTypeEnergy = 1;
    static constexpr int32_t kTypeSkunk = 2;

    using Factory = std::function<std::unique_ptr<BubbleHelper>(KYNOBJID ownerID, int32_t type,
                                                                float creationTime, bool specialAnims)>;

    virtual ~BubbleHelper() = default;

    // Asks the server to let the bubble show; it then waits for the confirmation.
    virtual void Activate() = 0;
    virtual bool IsWaitingForServer() const = 0;
    // The server's confirmation: the bubble shows its particle effect.
    virtual void ConfirmActive() = 0;
    virtual void StartDeactivate() = 0;
    virtual void Update(float time) = 0;
    virtual bool HasSpecialAnims() const = 0;
    // The bubble's own name of a controlled animation, by its index.
    virtual std::u16string GetAnimationName(int32_t index) const = 0;
    virtual void SendServerMsgToPopTheBubble() = 0;
    // Cancels the effect; the owner deletes the helper afterwards.
    virtual void Remove() = 0;

    // "energy" 1, "skunk" 2, anything else 0.
    static int32_t TypeOfName(const std::u16string& name);

    // The build-mode side installs its maker; an empty one uninstalls it.
    static void SetFactory(Factory factory);
    // Null while no maker is installed: no bubble is made.
    static std::unique_ptr<BubbleHelper> Create(KYNOBJID ownerID, int32_t type, float creationTime,
                                                bool specialAnims);
};
