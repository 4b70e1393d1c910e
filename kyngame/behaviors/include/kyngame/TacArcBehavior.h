#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/AbstractAggregateBehavior.h"
#include "platform/engine/NiPoint3.h"

#include <vector>

// Picks the targets of a skill inside an arc in front of the caster and casts its action on each; the
// deciding client writes the outcome and the chosen targets so that the others cast on the same ones
// without searching.
class TacArcBehavior : public AbstractAggregateBehavior
{
public:
    using AbstractAggregateBehavior::AbstractAggregateBehavior;
    ~TacArcBehavior() override;

    int32_t GetTemplateID() const override { return kTacArcTemplate; }
    // The sum of the children's results; 0 when it casts nothing.
    int32_t cast(BehaviorArgs* args, BitStream* stream) override;

    struct Candidate
    {
        float distance = 0.0f;
        // From the arc's centre line, in degrees.
        float angle = 0.0f;
        float weight = 0.0f;
        // Empty once the environment hides it.
        KYNOBJID objectID = 0;
    };

    // The upper and lower bounds of the vertical band, above the origin.
    float upperBound = 0.0f;
    float lowerBound = 0.0f;
    std::vector<Candidate> candidates;

private:
    struct Settings
    {
        float maxRange = 0.0f;
        float minRange = 0.0f;
        float angle = 45.0f;
        float height = 2.2f;
        NiPoint3 offset;
        int32_t method = 1;
        float distanceWeight = 0.0f;
        float angleWeight = 0.0f;
        bool usePickedTarget = false;
        bool useTargetPosition = false;
        bool checkEnv = false;
        bool useAttackPriority = false;
        int32_t action = 0;
        int32_t blockedAction = 0;
        int32_t missAction = 0;
        uint32_t maxTargets = 100;
    };

    NiPoint3 Origin(const BehaviorArgs* args, const Settings& settings, NiPoint3* forward) const;
    int32_t DoMiss(BehaviorArgs* args, BitStream* stream, const Settings& settings, const NiPoint3& origin);
    int32_t DoHit(BehaviorArgs* args, BitStream* stream, const Settings& settings);
    // Answers whether the environment hides every candidate (and then casts the blocked action).
    bool DoCheckEnv(BehaviorArgs* args, BitStream* stream, const Settings& settings, const NiPoint3& origin,
                    int32_t& result);
    static bool DoEnvRaycast(const NiPoint3& from, const NiPoint3& to, KYNOBJID& hitObject);
    int32_t RunFailAction(BehaviorArgs* args, BitStream* stream, int32_t action, const char16_t* effectType);
    void SortByAttackPriority();
    void PlayCast(const BehaviorArgs* args) const;
    int32_t DoUnserializeBS(BehaviorArgs* args, BitStream* stream, const Settings& settings);
};
