#pragma once

#include "kyngame/components/building/BrickVisualization.h"

#include <map>

// Bricks fly one by one along arcs from where they were spawned to their places in the model, each from its
// launch time to its arrival time.
class BrickVisualizationArc : public BrickVisualization
{
public:
    struct ArcRecord
    {
        NiPoint3 startPosition = NiPoint3::ZERO;
        float launchTime = -1.0f;
        float arrivalTime = -1.0f;
        bool launched = false;
        bool landed = false;
        bool keepVisible = false;
    };

    using BrickVisualization::BrickVisualization;

    void DoBrickVisualization(float seconds) override;
    void ClearBrickInfo() override { mArcs.clear(); }
    void AddBrickInfo(KYNOBJID brickObject, const NiPoint3& position, const NiQuaternion& rotation,
                      float delay, float duration, bool keepVisible) override;

    // Moves the helper's spawn origin to start; for a brick of the list, spawns it and lets it fly from start
    // after delay seconds, for duration seconds.
    void SpawnArcBrick(uint32_t index, const NiPoint3& start, float delay, float duration);
    // Null for a brick object without a record.
    const ArcRecord* FindArcRecord(KYNOBJID brickObject) const;

private:
    std::map<KYNOBJID, ArcRecord> mArcs;
};
