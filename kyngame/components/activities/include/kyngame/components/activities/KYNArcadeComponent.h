#pragma once

#include "kyngame/KYNComponent.h"

#include "gamemessages/GameIds.h"
#include "kynresmgr2/Scoreboard.h"

#include <memory>

class KYNInterfaceTable;
class ProceduralServices;

// An arcade machine (component type 29): a six-digit scoreboard on its object that gains 500 points for every
// score event, and the arcade effect on the local player while the machine exists.
class KYNArcadeComponent : public KYNComponent
{
public:
    static constexpr int32_t kComponentType = 29;
    static constexpr int32_t kPointsPerScore = 500;

    // The scoreboard reaches rendering through the services (null: the render interface through the
    // table); null table: the owner's.
    explicit KYNArcadeComponent(ProceduralServices* services = nullptr, KYNInterfaceTable* table = nullptr);
    ~KYNArcadeComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Shutdown() override;

    const Scoreboard& GetScoreboard() const { return *mScoreboard; }
    bool IsEffectPlaying() const { return mEffectPlaying; }

private:
    KYNInterfaceTable& Table() const;
    KYNOBJID LocalPlayer() const;

    KYNInterfaceTable* mTable;
    std::unique_ptr<ProceduralServices> mOwnServices;
    ScoreboardPtr mScoreboard;
    bool mEffectPlaying = false;
};
