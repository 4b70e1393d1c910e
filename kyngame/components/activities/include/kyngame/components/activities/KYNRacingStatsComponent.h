#pragma once

#include "kyngame/KYNComponent.h"

class KYNInterfaceTable;

// The racing stats of a car: the sums of the stat modifiers of the modules it is built from.
class KYNRacingStatsComponentCommon : public KYNComponent
{
public:
    // The component type of a car part's racing module.
    static constexpr int32_t kModuleComponentType = 63;

    // Null table: the owner's.
    explicit KYNRacingStatsComponentCommon(int32_t componentID, KYNInterfaceTable* table = nullptr)
        : KYNComponent(componentID), mTable(table)
    {
    }

    // Adds up the RacingModule rows of the car's parts; reload asks the game data afresh.
    bool LoadDataFromTemplate(bool reload) override;
    void Startup(KYNGameObject* owner) override;

    float GetTopSpeed() const { return mTopSpeed; }
    float GetAcceleration() const { return mAcceleration; }
    float GetHandling() const { return mHandling; }
    float GetStability() const { return mStability; }
    float GetImagination() const { return mImagination; }

private:
    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable;
    float mTopSpeed = 0.0f;
    float mAcceleration = 0.0f;
    float mHandling = 0.0f;
    float mStability = 0.0f;
    float mImagination = 0.0f;
};

// The racing stats component of type 74, which answers GetRacingStatModifiers with the sums.
class KYNRacingStatsComponent : public KYNRacingStatsComponentCommon
{
public:
    static constexpr int32_t kComponentType = 74;

    using KYNRacingStatsComponentCommon::KYNRacingStatsComponentCommon;

    void Startup(KYNGameObject* owner) override;

private:
    bool msgGetRacingStatModifiers(GameMessageBase& message);
};
