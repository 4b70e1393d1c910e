/*
 * Decides which object and which other player the local character could interact with, and keeps
 * track of the interaction that is running. CheckForInteractions drives it: a timed scan picks the
 * nearest candidates and sends them to the owner as a selection message, then the running
 * interaction is ended if it is out of range. SelectPotentialInteraction applies such a pair and
 * moves the icons from the old choices to the new ones. Mouse picks send the same selection
 * message or open the player context menu. The running interaction, the selected object, the
 * selected player and the clicked target are separate IDs, with zero meaning none.
 */
#include "kyngame/components/character/KYNCharacterComponent.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/DoesForwardTargetClicking.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetInteractionDistance.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPetTamingMinigameActive.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/IsCharacter.h"
#include "gamemessages/IsFriendMsg.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/IsPlayerInIgnoreListMsg.h"
#include "gamemessages/PetTamingObjectPicked.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetPickingTarget.h"
#include "gamemessages/SetPlayerInteraction.h"
#include "gamemessages/SetSelectedPotentialInteraction.h"
#include "gamemessages/ShowBillboardInteractIcon.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/WantsInteractionIcon.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"

#include <cmath>
#include <string>

namespace
{
constexpr uint32_t kInteractionCheckMs = 500;
constexpr int32_t kPickTypePet = 12;
constexpr int32_t kIconModeInteraction = 1;
constexpr int32_t kIconTypeInteraction = 69;

// The pick lists whose objects the player may interact with.
bool IsInteractivePickType(int32_t pickType)
{
    switch (pickType)
    {
    case 0:  // Generic
    case 1:  // Loot Chest
    case 2:  // NPC
    case 3:  // Vendor
    case 4:  // Mission Giver
    case 5:  // Human Player
    case 8:  // Build
    case 12: // Pet
    case 14: // Interactive
    case 18: // Property Entrance
    case 19: // Property Management
    case 21: // Property Vendor
        return true;
    default:
        return false;
    }
}

// A screen coordinate from a projected one, its fraction dropped; a projection off every screen saturates.
int32_t ScreenCoordinate(double value)
{
    // Written as a negated comparison so that NaN lands here too and becomes 0. The limits are
    // tested before the cast because casting a double outside the int32_t range is undefined; 1e12
    // gives INT32_MAX.
    if (!(value > -2147483648.0))
    {
        return value != value ? 0 : INT32_MIN;
    }
    return value < 2147483647.0 ? static_cast<int32_t>(value) : INT32_MAX;
}

// A candidate for the nearest object. Its values count only once the matching havePlayer or
// haveOther is set.
struct ProximityCandidate
{
    KYNOBJID id = 0;
    float distance = 0.0f;
    NiPoint3 position;
    int32_t pickType = -1;
};
} // namespace

void KYNCharacterComponent::CheckForInteractions(uint32_t nowMs)
{
    // Unsigned subtraction keeps this right when the millisecond counter wraps: from 0xFFFFFF00 to
    // 0x00000200 is 768 ms. Exactly 500 ms is still too early.
    if (nowMs - mLastInteractionCheck <= kInteractionCheckMs)
    {
        return;
    }
    mLastInteractionCheck = nowMs;
    UpdateObjectsByProximity();
    if (mCurrentInteraction != 0 && !IsInteractionWithinRange(mCurrentInteraction))
    {
        TerminateInteraction walkedAway;
        walkedAway.type = TerminateInteractionType::range;
        walkedAway.ObjIDTerminator = OwnerID();
        // The object is told first, because msgTerminateInteraction zeroes mCurrentInteraction
        // once it accepts the owner's message, and the ID would then be lost.
        SendToObject(mCurrentInteraction, walkedAway);
        SendToOwner(walkedAway);
    }
    else if (mInteractionTarget != 0 && IsInteractionWithinRange(mInteractionTarget))
    {
        if (CanInteract())
        {
            mSelectedPotentialInteraction = mInteractionTarget;
        }
    }
}

bool KYNCharacterComponent::CanInteract() const
{
    GetStunned stunned;
    SendToOwner(stunned);
    return stunned.bCanInteract;
}

// Scans for nearby objects, tells them when they enter or leave the character's proximity, and
// proposes the nearest object and the nearest player. While an interaction is running there is no
// scan, so the proximity set stays frozen and no enter or leave messages go out.
void KYNCharacterComponent::UpdateObjectsByProximity()
{
    if (!IsLocal() || mCurrentInteraction != 0 || mProximityQuery == nullptr)
    {
        return;
    }
    // The scope is popped by hand at the end, so a return added in between would leave it open.
    GetPerfProfiler().PushScope("KYNCharacterComponent::UpdateObjectsByProximity");
    const KYNOBJID self = OwnerID();
    GetPosition here;
    SendToOwner(here);
    // The query object is reused from scan to scan, so the last scan's IDs must go before it is
    // sent again.
    mProximityQuery->objectIDs.clear();
    mProximityQuery->position = here.pos;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, mProximityQuery.get(), KYN_MSG_SITE);
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);

    // Each known object starts as unseen, and the loop below marks those found again. Whatever is
    // still false after it has left.
    for (auto& entry : mProximitySet)
    {
        entry.second = false;
    }
    ProximityCandidate nearestPlayer;
    ProximityCandidate nearestOther;
    bool havePlayer = false;
    bool haveOther = false;
    for (const KYNOBJID id : mProximityQuery->objectIDs)
    {
        if (id == self || id == controlled.controlledID)
        {
            continue;
        }
        const auto known = mProximitySet.find(id);
        // Entering is handled before the filters below, so objects that cannot be picked also get
        // their enter and leave messages.
        if (known == mProximitySet.end())
        {
            IsInLocalCharProximty entering;
            entering.bEntering = true;
            SendToObject(id, entering);
            mProximitySet[id] = true;
        }
        else
        {
            known->second = true;
        }
        GetPickType pick;
        SendToObject(id, pick);
        if (!pick.bIsPickable || !IsInteractivePickType(pick.ePickType))
        {
            continue;
        }
        if (pick.ePickType == kPickTypePet)
        {
            IsPetUsingAbility pet;
            SendToObject(id, pet);
            // A wild pet qualifies for anyone. A tame one qualifies only for its own owner and
            // only while it is using an ability.
            if (!pet.bIsWild && (pet.OwnerID != self || !pet.bIsUsingAbility))
            {
                continue;
            }
        }
        DoesForwardTargetClicking forwards;
        SendToObject(id, forwards);
        if (forwards.bForwardsClick)
        {
            continue;
        }
        GetInteractionDistance reach;
        SendToObject(id, reach);
        GetPosition there;
        SendToObject(id, there);
        const float distance = (here.pos - there.pos).Length();
        // The negated form also drops a distance that is NaN.
        if (!(distance <= reach.fDistance))
        {
            continue;
        }
        const ProximityCandidate candidate{id, distance, there.pos, pick.ePickType};
        // The first of equal distances stays chosen.
        if (candidate.pickType == kPickTypeHumanPlayer)
        {
            if (!havePlayer || candidate.distance < nearestPlayer.distance)
            {
                nearestPlayer = candidate;
                havePlayer = true;
            }
        }
        else if (!haveOther || candidate.distance < nearestOther.distance)
        {
            nearestOther = candidate;
            haveOther = true;
        }
    }
    for (auto entry = mProximitySet.begin(); entry != mProximitySet.end();)
    {
        if (entry->second)
        {
            ++entry;
            continue;
        }
        IsInLocalCharProximty leaving;
        leaving.bEntering = false;
        SendToObject(entry->first, leaving);
        entry = mProximitySet.erase(entry);
    }
    // Sent after every scan, with 0 where nothing was found, so that an earlier choice can be
    // withdrawn.
    SetSelectedPotentialInteraction select;
    select.interaction = haveOther ? nearestOther.id : 0;
    select.interactionPlayer = havePlayer ? nearestPlayer.id : 0;
    SendToOwner(select);
    GetPerfProfiler().PopScope();
}

// Measures from the owner to the object's scene node, whereas the proximity scan uses the position
// the object reports, so the two can disagree about one object.
bool KYNCharacterComponent::IsInteractionWithinRange(KYNOBJID id) const
{
    if (id == 0)
    {
        return false;
    }
    GetPosition here;
    SendToOwner(here);
    GetNode node;
    SendToObject(id, node);
    // Without a scene node the object has no place to measure from, so it counts as out of reach.
    if (node.rnode == nullptr)
    {
        return false;
    }
    GetInteractionDistance reach;
    SendToObject(id, reach);
    const float squared = (here.pos - node.rnode->GetWorldTranslate()).SqrLength();
    // Comparing squares avoids a square root. A reach of 5 against a squared distance of 25 still
    // counts as within range.
    return reach.fDistance * reach.fDistance >= squared;
}

// Selects an object and moves the icon to it; 0 hides the old icon and selects nothing. The target
// is stored even when the selection does not change.
void KYNCharacterComponent::SetInteraction(KYNOBJID id)
{
    mInteractionTarget = id;
    if (id == mSelectedPotentialInteraction)
    {
        return;
    }
    if (mSelectedPotentialInteraction != 0)
    {
        SetupInteractionIcon(mSelectedPotentialInteraction, false, false);
    }
    mSelectedPotentialInteraction = id;
    mInteractionTarget = id;
    ShowWantedInteractionIcon(id, false);
}

// Only showing asks the object whether it wants an icon. Hiding goes straight to
// SetupInteractionIcon, so an icon goes away whatever the object would answer now.
void KYNCharacterComponent::ShowWantedInteractionIcon(KYNOBJID id, bool player) const
{
    if (id == 0)
    {
        return;
    }
    WantsInteractionIcon wants;
    SendToObject(id, wants);
    if (wants.bWantsIcon)
    {
        SetupInteractionIcon(id, true, player);
    }
}

// The counterpart of SetInteraction for the other player, with a selection of its own, so that
// both icons can be shown at once.
void KYNCharacterComponent::SetInteractionPlayer(KYNOBJID id)
{
    if (id == mSelectedInteractionPlayer)
    {
        return;
    }
    if (mSelectedInteractionPlayer != 0)
    {
        SetupInteractionIcon(mSelectedInteractionPlayer, false, true);
    }
    mSelectedInteractionPlayer = id;
    ShowWantedInteractionIcon(id, true);
}

// The selected player gets the billboard icon. Any other object gets the icon above its head,
// except characters, which get none by this route.
void KYNCharacterComponent::SetupInteractionIcon(KYNOBJID id, bool show, bool player) const
{
    if (player)
    {
        ShowBillboardInteractIcon icon;
        icon.bShowIcon = show;
        SendToObject(id, icon);
        return;
    }
    IsCharacter character;
    SendToObject(id, character);
    if (!character.isChar)
    {
        SetIconAboveHead icon;
        icon.iconMode = kIconModeInteraction;
        icon.iconType = kIconTypeInteraction;
        icon.bIconOff = !show;
        SendToObject(id, icon);
    }
}

// Clearing the object always works, but a new object needs a character that can interact and is
// within range. If either fails, the old selection and its icon stay. The player is applied in
// both cases without these tests.
void KYNCharacterComponent::SelectPotentialInteraction(KYNOBJID interaction, KYNOBJID interactionPlayer)
{
    if (interaction != mSelectedPotentialInteraction)
    {
        if (interaction == 0)
        {
            SetInteraction(0);
        }
        else
        {
            if (CanInteract() && IsInteractionWithinRange(interaction))
            {
                SetInteraction(interaction);
            }
        }
    }
    SetInteractionPlayer(interactionPlayer);
}

bool KYNCharacterComponent::msgSetPlayerInteraction(GameMessageBase& message)
{
    const KYNOBJID interaction = static_cast<SetPlayerInteraction&>(message).interaction;
    if (interaction == mCurrentInteraction)
    {
        return true;
    }
    // The old interaction must be ended before the new ID is stored, because the handling of the
    // owner's message zeroes mCurrentInteraction and would wipe out the new one.
    if (mCurrentInteraction != 0)
    {
        TerminateInteraction replaced;
        replaced.type = TerminateInteractionType::user;
        replaced.ObjIDTerminator = OwnerID();
        SendToObject(mCurrentInteraction, replaced);
        SendToOwner(replaced);
    }
    mCurrentInteraction = interaction;
    return true;
}

// Ends the running interaction if the message is consistent; otherwise it logs the reason and
// changes nothing.
bool KYNCharacterComponent::msgTerminateInteraction(GameMessageBase& message)
{
    const auto& terminate = static_cast<TerminateInteraction&>(message);
    const int32_t type = static_cast<int32_t>(terminate.type);
    const char16_t* refusal = nullptr;
    // This test is needed for type 2 as well: with no interaction running, a zero terminator would
    // equal mCurrentInteraction and be accepted.
    if (terminate.ObjIDTerminator == 0)
    {
        refusal = u"TerminateInteraction message requires a terminating object ID.";
    }
    else if (type < 0 || type > 2)
    {
        refusal = u"TerminateInteraction message's 'type' was invalid.";
    }
    else if (type != 2 && terminate.ObjIDTerminator != OwnerID())
    {
        refusal =
            u"TerminateInteraction message with 'user' or 'range' as type requires terminating object ID "
            u"be the local character.";
    }
    else if (type == 2 && terminate.ObjIDTerminator != mCurrentInteraction)
    {
        refusal =
            u"TerminateInteraction message with 'fromInteraction' as type requires terminating object ID "
            u"be the local character's current interaction.";
    }
    if (refusal != nullptr)
    {
        GetKynLogger().Log(refusal, 3);
        return true;
    }
    mCurrentInteraction = 0;
    // Types 0 and 1 carry the character's own ID, so this is meant for type 2, where the object
    // that ended the interaction also loses its selection.
    if (terminate.ObjIDTerminator == mSelectedPotentialInteraction)
    {
        mSelectedPotentialInteraction = 0;
        mInteractionTarget = 0;
    }
    // Accepted: the interaction's other components hear the end too.
    return false;
}

bool KYNCharacterComponent::msgSetPickingTarget(GameMessageBase& message)
{
    auto& picking = static_cast<SetPickingTarget&>(message);
    const int32_t kind = static_cast<int32_t>(picking.mouseInteraction);
    if (kind == 1 || picking.targetID == 0)
    {
        // The ID is passed by reference, so if the object forwards its clicks, the message holds
        // the forwarded object's ID afterwards.
        HandleMouseInteraction(picking.targetID);
    }
    else if (kind == 3)
    {
        // The menu opens only for the player already selected; a click of this kind on anyone else
        // is ignored.
        if (picking.targetID == mSelectedInteractionPlayer)
        {
            HandleCharacterClick(picking.targetID);
        }
    }
    else
    {
        HandleMouseNonInteraction(picking.targetID);
    }
    return true;
}

void KYNCharacterComponent::HandleMouseInteraction(KYNOBJID& id)
{
    // Picking something else, or nothing, drops the old target, so CheckForInteractions no longer
    // selects it again. Picking the current target again does nothing.
    if (mInteractionTarget != id)
    {
        mInteractionTarget = 0;
    }
    if (id == 0 || id == mInteractionTarget)
    {
        return;
    }
    DoesForwardTargetClicking forwards;
    SendToObject(id, forwards);
    if (forwards.bForwardsClick)
    {
        id = forwards.objIDForwardedToObj;
    }
    // Tested after forwarding, because an object may forward its click to the character itself.
    if (id == OwnerID())
    {
        return;
    }
    if (CanInteract())
    {
        SetSelectedPotentialInteraction select;
        select.interaction = id;
        // The selected player is passed along unchanged, since a zero here would ask for that
        // selection to be cleared.
        select.interactionPlayer = mSelectedInteractionPlayer;
        SendToOwner(select);
    }
    IsCharacter character;
    SendToObject(id, character);
    if (character.isChar)
    {
        HandleCharacterClick(id);
    }
}

// Such a pick matters only while the running interaction is a pet and the taming minigame is
// active. The owner then receives the picked object.
void KYNCharacterComponent::HandleMouseNonInteraction(KYNOBJID id)
{
    if (mCurrentInteraction == 0 || id == 0)
    {
        return;
    }
    GetInteraction interaction;
    SendToObject(mCurrentInteraction, interaction);
    if (interaction.type != InteractionType::PET)
    {
        return;
    }
    GetPetTamingMinigameActive taming;
    SendToOwner(taming);
    if (taming.bActive)
    {
        PetTamingObjectPicked picked;
        picked.pickedObjID = id;
        SendToOwner(picked);
    }
}

void KYNCharacterComponent::HandleCharacterClick(KYNOBJID id)
{
    GetName name;
    SendToObject(id, name);
    CallPlayerContextMenu(name.name, true, id);
}

void KYNCharacterComponent::OnRequestPlayerContextMenu(const GFxValue& arguments)
{
    // Any value other than a narrow text counts as no name.
    const GFxValue* member = arguments.FindMember("playerName");
    const char* name = member != nullptr ? member->GetString() : nullptr;
    CallPlayerContextMenu(StringToWString(name != nullptr ? name : ""), false, 0);
}

// Gathers the menu's position and the player's friend and ignore state, then opens the menu in the
// UI. An empty name opens nothing, which covers both an object without a name and a UI request
// without one.
void KYNCharacterComponent::CallPlayerContextMenu(const std::u16string& name, bool isGhosted,
                                                  KYNOBJID playerID)
{
    if (name.empty())
    {
        return;
    }
    GetPosition where;
    SendToObject(playerID, where);
    CameraWorldToScreenMsg project;
    project.cameraIndex = -1;
    project.point = where.pos;
    Table().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &project, KYN_MSG_SITE);
    RenderGetScreenSizeMsg screen;
    Table().SendInterfaceMessage(KYN_INTERFACE_RENDER, &screen, KYN_MSG_SITE);
    const double width = screen.width;
    const double height = screen.height;
    // The projection gives fractions of the screen with y growing upwards, so y is flipped for the
    // UI. On a 1920 by 1080 screen, x 0.5 and y 0.25 become 960 and 810.
    const int32_t mouseX = ScreenCoordinate(width * project.x);
    const int32_t mouseY = ScreenCoordinate(height - height * project.y);
    IsPlayerInIgnoreListMsg ignored;
    ignored.wsName = name;
    SendToOwner(ignored);
    IsFriendMsg isFriend;
    isFriend.wsName = name;
    SendToOwner(isFriend);
    GFxValue args;
    // The ID goes as text so that all its digits reach the menu; a script number could round a
    // large one.
    args.GetOrCreateMember("playerID").SetString(std::to_string(playerID).c_str());
    args.GetOrCreateMember("mouseX").SetNumber(mouseX);
    args.GetOrCreateMember("mouseY").SetNumber(mouseY);
    args.GetOrCreateMember("isGhosted").SetBoolean(isGhosted);
    args.GetOrCreateMember("isIgnored").SetBoolean(ignored.bIsIgnored);
    args.GetOrCreateMember("isFriend").SetBoolean(isFriend.bFriend);
    args.GetOrCreateMember("playerName").SetStringW(name.c_str());
    SendUIMessage("OpenPlayerContextMenu", std::move(args));
}
