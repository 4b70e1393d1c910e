#pragma once

#include "kyngame/KYNComponent.h"

#include <cstdint>
#include <set>
#include <string>

class GameMessageBase;

// Holds a switch's settings (how it is activated, how many users it needs and admits, its timer, factions
// and group); the server decides when it is on, so on the client it only answers type and pick questions,
// reports itself and lets the world editor read and change the settings.
class KYNSwitchComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 49;
    static constexpr float kPickPriority = 0.15f;
    static constexpr int32_t kPickType = 14;
    // A maximum of 0 users stands for this many.
    static constexpr int32_t kUnlimitedUsers = 100;

    KYNSwitchComponent() = default;
    explicit KYNSwitchComponent(int32_t componentID) : KYNComponent(componentID) {}

    bool LoadConfigData(const KynNameValue& configData) override;
    void Startup(KYNGameObject* owner) override;
    bool iSendMessage(GameMessageBase& message) override;
    float GetBaseFloat() override { return kPickPriority; }

    bool msgGetObjectReportInfo(GameMessageBase& message);
    bool msgGetPriorityPickListType(GameMessageBase& message);
    bool msgQMAttributesPush(GameMessageBase& message);
    bool msgQMAttributesPull(GameMessageBase& message);
    bool msgQMControlsPull(GameMessageBase& message);

    float GetResetTime() const { return mResetTime; }
    bool ActivatesOnCollision() const { return mActivatesOnCollision; }
    const std::set<int32_t>& GetFactions() const { return mFactions; }
    int32_t GetUsersRequired() const { return mUsersRequired; }
    int32_t GetUsersMaximum() const { return mUsersMaximum; }

private:
    void ReadUsers(const KynNameValue& values);

    bool mActivatesByClick = true;
    bool mUsesGroupName = false;
    std::u16string mGroupName;
    // Seconds.
    float mResetTime = 5.0f;
    bool mActivatesOnCollision = true;
    bool mActivatesOnHit = false;
    std::set<int32_t> mFactions;
    int32_t mUsersRequired = 1;
    int32_t mUsersMaximum = 1;
    bool mActivatesByPressure = false;
    bool mDeactivatesWithTimer = false;
};
