// The modular build's modules: used from the inventory, used on a slot, equipped, dropped, picked up, the
// finished model split back into its modules, and their flights into the slots and to the ground.
#include "kyngame/components/building/KYNModularBuildComponent.h"

#include "ModelComponentMessages.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5025.h"
#include "kynutil/KynMath.h"

#include "gamemessages/AttachItem.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/ClientUseModuleOn.h"
#include "gamemessages/GetComponentData.h"
#include "gamemessages/GetInventoryList.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/ModularBuildConvertModel.h"
#include "gamemessages/ModularBuildMoveAndEquip.h"
#include "gamemessages/ModuleAssemblyPartInfo.h"
#include "gamemessages/ModuleDropped.h"
#include "gamemessages/ModuleEquipped.h"
#include "gamemessages/ModuleInfo.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/MoveItemBetweenInventoryTypes.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/ResyncEquipment.h"
#include "gamemessages/SetAnimationSet.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/UnEquipInventory.h"
#include "gamemessages/UseItemOnClient.h"

#include <algorithm>
#include <cmath>

namespace
{
using Build = KYNModularBuildComponent;

constexpr const char16_t* kModuleTable = u"ModuleComponent";
constexpr const char16_t* kMustBeInMode = u"UGG_MODBUILD_MUST_BE_IN_MODULAR_BUILD_MODE";
constexpr const char16_t* kNotAModule = u"UGG_MODBUILD_NOT_A_MODULE";
constexpr const char16_t* kDoesntGoThere = u"UGG_MODBUILD_THAT_PART_DOESNT_GO_THERE";
// Inventory type numbers. The starter item is looked up in 0; a module moves from 5 to 6 when the
// station takes it and from 6 back to 5 when it is returned.
constexpr int32_t kPlayerItems = 0;
constexpr int32_t kHeldModules = 5;
constexpr int32_t kStationModules = 6;
constexpr int32_t kModuleHelp = 42;
constexpr int32_t kSnapHelp = 43;
constexpr int32_t kGroundHelp = 53;
constexpr int32_t kEquipEffect = 1051;
constexpr int32_t kSnapEffect = 1049;
// Start value of the nearest-module search, so a module 1000 or more away is never picked as the
// nearest.
constexpr float kNearestBound = 1000.0f;
// Height above the player's position at which a module begins its fall to the ground.
constexpr float kDropStart = 4.0f;
// Eased progress above this counts as arrived, so ending a flight does not hang on a float
// reaching exactly 1.
constexpr float kDoneAt = 0.99f;

// The missions whose state explains why the player has no starter item, with their two hints.
struct MissionHint
{
    int32_t mission;
    const char16_t* talk;
    const char16_t* complete;
};
// Order matters: the first mission whose state matches supplies the hint, so 173 wins over 308
// when both match.
constexpr MissionHint kMissionHints[] = {
    {173, u"UGG_MOD_BUILD_TALK_TO_KESTA", u"UGG_MOD_BUILD_COMPLETE_KESTAS_MISSION"},
    {308, u"UGG_MOD_BUILD_TALK_TO_DURIM", u"UGG_MOD_BUILD_COMPLETE_DURIMS_MISSION"},
};

float Distance(const NiPoint3& a, const NiPoint3& b)
{
    return (a - b).Length();
}
} // namespace

std::u16string KYNModularBuildComponent::Translate(const char16_t* key) const
{
    return GetKYNTranslator().Translate(key);
}

void KYNModularBuildComponent::Tooltip(const char16_t* key) const
{
    ModularBuild::DisplayModularBuildTooltip(Table(), kTooltipMs, Translate(key));
}

// Also false when the query itself goes unanswered, so callers treat an unknown template like one
// without the component.
bool KYNModularBuildComponent::TemplateHasComponent(ZIM templateID, int32_t componentType) const
{
    KYNMsg5025 components;
    components.templateID = templateID;
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &components, KYN_MSG_SITE) &&
           components.components.count(componentType) != 0;
}

// Gives -1 when the object does not answer. It needs the live object, so it has to be called
// before the object is deleted.
ZIM KYNModularBuildComponent::TemplateOf(KYNOBJID objectID) const
{
    GetZIM zim;
    return ToObject(objectID, zim) ? zim.objtemplate : -1;
}

// On failure neither output is written, so callers preset them or keep the last value on purpose.
// DroppingModel2RS also uses a false result as the sign that a freshly loaded module cannot answer
// yet.
bool KYNModularBuildComponent::ModuleInfoOf(KYNOBJID objectID, NiQuaternion& placement, int32_t* partCode) const
{
    ModuleInfo info;
    if (objectID == 0 || !ToObject(objectID, info))
    {
        return false;
    }
    placement = info.qPlacementRot;
    if (partCode != nullptr)
    {
        *partCode = info.iPartCode;
    }
    return true;
}

// The slot layout and the placements are separate lists, so an index that is valid for one may lie
// past the end of the other; null reports that case. The pointer leads into mSlotLayout and must
// not be kept across a change to that vector.
const NiPoint3* KYNModularBuildComponent::SlotPosition(size_t slot) const
{
    return slot < mSlotLayout.size() ? &mSlotLayout[slot].position : nullptr;
}

// Takes the item off the player first, then moves it to the station's inventory type. The move
// names the module by its template, while the unequip names the single item.
void KYNModularBuildComponent::TakeModuleFromPlayer(KYNOBJID playerID, KYNOBJID item, ZIM templateID)
{
    UnEquipInventory unequip;
    unequip.itemtounequip = item;
    ToObject(playerID, unequip);
    MoveItemBetweenInventoryTypes move;
    move.templateID = templateID;
    move.inventoryTypeA = kHeldModules;
    move.inventoryTypeB = kStationModules;
    ToObject(playerID, move);
}

// The reverse of TakeModuleFromPlayer, for a module pushed out of its slot. The template is read
// from the world object, so the delete has to come last.
void KYNModularBuildComponent::GiveBackModule(KYNOBJID playerID, KYNOBJID module)
{
    MoveItemBetweenInventoryTypes move;
    move.templateID = TemplateOf(module);
    move.inventoryTypeA = kStationModules;
    move.inventoryTypeB = kHeldModules;
    move.showFlyingLoot = false;
    ToObject(playerID, move);
    PostDelete(module);
}

// Puts the module into the slot and returns the one it displaced, or 0 if the slot was empty or
// already held this same module. The caller must hand a nonzero result to GiveBackModule, or the
// old object stays in the world. The slot index is not checked here, so it must be valid.
KYNOBJID KYNModularBuildComponent::PlaceIntoSlot(KYNOBJID playerID, int32_t slot, KYNOBJID module, bool near)
{
    PlacementHelper& placement = GetPlacements()[static_cast<size_t>(slot)];
    ModularBuild::PlaySoundMB(Table(), playerID, kSlotSound);
    if (near)
    {
        placement.HandleEvent(PlacementHelper::kPlayerNear);
    }
    placement.HandleEvent(PlacementHelper::kPlaced);
    const KYNOBJID old = placement.GetPlacedModule();
    placement.SetPlacedModule(module);
    return old != module ? old : 0;
}

// Loads the object with this station as its owner and records it under the same id. The recorded
// position is only the place of loading; the range checks ask the object where it is now, since it
// may have flown elsewhere since.
void KYNModularBuildComponent::AddDroppedPart(KYNOBJID id, ZIM templateID, const NiPoint3& position,
                                              const NiQuaternion& rotation, bool flag)
{
    ModularBuild::LoadObject(&Table(), id, OwnID(), templateID, position, rotation, flag);
    mDroppedModules.push_back({id, id, position, templateID});
}

void KYNModularBuildComponent::CleanupDroppedParts(KYNOBJID)
{
    for (const DroppedModule& module : mDroppedModules)
    {
        PostDelete(module.object);
    }
    mDroppedModules.clear();
}

// Works in two steps: the template gives the id of its module component, and that id is the key of
// the row in the module table. When either step finds nothing the result is false and both outputs
// keep the values the caller gave them.
bool KYNModularBuildComponent::ModuleRow(ZIM templateID, int32_t& buildType, int32_t& partCode)
{
    GetComponentData data;
    data.objZIM = templateID;
    data.componentType = kModuleComponentType;
    ToObject(OwnID(), data);
    if (data.componentID == -1)
    {
        return false;
    }
    KYNMsg5001 query;
    query.tableName = kModuleTable;
    query.key = data.componentID;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &query, KYN_MSG_SITE);
    if (query.row == nullptr)
    {
        return false;
    }
    GetDBValueInt32(query.row, kModuleTable, u"buildType", buildType);
    GetDBValueInt32(query.row, kModuleTable, u"partCode", partCode);
    return true;
}

bool KYNModularBuildComponent::IsModuleTypeValid(ZIM templateID)
{
    int32_t buildType = -1;
    int32_t partCode = -1;
    return ModuleRow(templateID, buildType, partCode) && buildType == GetBuildType();
}

// Judges by the scene node: an object that does not answer, or answers with a null node, does not
// count as equipped.
bool KYNModularBuildComponent::IsPartToDropReallyEquipped(KYNOBJID objectID)
{
    GetNode node;
    return ToObject(objectID, node) && node.rnode != nullptr;
}

// A slot can be named by either of its ghosts or by the module standing in it, so a drop on any of
// the three finds the same slot. Gives -1 when no slot knows the object.
int32_t KYNModularBuildComponent::FindPlacementForObject(KYNOBJID objectID) const
{
    const std::vector<PlacementHelper>& slots = GetPlacements();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i].GetInitialGhost() == objectID || slots[i].GetEquipGhost() == objectID ||
            slots[i].GetPlacedModule() == objectID)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The checks run from general to specific, each with its own tooltip: build mode, then being a
// module at all, then the build type. Nothing is taken from the player until all three pass.
bool KYNModularBuildComponent::onUseItemOnClient(GameMessageBase& message)
{
    const auto& use = static_cast<UseItemOnClient&>(message);
    if (!mInBuildMode)
    {
        Tooltip(kMustBeInMode);
        return true;
    }
    if (!TemplateHasComponent(use.itemZIM, kModuleComponentType))
    {
        Tooltip(kNotAModule);
        return true;
    }
    if (!IsModuleTypeValid(use.itemZIM))
    {
        Tooltip(kDoesntGoThere);
        return true;
    }
    // While mBusy is set, onModuleDropped and onModulePickedUp ignore their messages, which keeps
    // a second action from starting on top of this one. The timer is started along with it for
    // kBusySeconds.
    SetTimer(kBusySeconds, kResetTimer);
    mLastUse = Now();
    TakeModuleFromPlayer(use.playerID, use.itemToUse, use.itemZIM);
    mCurrentModule = NewObjectID();
    mBusy = true;
    AddDroppedPart(mCurrentModule, use.itemZIM, use.targetPosition, NiQuaternion::IDENTITY, false);
    return true;
}

// Bit 1 of a mission's state gives the talk hint, bit 2 or 4 the complete hint. If 173 reports 8,
// neither matches and 308 is asked; if that reports 4, its complete hint is shown. With no match
// in either, no tooltip appears.
void KYNModularBuildComponent::ShowMissionHint(KYNOBJID user)
{
    for (const MissionHint& hint : kMissionHints)
    {
        GetMissionState state;
        state.missionID = hint.mission;
        ToObject(user, state);
        if ((state.missionState & 1) != 0)
        {
            Tooltip(hint.talk);
            return;
        }
        if ((state.missionState & (2 | 4)) != 0)
        {
            Tooltip(hint.complete);
            return;
        }
    }
}

// Starts a build by having the player use the first starter item found in the inventory, with the
// player as the target. Without such an item only a mission hint is given, and while a build is
// running the use has no effect.
bool KYNModularBuildComponent::msgClientUse(GameMessageBase& message)
{
    const auto& use = static_cast<ClientUse&>(message);
    if (mBuildState)
    {
        return true;
    }
    GetInventoryList list;
    list.inventoryType = kPlayerItems;
    ToObject(use.user, list);
    for (const auto& [id, item] : list.inventoryList)
    {
        if (TemplateHasComponent(item.templateID, kStarterComponentType))
        {
            RequestUseItemOn request;
            request.itemToUse = id;
            request.itemZIM = item.templateID;
            request.targetObject = use.user;
            ToObject(use.user, request);
            return true;
        }
    }
    ShowMissionHint(use.user);
    return true;
}

bool KYNModularBuildComponent::msgClientUseModuleOn(GameMessageBase& message)
{
    const auto& use = static_cast<ClientUseModuleOn&>(message);
    if (!mInBuildMode)
    {
        Tooltip(kMustBeInMode);
        return true;
    }
    // A finished model is tested for before the module check, because it takes another route: only
    // its id is stored here, and DroppingModelRS does the splitting when the run state is next
    // executed.
    if (IsCreatedZIM(use.droppedZIM))
    {
        mModelID = use.droppedObjectID;
        mRunState = &Build::DroppingModelRS;
        return true;
    }
    if (!TemplateHasComponent(use.droppedZIM, kModuleComponentType))
    {
        Tooltip(kNotAModule);
        return true;
    }
    if (!mBuildState)
    {
        Tooltip(kMustBeInMode);
        return true;
    }
    int32_t buildType = -1;
    int32_t partCode = -1;
    if (!ModuleRow(use.droppedZIM, buildType, partCode))
    {
        return true;
    }
    if (buildType != GetBuildType())
    {
        Tooltip(kDoesntGoThere);
        return true;
    }
    int32_t slot = FindPlacementForObject(use.dropTarget);
    if (slot == -1)
    {
        return true;
    }
    mSnapPending = true;
    std::vector<PlacementHelper>& slots = GetPlacements();
    // The slot dropped on is only a first choice. If it does not take the part, the first slot
    // that does is used: a part with code 3 dropped on slot 0 goes to slot 2 when that is the
    // first to accept 3.
    if (!slots[static_cast<size_t>(slot)].HasPartCode(partCode))
    {
        for (size_t i = 0; i < slots.size(); ++i)
        {
            if (slots[i].HasPartCode(partCode))
            {
                slot = static_cast<int32_t>(i);
                break;
            }
        }
    }
    // A slot without a layout entry has no position of its own, so the module is then loaded at
    // the owner's position.
    const NiPoint3* at = SlotPosition(static_cast<size_t>(slot));
    const NiPoint3 target = at != nullptr ? *at : OwnerPosition();
    mCurrentModule = NewObjectID();
    Help(use.playerID, kModuleHelp);
    TakeModuleFromPlayer(use.playerID, use.droppedObjectID, use.droppedZIM);
    AddDroppedPart(mCurrentModule, use.droppedZIM, target, NiQuaternion::IDENTITY, false);
    // The module is loaded right at its target, so no flight is needed and any run state still set
    // is replaced by idle.
    mRunState = &Build::IdleRS;
    mTargetSlot = slot;
    const KYNOBJID old = PlaceIntoSlot(use.playerID, slot, mCurrentModule);
    UpdateButtonState(UpdateEnableCheck());
    // The displaced module goes back to the player only after the new one is in the slot and the
    // button has been updated.
    if (old != 0)
    {
        GiveBackModule(use.playerID, old);
    }
    return true;
}

// Serves both equipping and unequipping. Each slot that accepts the part gets the matching event,
// and only such a slot sets mCarriedPartCode, so equipping a part that fits nowhere leaves the
// code unchanged.
bool KYNModularBuildComponent::onModuleEquipped(KYNOBJID, GameMessageBase& message)
{
    const auto& equipped = static_cast<ModuleEquipped&>(message);
    bool slotTakesIt = false;
    for (PlacementHelper& slot : GetPlacements())
    {
        if (!slot.HasPartCode(equipped.iPartCode))
        {
            continue;
        }
        slotTakesIt = true;
        slot.HandleEvent(equipped.bIsEquipped ? PlacementHelper::kPartEquipped : PlacementHelper::kPartUnequipped);
        mCarriedPartCode = equipped.iPartCode;
        slot.ToggleTooltipIndicatorIcon(true);
    }
    const KYNOBJID player = LocalPlayer();
    PositionOf(player, mStuckReference);
    Help(player, kModuleHelp);
    ModularBuild::PlaySoundMB(Table(), player, kEquipSound);
    if (equipped.bIsEquipped)
    {
        // onModulePickedUp plays the same effect and sets the same flag, so the equip message that
        // follows a pick-up does not play it twice while the flag is still on.
        if (!mIdleEffectOn)
        {
            ModularBuild::PlayEffect(Table(), player, u"create", "", kEquipEffect);
            mIdleEffectOn = true;
            SetTimer(kBusySeconds, kIdleEffectTimer);
        }
        if (slotTakesIt)
        {
            ShowPlayerMarker(true);
        }
    }
    else
    {
        mPickUpCandidate = 0;
        // -1 means nothing is carried. It lets CheckIfDroppedModulesInRange search for modules
        // again and stops CheckIfEquippedModuleInRange. It has to come after the loop above, which
        // stores the part code on unequipping too.
        mCarriedPartCode = -1;
        ShowPlayerMarker(false);
    }
    return true;
}

// Turns a carried module into a world object. UpdatePlacements decides whether it snaps into a
// slot or falls to the ground, and the run state it sets carries out the flight afterwards.
bool KYNModularBuildComponent::onModuleDropped(KYNOBJID, GameMessageBase& message)
{
    const auto& dropped = static_cast<ModuleDropped&>(message);
    if (mBusy)
    {
        return true;
    }
    mLastUse = Now();
    mBusy = true;
    SetTimer(kBusySeconds, kResetTimer);
    const KYNOBJID player = LocalPlayer();
    NiPoint3 at;
    PositionOf(player, at);
    if (IsCreatedZIM(dropped.templateID))
    {
        mModelID = dropped.placedPartID;
        mRunState = &Build::DroppingModelRS;
        return true;
    }
    // If the part is not really on the player, taking it would move something that is not in hand.
    // The player's equipment is resynced instead and no world object is made.
    if (!IsPartToDropReallyEquipped(dropped.placedPartID))
    {
        ResyncEquipment resync;
        ToObject(player, resync);
        return true;
    }
    MakeVisible(&Table(), dropped.placedPartID, false);
    TakeModuleFromPlayer(player, dropped.placedPartID, dropped.templateID);
    // The new id must exist before UpdatePlacements, which writes it into the slot. The object
    // itself is loaded further down; the run state chosen in between is only stored, so it finds
    // the object when it later asks for its position.
    mCurrentModule = NewObjectID();
    UpdatePlacements(dropped.iPartCode);
    UpdateButtonState(UpdateEnableCheck());
    PlayAnimation animation;
    animation.animationID = u"setdown-carry";
    animation.fPriority = kEffectPriority;
    ToObject(player, animation);
    SetAnimationSet set;
    set.bPush = false;
    ToObject(player, set);
    AddDroppedPart(mCurrentModule, dropped.templateID, at + NiPoint3(0.0f, kDropLift, 0.0f),
                   NiQuaternion::IDENTITY, false);
    return true;
}

// Chooses the first slot in list order, not the nearest, that takes the part and lies closer than
// kReach to the player. A slot at exactly kReach is out.
void KYNModularBuildComponent::UpdatePlacements(int32_t partCode)
{
    const KYNOBJID player = LocalPlayer();
    NiPoint3 at;
    PositionOf(player, at);
    std::vector<PlacementHelper>& slots = GetPlacements();
    int32_t target = -1;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const NiPoint3* position = SlotPosition(i);
        if (slots[i].HasPartCode(partCode) && position != nullptr && Distance(*position, at) < kReach)
        {
            target = static_cast<int32_t>(i);
            break;
        }
    }
    if (target != -1)
    {
        Help(player, kSnapHelp);
        mRunState = &Build::SnappingModuleRS;
        slots[static_cast<size_t>(target)].ToggleTooltipIndicatorIcon(false);
        mTargetSlot = target;
        // The slot is filled before the flight begins, so it already holds the new module when
        // onModuleDropped updates the button. SnappingModule2RS sends the placed event once more
        // on arrival.
        if (const KYNOBJID old = PlaceIntoSlot(player, target, mCurrentModule))
        {
            GiveBackModule(player, old);
        }
    }
    else
    {
        Help(player, kGroundHelp);
        mRunState = &Build::DroppingModuleRS;
        ModularBuild::PlaySoundMB(Table(), player, kGroundSound);
    }
    for (size_t i = 0; i < slots.size(); ++i)
    {
        // With no target found, target is -1 and equals no index, so every slot is told that the
        // part was dropped elsewhere.
        if (static_cast<int32_t>(i) != target)
        {
            slots[i].HandleEvent(PlacementHelper::kDroppedElsewhere);
        }
    }
}

// Runs once to fill in the flight, then hands over to SnappingModule2RS, which moves the module on
// each later pass.
void KYNModularBuildComponent::SnappingModuleRS()
{
    if (mCurrentModule != 0)
    {
        const KYNOBJID player = LocalPlayer();
        NiPoint3 from;
        PositionOf(mCurrentModule, from);
        // If the module does not answer, the member keeps its earlier rotation, for example the
        // one read when the module was picked up.
        ModuleInfoOf(mCurrentModule, mModulePlacementRotation);
        const NiPoint3* end = mTargetSlot >= 0 ? SlotPosition(static_cast<size_t>(mTargetSlot)) : nullptr;
        mSnapFlight.id = mCurrentModule;
        mSnapFlight.start = from;
        // Without a target slot or a layout position the previous end point stays in use.
        mSnapFlight.end = end != nullptr ? *end : mSnapFlight.end;
        // The module starts turned as the player carried it: the placement rotation is applied
        // first, then the player's own. Swapping the factors would give another pose.
        mSnapFlight.startRotation = RotationOf(player) * mModulePlacementRotation;
        mSnapFlight.endRotation = SlotRotation(mModulePlacementRotation);
    }
    mFlightStart = Now();
    mRunState = &Build::SnappingModule2RS;
}

void KYNModularBuildComponent::SnappingModule2RS()
{
    const float t = Gain(0.5f, Progress(kShortFlight));
    // The module is moved before the test for the end, so the pass that finishes the flight still
    // draws its last position.
    FlyModule(mSnapFlight, t, true);
    if (t > kDoneAt)
    {
        // mTargetSlot can be -1 or outlive a change of the slot list, so it is checked before it
        // is used as an index.
        if (mTargetSlot >= 0 && static_cast<size_t>(mTargetSlot) < GetPlacements().size())
        {
            GetPlacements()[static_cast<size_t>(mTargetSlot)].HandleEvent(PlacementHelper::kPlaced);
        }
        mRunState = &Build::IdleRS;
        ModularBuild::PlayEffect(Table(), LocalPlayer(), u"create", "", kSnapEffect);
    }
}

void KYNModularBuildComponent::DroppingModuleRS()
{
    const KYNOBJID player = LocalPlayer();
    const NiQuaternion rotation = RotationOf(player);
    NiPoint3 at;
    PositionOf(player, at);
    NiPoint3 forward = rotation.Rotate(NiPoint3(0.0f, 0.0f, 1.0f));
    // Only the heading counts, so the step stays level. A direction of (0.6, 0.5, 0.8) becomes
    // (0.6, 0, 0.8), whose length is 1, and is then scaled to kDropAhead. If nothing is left after
    // flattening, the step stays zero and the division is skipped.
    forward.y = 0.0f;
    const float length = forward.Length();
    if (length > 0.0f)
    {
        forward = forward * (kDropAhead / length);
    }
    NiPoint3 destination = at + forward;
    if (!IsDropDestinationOK(at, destination))
    {
        // When the way ahead is blocked but there is room behind, the player steps back and the
        // module lands where the player stood. With the player at 10 and a step of 2, 12 is
        // blocked and 8 is free: the player moves to 8 and the module lands at 10.
        if (IsDropDestinationOK(at, at - forward))
        {
            SetPosition back;
            back.pos = at - forward;
            ToObject(player, back);
            destination = at;
        }
        else
        {
            destination = at - forward;
        }
    }
    if (mCurrentModule != 0)
    {
        NiQuaternion placement(0.0f, 0.0f, 0.0f, 0.0f);
        ModuleInfoOf(mCurrentModule, placement);
        mDropFlight = {mCurrentModule, at + NiPoint3(0.0f, kDropStart, 0.0f), destination, rotation * placement,
                       NiQuaternion::IDENTITY};
    }
    mFlightStart = Now();
    mRunState = &Build::DroppingModule2RS;
}

void KYNModularBuildComponent::DroppingModule2RS()
{
    const float t = Gain(0.5f, Progress(kShortFlight));
    FlyModule(mDropFlight, t, true);
    if (t > kDoneAt)
    {
        // Once landed, the module can be offered for picking up right away, without waiting for
        // the range check to find it.
        mPickUpCandidate = mDropFlight.id;
        mRunState = &Build::IdleRS;
    }
}

void KYNModularBuildComponent::DroppingModelRS()
{
    mFlightStart = Now();
    mFlightDuration = 1.0f;
    // The part list is read before the conversion is requested, so it does not depend on what the
    // conversion does to the model.
    ModuleAssemblyPartInfo parts;
    ToObject(mModelID, parts);
    ModularBuildConvertModel convert;
    convert.modelID = mModelID;
    ToObject(OwnID(), convert);
    NiPoint3 at;
    PositionOf(LocalPlayer(), at);
    mModelPartFlights.clear();
    // The smallest of the five sizes keeps index i valid in every list. With 4 templates, 3
    // positions and 3 slots, three flights are made and the fourth part gets none.
    const size_t count = std::min({parts.zims.size(), parts.poss.size(), parts.rots.size(), mSlotLayout.size(),
                                   GetPlacements().size()});
    for (size_t i = 0; i < count; ++i)
    {
        Flight flight;
        flight.id = NewObjectID();
        // The part positions are offsets, added here to the player's position, while the end
        // points come straight from the slot layout. Part i belongs to slot i, an order
        // DroppingModel3RS relies on.
        flight.start = at + parts.poss[i];
        flight.end = mSlotLayout[i].position;
        flight.startRotation = parts.rots[i];
        // Only a provisional end rotation: the proper one needs the module's placement rotation,
        // which DroppingModel2RS fetches once the object answers.
        flight.endRotation = parts.rots[i];
        mModelPartFlights.push_back(flight);
        AddDroppedPart(flight.id, parts.zims[i], flight.start, parts.rots[i], false);
    }
    mRunState = &Build::DroppingModel2RS;
}

// Repeats on each pass until every module has given its info, since the objects were only just
// requested. One silent module holds back the whole group; an empty list passes at once.
void KYNModularBuildComponent::DroppingModel2RS()
{
    bool all = true;
    for (Flight& flight : mModelPartFlights)
    {
        NiQuaternion placement;
        if (ModuleInfoOf(flight.id, placement))
        {
            flight.endRotation = SlotRotation(placement);
        }
        else
        {
            all = false;
        }
    }
    if (all)
    {
        mRunState = &Build::DroppingModel3RS;
    }
}

void KYNModularBuildComponent::DroppingModel3RS()
{
    const float t = Gain(kModelGain, Progress(mFlightDuration));
    for (const Flight& flight : mModelPartFlights)
    {
        FlyModule(flight, t, true);
    }
    if (t <= kDoneAt)
    {
        return;
    }
    const KYNOBJID player = LocalPlayer();
    // Slots are filled only after the shared flight is over, and by index, matching the order in
    // which the flights were built. The near event is sent first because the player may not have
    // walked up to each slot.
    for (size_t i = 0; i < mModelPartFlights.size(); ++i)
    {
        if (const KYNOBJID old =
                PlaceIntoSlot(player, static_cast<int32_t>(i), mModelPartFlights[i].id, true))
        {
            GiveBackModule(player, old);
        }
    }
    ShowPlayerMarker(false);
    UpdateButtonState(UpdateEnableCheck());
    mRunState = &Build::IdleRS;
}

// Accepts only a module recorded by this station and closer than kReach. The template is written
// back into the message itself, so whoever holds the message can read it afterwards.
bool KYNModularBuildComponent::onModulePickedUp(KYNOBJID, GameMessageBase& message)
{
    auto& picked = static_cast<ModulePickedUp&>(message);
    if (mBusy)
    {
        return true;
    }
    const KYNOBJID player = LocalPlayer();
    NiPoint3 at;
    NiPoint3 module;
    PositionOf(player, at);
    PositionOf(picked.moduleID, module);
    // This iterator is used again for the erase near the end, so nothing in between may add to or
    // remove from mDroppedModules.
    const auto record = std::find_if(mDroppedModules.begin(), mDroppedModules.end(),
                                     [&](const DroppedModule& dropped) { return dropped.object == picked.moduleID; });
    if (record == mDroppedModules.end() || Distance(at, module) >= kReach)
    {
        return true;
    }
    // The ModuleEquipped that follows brings the real part code.
    mCarriedPartCode = PartCodeOfNoSlot(picked.moduleID);
    // Part code, placement rotation and template all come from the live object and have to be read
    // before it is deleted. The code stays -1 if the module does not answer.
    int32_t partCode = -1;
    ModuleInfoOf(picked.moduleID, mModulePlacementRotation, &partCode);
    picked.templateID = TemplateOf(picked.moduleID);
    PostDelete(picked.moduleID);
    for (PlacementHelper& slot : GetPlacements())
    {
        // The slot that held the module is emptied and told so; the other slots that take the same
        // part learn that it was picked up elsewhere.
        if (slot.GetPlacedModule() == picked.moduleID)
        {
            slot.SetPlacedModule(0);
            slot.HandleEvent(PlacementHelper::kPickedUp);
        }
        else if (slot.HasPartCode(partCode))
        {
            slot.HandleEvent(PlacementHelper::kPickedUpElsewhere);
        }
    }
    ModularBuildMoveAndEquip equip;
    equip.templateID = picked.templateID;
    ToObject(OwnID(), equip);
    ModularBuild::PlayEffect(Table(), player, u"create", "", kEquipEffect);
    mIdleEffectOn = true;
    SetTimer(kBusySeconds, kIdleEffectTimer);
    mDroppedModules.erase(record);
    // The range check overwrites this only when it finds a module, so without the reset it would
    // go on naming the deleted one.
    mNearestDropped = 0;
    UpdateButtonState(UpdateEnableCheck());
    return true;
}

// The low 32 bits of the id, stepped past -1 and every slot's part code: client ids count up from a fixed
// high word, so their low bits are small numbers that real part codes can equal.
int32_t KYNModularBuildComponent::PartCodeOfNoSlot(KYNOBJID moduleID) const
{
    // Unsigned, so stepping past the top wraps to 0 without overflow. Low bits of 3 with slots
    // taking 3 and 4 give 5; low bits of 0xFFFFFFFF read as -1 and step on to 0.
    uint32_t code = static_cast<uint32_t>(moduleID & 0xFFFFFFFFu);
    const auto taken = [this](int32_t candidate)
    {
        return candidate == -1 ||
               std::any_of(GetPlacements().begin(), GetPlacements().end(),
                           [candidate](const PlacementHelper& slot) { return slot.HasPartCode(candidate); });
    };
    while (taken(static_cast<int32_t>(code)))
    {
        ++code;
    }
    return static_cast<int32_t>(code);
}

// Reacts only to a finished model in hand; single modules are handled by onModuleEquipped.
bool KYNModularBuildComponent::onAttachItem(KYNOBJID, GameMessageBase& message)
{
    const auto& attach = static_cast<AttachItem&>(message);
    if (!IsCreatedZIM(TemplateOf(attach.itemToAttach)))
    {
        return true;
    }
    // The highlight goes on the second slot; a station with one slot has none to light.
    if (HasSecondSlot())
    {
        GetPlacements()[1].HandleEvent(PlacementHelper::kPartEquipped);
    }
    ShowPlayerMarker(true);
    // Any value but -1 marks the player as carrying something, which stops the search for dropped
    // modules. With 1, the slots that take part code 1 get the near and far events.
    mCarriedPartCode = 1;
    return true;
}

void KYNModularBuildComponent::CheckIfDroppedModulesInRange()
{
    if (mCarriedPartCode != -1)
    {
        ShowDropMarker(false);
        return;
    }
    NiPoint3 at;
    PositionOf(LocalPlayer(), at);
    float nearest = kNearestBound;
    for (const DroppedModule& module : mDroppedModules)
    {
        NiPoint3 position;
        // A recorded module that gives no position, such as one already deleted, is passed over.
        if (!PositionOf(module.object, position))
        {
            continue;
        }
        const float distance = Distance(at, position);
        if (distance < nearest)
        {
            nearest = distance;
            mNearestDropped = module.object;
        }
    }
    // mInReach makes markers and candidate change only when the limit is crossed. With a reach of
    // 10, a nearest distance of 12 does nothing, 8 switches them on, 7 changes nothing and exactly
    // 10 switches them off.
    if (nearest < kReach && !mInReach)
    {
        mInReach = true;
        mPickUpCandidate = mNearestDropped;
        ShowPlayerMarker(true);
        ShowDropMarker(true);
    }
    else if (nearest >= kReach && mInReach)
    {
        mInReach = false;
        ShowPlayerMarker(false);
        ShowDropMarker(false);
        mPickUpCandidate = 0;
    }
}

// Sends near or far on every pass, not just on a change, to each slot that takes the carried part.
// Right after a pick-up the carried code fits no slot, so nothing is sent until the equip message
// brings the real one.
void KYNModularBuildComponent::CheckIfEquippedModuleInRange()
{
    if (mCarriedPartCode == -1)
    {
        return;
    }
    NiPoint3 at;
    PositionOf(LocalPlayer(), at);
    std::vector<PlacementHelper>& slots = GetPlacements();
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const NiPoint3* position = SlotPosition(i);
        if (!slots[i].HasPartCode(mCarriedPartCode) || position == nullptr)
        {
            continue;
        }
        slots[i].HandleEvent(Distance(*position, at) < kReach ? PlacementHelper::kPlayerNear
                                                                : PlacementHelper::kPlayerFar);
    }
}
