#include "kyntestserver/KynTestServerZonePlay.h"

#include "gamemessages/AddItemToInventoryClientSync.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChoiceBuildSelectionConfirmed.h"
#include "gamemessages/EnableActivity.h"
#include "gamemessages/EnableRebuild.h"
#include "gamemessages/ModularBuildFinish.h"
#include "gamemessages/MoveItemBetweenInventoryTypes.h"
#include "gamemessages/RemoveItemFromInventory.h"
#include "gamemessages/RequestActivityExit.h"
#include "gamemessages/RequestUse.h"
#include "gamemessages/SetBuildMode.h"
#include "kyngame/KYNReplicaWString.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// The sample zone's ground, on which its scene places the building spots.
NiPoint3 OnTheGround(float x, float z)
{
    return NiPoint3(x, 2.0f * std::sin(x * 0.05f) + 1.5f * std::cos(z * 0.07f), z);
}

// Asked for where they are used: worked out at start-up, the ground's sine would run before main.
NiPoint3 ChoiceBuildPosition()
{
    return OnTheGround(20.0f, 26.0f);
}
// Where the station's build mode puts the player: in front of the station, clear of its slots.
NiPoint3 StationStart()
{
    return OnTheGround(25.0f, 40.0f);
}

// A quick build's reset time and its activator's scale, which the replica of a choice's build carries.
constexpr float kResetSeconds = 20.0f;
constexpr float kActivatorScale = 1.0f;
// The values an activity keeps for each of its users.
constexpr int kActivityUserValues = 10;
} // namespace

bool KynTestServerZonePlay::HandleBuilds(KYNOBJID target, int32_t messageID, BitStream& payload)
{
    // Read from a copy: a use of another object is the zone's other play's to read.
    BitStream message(payload.GetData(), payload.GetNumberOfBytesUsed(), false);
    switch (messageID)
    {
    case RequestUse::kID:
    {
        RequestUse use;
        if (!use.unserialize(message) || (use.object != kChoiceBuildID && use.object != kBuildStationID))
        {
            return false;
        }
        if (use.object == kBuildStationID)
        {
            StartModularBuild();
            return true;
        }
        // One build stands at a time: once built, the spot offers nothing more.
        if (mQuickBuildState == -1)
        {
            EnableActivity open;
            open.bEnable = true;
            mSend(kChoiceBuildID, open);
            mEvents.push_back("choice build opened");
        }
        return true;
    }
    case ChoiceBuildSelectionConfirmed::kID:
    {
        if (target != kChoiceBuildID)
        {
            return false;
        }
        ChoiceBuildSelectionConfirmed choice;
        if (!choice.unserialize(message))
        {
            ++mRefused;
            return true;
        }
        HandleChoiceMade(choice.index, choice.user);
        return true;
    }
    case RequestActivityExit::kID:
    {
        if (target != kChoiceBuildID)
        {
            return false;
        }
        RequestActivityExit exit;
        if (!exit.unserialize(message))
        {
            ++mRefused;
            return true;
        }
        mEvents.push_back("choice build left");
        return true;
    }
    case MoveItemBetweenInventoryTypes::kID:
    {
        MoveItemBetweenInventoryTypes move;
        if (target != mPlayer || !move.unserialize(message))
        {
            return false;
        }
        HandleModuleMove(move.templateID, move.inventoryTypeA, move.inventoryTypeB);
        return true;
    }
    case ModularBuildFinish::kID:
    {
        if (target != kBuildStationID)
        {
            return false;
        }
        ModularBuildFinish finish;
        if (!finish.unserialize(message))
        {
            ++mRefused;
            return true;
        }
        HandleModularBuildFinish(finish.vModuleTemplateIDs);
        return true;
    }
    default:
        return false;
    }
}

void KynTestServerZonePlay::HandleChoiceMade(uint32_t index, KYNOBJID user)
{
    // The sender is the builder: a spot the client has no replica of names no user, and one naming another
    // player is refused.
    if (mQuickBuildState != -1 || (user != 0 && user != mPlayer) || index >= std::size(kQuickBuildTemplates))
    {
        ++mRefused;
        return;
    }
    mEvents.push_back("choice build picked: " + std::to_string(index + 1));
    // The pick is built in place: its replica starts building with the player as its builder, who stands
    // still while it goes up.
    mQuickBuildState = kRebuildBuilding;
    mQuickBuildElapsed = 0.0f;
    SendQuickBuildState(true, kQuickBuildTemplates[index]);
    EnableRebuild start;
    start.bEnable = true;
    start.fDuration = kQuickBuildSeconds;
    start.user = mPlayer;
    mSend(kQuickBuildID, start);
    mEvents.push_back("quick build started");
}

void KynTestServerZonePlay::Advance(float seconds)
{
    if (mQuickBuildState != kRebuildBuilding || !(seconds > 0.0f))
    {
        return;
    }
    mQuickBuildElapsed += seconds;
    if (mQuickBuildElapsed < kQuickBuildSeconds)
    {
        return;
    }
    mQuickBuildState = kRebuildCompleted;
    SendQuickBuildState(false, -1);
    EnableRebuild done;
    done.bEnable = false;
    done.bSuccess = true;
    done.fDuration = kQuickBuildSeconds;
    done.user = mPlayer;
    mSend(kQuickBuildID, done);
    mEvents.push_back("quick build completed");
}

void KynTestServerZonePlay::WriteStandingObject(BitStream& construction, KYNOBJID object, ZIM templateID,
                                                const NiPoint3& position, const NiQuaternion& rotation)
{
    construction.Write(object);
    construction.Write(templateID);
    KYNReplicaWString::Write(construction, std::u16string());
    // No possessor; the render component's effect list, empty; the simple physics, not climbable, with
    // neither motion nor velocities, its transform where it stands.
    construction.Write(false);
    construction.Write(uint32_t(0));
    construction.Write(false);
    construction.Write(int32_t(0));
    construction.Write(false);
    construction.Write(false);
    construction.Write(true);
    for (float value : {position.x, position.y, position.z, rotation.GetX(), rotation.GetY(), rotation.GetZ(),
                        rotation.GetW()})
    {
        construction.Write(value);
    }
}

void KynTestServerZonePlay::SendQuickBuildState(bool initial, ZIM templateID)
{
    BitStream state;
    if (initial)
    {
        // On the spot, unturned.
        WriteStandingObject(state, kQuickBuildID, templateID, ChoiceBuildPosition(), NiQuaternion());
        // The activity's one user, the builder, with its values at zero.
        state.Write(true);
        state.Write(uint32_t(1));
        state.Write(mPlayer);
        for (int value = 0; value < kActivityUserValues; ++value)
        {
            state.Write(0.0f);
        }
    }
    else
    {
        // The simple physics unchanged; the activity's users unchanged.
        state.Write(false);
        state.Write(false);
        state.Write(false);
        state.Write(false);
    }
    // The rebuild state: no warning, no activator of its own, the time built, never left incomplete.
    state.Write(true);
    state.Write(mQuickBuildState);
    state.Write(false);
    state.Write(KYNOBJID(0));
    state.Write(std::min(mQuickBuildElapsed, kQuickBuildSeconds));
    state.Write(0.0f);
    if (initial)
    {
        // Built from a choice, so its reset time and activator scale come along; not a single build; the
        // activator stands on the spot.
        state.Write(true);
        state.Write(kResetSeconds);
        state.Write(kActivatorScale);
        state.Write(false);
        const NiPoint3 position = ChoiceBuildPosition();
        state.Write(position.x);
        state.Write(position.y);
        state.Write(position.z);
    }
    // No delay before the model's build effect.
    state.Write(false);
    const std::vector<uint8_t> bytes(state.GetData(), state.GetData() + state.GetNumberOfBytesUsed());
    if (initial && mConstructGhost)
    {
        mConstructGhost(bytes);
    }
    else if (!initial && mSerializeGhost)
    {
        mSerializeGhost(kQuickBuildID, bytes);
    }
}

void KynTestServerZonePlay::HandleModuleMove(ZIM templateID, int32_t from, int32_t to)
{
    // The station's build mode moves a module between the player's module bag (5) and the station (6), and
    // back when a module placed is replaced: the server moves the item the player holds there.
    const ZIM* module = std::find(std::begin(kModuleTemplates), std::end(kModuleTemplates), templateID);
    const size_t index = static_cast<size_t>(module - std::begin(kModuleTemplates));
    const bool between = (from == 5 && to == 6) || (from == 6 && to == 5);
    if (!mModulesGiven || module == std::end(kModuleTemplates) || !between || mModuleBags[index] != from)
    {
        ++mRefused;
        return;
    }
    mModuleBags[index] = to;
    const KYNOBJID id = kFirstModuleID + index;
    RemoveItemFromInventory remove;
    remove.bConfirmed = true;
    remove.eInvType = from;
    remove.iObjID = id;
    remove.iObjTemplate = templateID;
    remove.iStackCount = 1;
    mSend(mPlayer, remove);
    AddItemToInventoryClientSync add;
    add.iObjTemplate = templateID;
    add.invType = to;
    add.newObjID = id;
    add.itemCount = 1;
    add.showFlyingLoot = false;
    add.slotID = static_cast<int32_t>(index);
    mSend(mPlayer, add);
    mEvents.push_back("module " + std::to_string(templateID) + (to == 6 ? " placed" : " taken back"));
}

void KynTestServerZonePlay::StartModularBuild()
{
    if (mModularBuildOn)
    {
        return;
    }
    // The station's modules, once, into the player's module bag (5), where its build mode looks for them.
    if (!mModulesGiven)
    {
        mModulesGiven = true;
        mModuleBags.fill(5);
        KYNOBJID id = kFirstModuleID;
        int32_t slot = 0;
        for (ZIM module : kModuleTemplates)
        {
            AddItemToInventoryClientSync add;
            add.iObjTemplate = module;
            add.invType = 5;
            add.newObjID = id++;
            add.itemCount = 1;
            add.showFlyingLoot = false;
            add.slotID = slot++;
            mSend(mPlayer, add);
        }
    }
    mModularBuildOn = true;
    SetBuildMode mode;
    mode.bStart = true;
    mode.playerID = mPlayer;
    mode.startPos = StationStart();
    mSend(kBuildStationID, mode);
    mEvents.push_back("modular build started");
}

void KynTestServerZonePlay::HandleModularBuildFinish(const std::vector<ZIM>& modules)
{
    // The rocket is the station's three modules in their slots' order, and only while its build mode is on.
    if (!mModularBuildOn ||
        !std::equal(modules.begin(), modules.end(), std::begin(kModuleTemplates), std::end(kModuleTemplates)))
    {
        ++mRefused;
        return;
    }
    mModularBuildOn = false;
    AddItemToInventoryClientSync rocket;
    rocket.iObjTemplate = kRocketTemplate;
    rocket.invType = 5;
    rocket.newObjID = kFirstModuleID + std::size(kModuleTemplates);
    rocket.itemCount = 1;
    rocket.showFlyingLoot = false;
    mSend(mPlayer, rocket);
    SetBuildMode mode;
    mode.bStart = false;
    mode.playerID = mPlayer;
    mode.startPos = StationStart();
    mSend(kBuildStationID, mode);
    mEvents.push_back("modular build completed");
}
