#pragma once

#include "kyngame/components/building/BrickVisualization.h"

#include <map>

// Bricks hop about on their pile; once running they are released one by one and rise from the point in front
// of the builder (or from where they rest) to their places in the model.
class BrickVisualizationFadeUp : public BrickVisualization
{
public:
    struct FadeRecord
    {
        float lastHopTime = 0.0f;
        float hopSpeed = 0.0f;
        bool done = false;
        NiPoint3 restPosition = NiPoint3::ZERO;
        NiQuaternion startRotation = NiQuaternion::IDENTITY;
    };

    using BrickVisualization::BrickVisualization;

    void DoBrickVisualization(float seconds) override;
    void Resume() override;
    void SetVisualizationState(int32_t state) override;
    void ClearBrickInfo() override { mFades.clear(); }
    void PrepareVisualization() override;
    void AddBrickInfo(KYNOBJID brickObject, const NiPoint3& position, const NiQuaternion& rotation,
                      float delay, float duration, bool keepVisible) override;
    int32_t GetLandedCount() const override { return mLandedCount; }
    void RecalcPositionInfoForAllSpawnedBricks() override;
    void SetFadeFromFocus(bool fromFocus) override { mFadeFromFocus = fromFocus; }

    int32_t GetReleasedCount() const { return mReleasedCount; }
    // Null for a brick object without a record.
    const FadeRecord* FindFadeRecord(KYNOBJID brickObject) const;

private:
    void DoIdleVisualization(uint32_t index, const NiPoint3& player, float now);
    void DoFadeUpVisualization(uint32_t index, float now, float perBrickTime, bool& replenish);
    bool IsDone(const BrickInfo& brick) const;

    int32_t mPreviousState = kStateIdle;
    std::map<KYNOBJID, FadeRecord> mFades;
    bool mFadeFromFocus = true;
    int32_t mReleasedCount = 0;
    int32_t mLandedCount = 0;
};
