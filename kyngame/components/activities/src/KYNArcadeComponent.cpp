/*
 * Shows a scoreboard at the owning object and raises its value, up to a limit, as ArcadeScoreEvent
 * messages arrive. The constructor builds the scoreboard on the rendering services it is given, or
 * on its own when it gets none. Startup places it, plays an effect on the local player and
 * registers for the score message. Shutdown stops that effect if Startup played it. Messages of
 * other kinds pass on to the base class.
 */
#include "kyngame/components/activities/KYNArcadeComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "gamemessages/ArcadeScoreEvent.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/StopFXEffect.h"
#include "kyngame/KYNMsg5004.h"

#include <cstdint>

namespace
{
constexpr const char* kEffectName = "arccomp";
} // namespace

KYNArcadeComponent::KYNArcadeComponent(ProceduralServices* services, KYNInterfaceTable* table) : mTable(table)
{
    // mOwnServices stays empty when the caller brings services; those must then live as long as
    // the scoreboard that uses them.
    if (services == nullptr)
    {
        mOwnServices = std::make_unique<RenderPipeProceduralServices>(table, 0);
        services = mOwnServices.get();
    }
    mScoreboard = new Scoreboard(services);
}

KYNArcadeComponent::~KYNArcadeComponent()
{
    // The scoreboard leaves rendering through the services, which go after it.
    mScoreboard = nullptr;
}

KYNInterfaceTable& KYNArcadeComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Sends a query that is answered by filling in the message itself; callers take 0 to mean there is
// no local player.
KYNOBJID KYNArcadeComponent::LocalPlayer() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

void KYNArcadeComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    // Set only when the constructor made its own services, which is also why the cast to that
    // concrete type holds.
    if (auto* own = static_cast<RenderPipeProceduralServices*>(mOwnServices.get()))
    {
        own->SetObjectID(owner != nullptr ? owner->GetObjectID() : 0);
    }
    // The scoreboard stands on the object: under its scene node when it has one, else at its place.
    if (owner != nullptr)
    {
        GetNode node;
        owner->iSendMessage(node);
        if (node.rnode != nullptr)
        {
            mScoreboard->SetParent(node.rnode);
        }
        else
        {
            GetPosition position;
            owner->iSendMessage(position);
            mScoreboard->GetNode()->SetTranslate(position.pos);
            mScoreboard->GetNode()->Update(0.0f);
        }
    }
    mScoreboard->Startup(1, 6, Scoreboard::ALIGN_CENTER, Scoreboard::ALIGN_START);
    const KYNOBJID local = LocalPlayer();
    if (local != 0)
    {
        GameMsgWrapper<PlayFXEffect> play(local);
        play.msg.name = kEffectName;
        play.msg.effectType = u"arcade";
        play.msg.effectID = 169;
        play.msg.priority = 1.07f;
        play.msg.secondary = 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &play, KYN_MSG_SITE);
        mEffectPlaying = true;
    }
    // No handler is given here, as the iSendMessage override catches this message before the base
    // class sees it.
    static const ArcadeScoreEvent score;
    RegisterMessage(&score, nullptr);
}

bool KYNArcadeComponent::iSendMessage(GameMessageBase& message)
{
    if (message.messageID != ArcadeScoreEvent::kID)
    {
        return KYNComponent::iSendMessage(message);
    }
    // The value only grows; it stops short of where an int32 would wrap.
    const int32_t value = mScoreboard->GetValue();
    if (value <= INT32_MAX - kPointsPerScore)
    {
        mScoreboard->SetValue(value + kPointsPerScore);
    }
    // Runs even when the limit left the value unchanged.
    mScoreboard->UpdateDigits();
    return true;
}

void KYNArcadeComponent::Shutdown()
{
    if (mEffectPlaying)
    {
        // The player is looked up afresh, since the one from Startup may be gone by now; the flag
        // is cleared either way.
        const KYNOBJID local = LocalPlayer();
        if (local != 0)
        {
            GameMsgWrapper<StopFXEffect> stop(local);
            stop.msg.name = kEffectName;
            Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &stop, KYN_MSG_SITE);
        }
        mEffectPlaying = false;
    }
    mScoreboard->Shutdown();
    KYNComponent::Shutdown();
}
