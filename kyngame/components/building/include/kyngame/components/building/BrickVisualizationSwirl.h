#pragma once

#include "kyngame/components/building/BrickVisualization.h"

#include <map>

// Bricks are thrown up at the pile, carried over to the model and spiral in, tighter and faster, until the
// run's duration is over; then every brick object is deleted.
class BrickVisualizationSwirl : public BrickVisualization
{
public:
    struct SwirlRecord
    {
        float angle = 0.0f;
        float radius = 0.0f;
        float angularSpeed = 0.0f;
        float height = 0.0f;
        bool clockwise = false;
    };

    using BrickVisualization::BrickVisualization;

    void DoBrickVisualization(float seconds) override;

    // Null for a brick index without a record.
    const SwirlRecord* FindSwirlRecord(uint32_t index) const;
    bool RebuildEffectPlayed() const { return mRebuildEffectPlayed; }

private:
    std::map<uint32_t, SwirlRecord> mSwirls;
    bool mRebuildEffectPlayed = false;
};
