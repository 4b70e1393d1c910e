#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddPetToPlayer.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClientExitTamingMinigame.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/NotifyTamingBuildSuccess.h"
#include "gamemessages/NotifyTamingModelLoadedOnServer.h"
#include "gamemessages/PetTamingMinigameResult.h"
#include "gamemessages/RequestSetPetName.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetPetName.h"

#include <cmath>

namespace
{
// The ground of the sample zone, as its terrain rolls.
float Ground(float x, float z)
{
    return 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f);
}

// Where the wild pet stands in the sample zone.
constexpr float kPetX = 40.0f;
constexpr float kPetZ = 35.0f;
// How far from the player the pet goes to watch its model built: the build area lies halfway, and the
// player's camera stands back far enough to see the pieces over the player's head.
constexpr float kWatchingDistance = 16.0f;
} // namespace

bool KynTestServerZonePlay::HandlePet(KYNOBJID target, int32_t messageID, BitStream& payload)
{
    switch (messageID)
    {
    case ClientExitTamingMinigame::kID:
        if (mTaming == TamingStage::kBuilding || mTaming == TamingStage::kNaming)
            EndTaming(NotifyPetTamingMinigameNotifyType::QUIT);
        return true;
    case NotifyTamingBuildSuccess::kID:
    {
        NotifyTamingBuildSuccess built;
        if (!built.unserialize(payload))
            break;
        // The model stands on the server now; the client answers with the taming's result.
        if (mTaming == TamingStage::kBuilding && built.ModelZimID == kPetPuzzleModel)
            mSend(mPlayer, NotifyTamingModelLoadedOnServer());
        return true;
    }
    case PetTamingMinigameResult::kID:
    {
        PetTamingMinigameResult result;
        if (!result.unserialize(payload))
            break;
        if (mTaming != TamingStage::kBuilding || target != kPetID)
            return true;
        if (!result.bSuccess)
            return true;
        // Tamed: the pet is the player's and waits for its name.
        mTaming = TamingStage::kNaming;
        mEvents.push_back("pet tamed");
        SendTamingNotice(NotifyPetTamingMinigameNotifyType::NAMINGPET);
        AddPetToPlayer added;
        added.petDBID = kPetDatabaseID;
        added.petID = kPetTemplate;
        mSend(mPlayer, added);
        return true;
    }
    case RequestSetPetName::kID:
    {
        RequestSetPetName request;
        if (!request.unserialize(payload))
            break;
        if (mTaming != TamingStage::kNaming || request.name.empty())
            return true;
        mPetName = request.name;
        SetPetName named;
        named.name = mPetName;
        mSend(mPlayer, named);
        // The pet itself takes the name, as the game's servers rename an object, before the taming's end
        // brings its name billboard back, which then shows the new name.
        SetName renamed;
        renamed.name = mPetName;
        mSend(kPetID, renamed);
        mEvents.push_back("pet named");
        EndTaming(NotifyPetTamingMinigameNotifyType::SUCCESS);
        return true;
    }
    default:
        return false;
    }
    ++mRefused;
    return true;
}

void KynTestServerZonePlay::BeginTaming()
{
    // A tamed pet, or one being tamed, is not tamed again.
    if (mTaming != TamingStage::kWild)
        return;
    mTaming = TamingStage::kBuilding;
    mEvents.push_back("pet taming begun");
    NotifyPetTamingMinigame begin;
    begin.PetID = kPetID;
    begin.PlayerTamingID = mPlayer;
    begin.notifyType = NotifyPetTamingMinigameNotifyType::BEGIN;
    const float heading = std::atan2(kPetX - mPlayerPosition.x, kPetZ - mPlayerPosition.z);
    const float x = mPlayerPosition.x + kWatchingDistance * std::sin(heading);
    const float z = mPlayerPosition.z + kWatchingDistance * std::cos(heading);
    begin.petsDestPos = NiPoint3(x, Ground(x, z), z);
    // The player keeps its place, turned towards the pet, and comes back to it when the taming ends.
    begin.bForceTeleport = true;
    begin.telePos = mPlayerPosition;
    begin.teleRot = NiQuaternion(std::cos(heading * 0.5f), 0.0f, std::sin(heading * 0.5f), 0.0f);
    mSend(mPlayer, begin);
    mSend(kPetID, begin);
}

void KynTestServerZonePlay::EndTaming(NotifyPetTamingMinigameNotifyType how)
{
    mTaming = how == NotifyPetTamingMinigameNotifyType::SUCCESS ? TamingStage::kTamed : TamingStage::kWild;
    mEvents.push_back(how == NotifyPetTamingMinigameNotifyType::SUCCESS ? "pet taming won"
                                                                        : "pet taming left");
    SendTamingNotice(how);
}

void KynTestServerZonePlay::SendTamingNotice(NotifyPetTamingMinigameNotifyType type)
{
    NotifyPetTamingMinigame notice;
    notice.PetID = kPetID;
    notice.PlayerTamingID = mPlayer;
    notice.notifyType = type;
    mSend(mPlayer, notice);
    mSend(kPetID, notice);
}
