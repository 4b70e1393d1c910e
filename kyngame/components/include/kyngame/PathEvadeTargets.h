#pragma once

#include "kyngame/PathCommand.h"
#include "kyngame/PathGoToLocation.h"

#include "gamemessages/GameIds.h"

#include <map>

class EvadeTarget;

// The command that keeps a character away from the targets entered into it, moving through its own go-to
// command.
class PathEvadeTargets : public PathCommand
{
public:
    struct EvadeRecord
    {
        float moveDistance = 0.0f;
        float radius = 0.0f;
        float speed = 0.0f;
    };

    PathEvadeTargets(KYNGameObject* owner, PeLookAhead* probe, bool standby);
    ~PathEvadeTargets() override;

    // The targets come through Add; the message that made the command says nothing more.
    bool Startup(GameMessageBase&) override { return true; }
    bool HandleMessage(GameMessageBase& message) override;
    // Choosing where to go is the path-following module's; until it is here the go-to command stays put.
    int32_t Run(uint32_t timeMs, float frameTime) override;
    void Reset() override { mGoTo.Reset(); }
    std::u16string GetCommandName() const override { return u"EvadeTarget"; }

    void Add(const EvadeTarget& target);
    const std::map<KYNOBJID, EvadeRecord>& GetTargets() const { return mTargets; }
    const PathGoToLocation& GetGoTo() const { return mGoTo; }

private:
    PathGoToLocation mGoTo;
    std::map<KYNOBJID, EvadeRecord> mTargets;
};
