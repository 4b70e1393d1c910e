#pragma once

#include "kyngame/components/physics/PathGoToLocation.h"
#include "kyngame/components/physics/PathMovement.h"

#include "gamemessages/GameIds.h"

#include <map>

class EvadeTarget;

// Keeps a character away from the targets entered into it, until it is outside each one's radius; it moves
// through its own go-to command.
class PathEvadeTargets : public PathMovement
{
public:
    struct EvadeRecord
    {
        // Where the target was when entered, later the last flight point worked out for it.
        NiPoint3 point;
        float moveDistance = 0.0f;
        float radius = 0.0f;
        float speed = 0.0f;
    };

    PathEvadeTargets(KYNGameObject* owner, PeLookAhead* probe, bool instant);
    ~PathEvadeTargets() override;

    // The targets come through Add; the message that made the command says nothing more.
    bool Startup(GameMessageBase&) override { return true; }
    bool HandleMessage(GameMessageBase& message) override;
    int32_t Run(uint32_t timeMs, float frameTime) override;
    void Reset() override { mGoTo.Reset(); }
    std::u16string GetTypeName() const override { return u"EvadeTarget"; }

    // A target already entered keeps its entry, though a larger speed still raises the command's; false for
    // id 0 or a target that cannot tell its position.
    bool Add(const EvadeTarget& target);
    const std::map<KYNOBJID, EvadeRecord>& GetTargets() const { return mTargets; }

private:
    void FleeTo(const NiPoint3& point, uint32_t timeMs, float frameTime);

    PathGoToLocation mGoTo;
    std::map<KYNOBJID, EvadeRecord> mTargets;
};
