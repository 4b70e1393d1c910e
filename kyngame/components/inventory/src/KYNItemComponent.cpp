/*
 * Makes a game object act as an item that another object can wear. Startup loads slot, colours,
 * offset and preconditions from the database and registers the messages, which then arrive through
 * iSendMessage, either in its switch or in a handler method. Equipping and hiding meet in Hide,
 * which attaches the item's render node to the wearer or, for torso and legs without a node,
 * changes the wearer's look. While a build mode runs, mBuildInteraction changes pick priority,
 * interaction distance and what a use does. Two owners must be kept apart: GetOwner() is the
 * item's own game object, mOwnerID is the wearer.
 */
#include "kyngame/components/inventory/KYNItemComponent.h"

#include "kyngame/components/physics/TouchFactions.h"
#include "kyngame/components/shared/ComponentMessages.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/components/inventory/ItemEquipTimer.h"
#include "kynnetclient/KynChatLine.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynruzadezoreru/BBBMsg2017.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/CheckBuildType.h"
#include "gamemessages/CheckPrecondition.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/ClearItemsOwner.h"
#include "gamemessages/ClientUse.h"
#include "gamemessages/DeleteModelFromClient.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/EquipItem.h"
#include "gamemessages/GetBuildType.h"
#include "gamemessages/GetImagination.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetItemInfoKey.h"
#include "gamemessages/GetItemOwner.h"
#include "gamemessages/GetItemSlot.h"
#include "gamemessages/GetItemType.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/HideItem.h"
#include "gamemessages/IsItemEquippable.h"
#include "gamemessages/IsItemEquipped.h"
#include "gamemessages/IsItemRespond.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/ModularBuildBegin.h"
#include "gamemessages/ModularBuildEnd.h"
#include "gamemessages/ModulePickedUp.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PostLoadEquip.h"
#include "gamemessages/PropertyEditorBegin.h"
#include "gamemessages/PropertyEditorEnd.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/ReportItemInfo.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SetColor.h"
#include "gamemessages/SetInteractionDistance.h"
#include "gamemessages/SetLegs.h"
#include "gamemessages/SetTorso.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/UnEquipItem.h"
#include "kynutil/KynAngles.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"
#include "kynutil/KynTextHelpers.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <utility>

namespace
{
constexpr const char16_t* kItemTable = u"ItemComponent";
constexpr const char16_t* kOffsetTable = u"AccessoryDefaultLoc";
// The arguments are the template id, the table name and the row key, in that order; both table
// lookups of the template load share this text.
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";
constexpr float kBoundsMargin = 3.0f;
constexpr int32_t kBuildPickType = 14;
constexpr int32_t kExhibitPickType = 16;
constexpr int32_t kPropertyEditorState = 10;
constexpr int32_t kModularBuildState = 11;
constexpr int32_t kCharacterCreationState = 6;
constexpr int32_t kChatChannel = 3;
constexpr uint32_t kUseRefusedByPrecondition = 2;
constexpr uint32_t kUseRefusedByImagination = 1;

// One source serves all items. It is empty until SetBoundsSource fills it, so it has to be tested
// before it is called.
KYNItemComponent::BoundsSource& Bounds()
{
    static KYNItemComponent::BoundsSource source;
    return source;
}

// Gives -1 when there is no state machine or it is of another type. That equals none of the state
// constants here, so callers then behave as in ordinary play.
int32_t MainState()
{
    const auto* machine = dynamic_cast<const KYNMainStateMachine*>(GetKYNMainStateMachine().get());
    return machine != nullptr ? machine->GetCurrentState() : -1;
}

// A signed decimal 64-bit number at the start of the text; 0 when there is none or it does not fit.
KYNOBJID ParseObjectID(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
    {
        // Stopping at the first unit outside ASCII keeps the narrowing cast below exact, and
        // digits before that unit still count.
        if (unit > 0x7F)
        {
            break;
        }
        narrow.push_back(static_cast<char>(unit));
    }
    // from_chars does not skip blanks itself, so leading spaces and tabs are stepped over here.
    const size_t start = narrow.find_first_not_of(" \t");
    if (start == std::string::npos)
    {
        return 0;
    }
    int64_t value = 0;
    // Parsing ends at the first character that is not a digit, so " 42abc" gives 42. A number too
    // large for 64 bits sets an error code and becomes 0.
    const auto result = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), value);
    return result.ec == std::errc() ? static_cast<KYNOBJID>(value) : 0;
}

// Names the slots that Hide refuses to show during character creation.
bool IsHeldSlot(const std::u16string& location)
{
    return location == u"special_r" || location == u"special_l" || location == u"Extra_1";
}
} // namespace

KYNItemComponent::ConfigValues KYNItemComponent::ReadConfigValues(const KynNameValue& configData)
{
    ConfigValues values;
    if (configData.HasKey(u"owner"))
    {
        values.ownerID = configData.GetInt64(u"owner");
        // A zero from the integer read leads to a second try on the text form, so an id stored as
        // a string is still found. If that fails too, the item counts as having no owner.
        if (values.ownerID == 0)
        {
            values.ownerID = ParseObjectID(configData.GetWString(u"owner"));
        }
    }
    values.equip = configData.GetBool(u"equip");
    // Immediate equipping has no meaning alone, so it is true only when equip is true as well.
    values.equipImmediately = values.equip && configData.GetBool(u"equipImmed");
    return values;
}

void KYNItemComponent::SetBoundsSource(BoundsSource source)
{
    Bounds() = std::move(source);
}

// Both equip flags take hold only with a non-zero owner. An owned item starts as hidden, so that
// the first Hide(false) is a real change and attaches it instead of returning early.
KYNItemComponent::KYNItemComponent(int32_t componentID, KYNOBJID ownerID, bool equip, bool equipImmediately,
                                   KYNInterfaceTable* table, KYNTranslator* translator)
    : KYNComponent(componentID), mTable(table), mTranslator(translator), mOwnerID(ownerID),
      mEquipOnLoad(ownerID != 0 && equip), mEquipImmediately(ownerID != 0 && equipImmediately),
      mHidden(ownerID != 0)
{
}

// A waiting retry timer was given a raw pointer to this component, so it has to be cancelled
// before the component goes away.
KYNItemComponent::~KYNItemComponent()
{
    CancelPendingRetry();
}

KYNInterfaceTable& KYNItemComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& KYNItemComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

KYNOBJID KYNItemComponent::ItemID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// False means either that the item has no game object or that the send gave no positive result.
// Hide and EquipItemtoSlot rely on this to tell an item without a render node handler from one
// whose node is still null.
bool KYNItemComponent::GiveToItem(GameMessageBase& message) const
{
    return GetOwner() != nullptr && GetOwner()->iSendMessage(message) > 0;
}

// Goes to the wearer named by mOwnerID, not to the game object that GetOwner() returns.
void KYNItemComponent::SendToOwner(GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(mOwnerID, message);
    SendToGameObjects(&Table(), wrapper);
}

// The interface fills in the id; callers take 0 to mean that there is no local character.
KYNOBJID KYNItemComponent::LocalCharacter() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// Loading -------------------------------------------------------------------------------------------------

NiQuaternion KYNItemComponent::OffsetRotation(float degreesX, float degreesY, float degreesZ)
{
    NiMatrix3 aboutX;
    NiMatrix3 aboutY;
    NiMatrix3 aboutZ;
    // The table's axes are not the engine's: X is negated, the table's Z turns about Y and its Y
    // about Z. Angles of 10, 20, 30 thus become -10 about X, 30 about Y and 20 about Z. The order
    // of the product matters, because rotations do not commute.
    aboutX.MakeXRotation(-degreesX * kRadiansPerDegree);
    aboutY.MakeYRotation(degreesZ * kRadiansPerDegree);
    aboutZ.MakeZRotation(degreesY * kRadiansPerDegree);
    NiQuaternion rotation;
    rotation.FromRotation(aboutX * aboutY * aboutZ);
    return rotation;
}

// Missing rows are logged but do not fail the load: the result is true in each case, and members
// that were not read keep their earlier values.
bool KYNItemComponent::LoadDataFromTemplate(bool)
{
    const ZIM templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    int32_t offsetGroup = -1;
    const TMapTableColumns* row = GameDataRow(&Table(), kItemTable, GetComponentID());
    if (row != nullptr)
    {
        mItemType = -1;
        GetDBValueWString(row, kItemTable, u"equipLocation", mEquipLocation);
        GetDBValueInt32(row, kItemTable, u"color1", mColour);
        GetDBValueInt32(row, kItemTable, u"decal", mDecal);
        GetDBValueInt32(row, kItemTable, u"itemType", mItemType);
        GetDBValueInt32(row, kItemTable, u"offsetGroupID", offsetGroup);
        GetDBValueInt32(row, kItemTable, u"itemInfo", mItemInfo);
        GetDBValueInt32(row, kItemTable, u"buildTypes", mBuildTypes);
        GetDBValueInt32(row, kItemTable, u"equipEffects", mEquipEffect);
        GetDBValueBool(row, kItemTable, u"isTwoHanded", mTwoHanded);
        std::u16string precondition;
        GetDBValueWString(row, kItemTable, u"reqPrecondition", precondition);
        // The precondition is kept on the game object, not in this component; CheckEquippable and
        // msgCheckUseRequirements read it back from there. An empty column leaves the object's
        // present one alone.
        if (!precondition.empty() && GetOwner() != nullptr)
        {
            GetOwner()->SetPrecondition(precondition);
        }
    }
    else
    {
        GetKynLogger().LogF(4, kMissingRow, templateID, kItemTable, GetComponentID());
    }
    // A group of -1 means the item has no offset, so the second lookup is skipped without a log
    // line.
    if (offsetGroup != -1)
    {
        const TMapTableColumns* offset = GameDataRow(&Table(), kOffsetTable, offsetGroup);
        if (offset != nullptr)
        {
            GetDBValueFloat(offset, kOffsetTable, u"Pos_X", mOffsetPosition.x);
            GetDBValueFloat(offset, kOffsetTable, u"Pos_Y", mOffsetPosition.y);
            GetDBValueFloat(offset, kOffsetTable, u"Pos_Z", mOffsetPosition.z);
            float x = 0.0f;
            float y = 0.0f;
            float z = 0.0f;
            GetDBValueFloat(offset, kOffsetTable, u"Rot_X", x);
            GetDBValueFloat(offset, kOffsetTable, u"Rot_Y", y);
            GetDBValueFloat(offset, kOffsetTable, u"Rot_Z", z);
            mOffsetRotation = OffsetRotation(x, y, z);
        }
        else
        {
            GetKynLogger().LogF(4, kMissingRow, templateID, kOffsetTable, offsetGroup);
        }
    }
    return true;
}

bool KYNItemComponent::LoadConfigData(const KynNameValue& configData)
{
    // An owner passed to the constructor wins; the configuration is read for owner and equip flags
    // only while the id is still 0.
    if (mOwnerID == 0)
    {
        const ConfigValues values = ReadConfigValues(configData);
        mOwnerID = values.ownerID;
        mEquipOnLoad = values.equip;
        mEquipImmediately = values.equipImmediately;
    }
    // Both keys must be present, or the flag keeps its value; when they are, both must also be
    // true for the exhibit to be pickable.
    if (configData.HasKey(u"bObjectOnExhibit") && configData.HasKey(u"isPickable"))
    {
        mExhibitPickable = configData.GetBool(u"bObjectOnExhibit") && configData.GetBool(u"isPickable");
    }
    return true;
}

void KYNItemComponent::Startup(KYNGameObject* owner)
{
    const PerfProfileScope scope("KYNItemComponent::Startup");
    KYNComponent::Startup(owner);
    // Comes after the base Startup because the load reads the template id from the game object and
    // stores the precondition on it.
    LoadDataFromTemplate(false);
    // These prototypes are static so that the addresses passed to RegisterMessage stay valid after
    // Startup returns. Those registered with nullptr are answered in the iSendMessage switch; the
    // others name their handler method. A new message needs both its registration here and one of
    // those two answers.
    static const RenderComponentReady renderReady;
    static const IsObjectStatic isStatic;
    static const ClientUse clientUse;
    static const GetPriorityPickListType pickList;
    static const GetInteraction interaction;
    static const CheckUseRequirements useRequirements;
    static const CheckBuildType buildType;
    static const GetItemOwner itemOwner;
    static const EquipItem equip;
    static const IsItemRespond isItem;
    static const ::ReportItemInfo report;
    static const UnEquipItem unequip;
    static const IsItemEquipped isEquipped;
    static const IsItemEquippable isEquippable;
    static const GetItemSlot slot;
    static const AddedtoWorld added;
    static const HideItem hide;
    static const ::GetItemType itemType;
    static const GetItemInfoKey infoKey;
    static const ClearItemsOwner clearOwner;
    RegisterMessage(&renderReady, nullptr);
    RegisterMessage(&isStatic, nullptr);
    RegisterMessage(clientUse, &KYNItemComponent::msgClientUse);
    RegisterMessage(pickList, &KYNItemComponent::msgGetPriorityPickListType);
    RegisterMessage(interaction, &KYNItemComponent::msgGetInteraction);
    RegisterMessage(useRequirements, &KYNItemComponent::msgCheckUseRequirements);
    RegisterMessage(buildType, &KYNItemComponent::msgCheckBuildType);
    RegisterMessage(&itemOwner, nullptr);
    RegisterMessage(&equip, nullptr);
    RegisterMessage(&isItem, nullptr);
    RegisterMessage(&report, nullptr);
    RegisterMessage(&unequip, nullptr);
    RegisterMessage(&isEquipped, nullptr);
    RegisterMessage(&isEquippable, nullptr);
    RegisterMessage(&slot, nullptr);
    RegisterMessage(&added, nullptr);
    RegisterMessage(&hide, nullptr);
    RegisterMessage(&itemType, nullptr);
    RegisterMessage(&infoKey, nullptr);
    RegisterMessage(clearOwner, &KYNItemComponent::msgClearItemsOwner);
    registerInteraction();
}

void KYNItemComponent::Shutdown()
{
    KYNComponent::Shutdown();
    unregisterInteraction();
}

// Queries -------------------------------------------------------------------------------------------------

float KYNItemComponent::GetPickPriority() const
{
    // Building outranks the exhibit. The 0 for an ordinary item cannot beat a current priority of
    // 0, since msgGetPriorityPickListType asks for a strictly higher one.
    if (mBuildInteraction)
    {
        return kBuildPickPriority;
    }
    return mExhibitPickable ? kExhibitPickPriority : 0.0f;
}

bool KYNItemComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case ::ReportItemInfo::kID:
        ReportItemInfo();
        return true;
    case EquipItem::kID:
        // An item without an equip location has nowhere to go: the message counts as handled, but
        // nothing is played or attached. The unequip case follows the same rule.
        if (!mEquipLocation.empty())
        {
            // The immediate flag leaves out only the effect; the slot change that follows is the
            // same.
            if (!static_cast<EquipItem&>(message).bImmediate)
            {
                PlayEffect(true);
            }
            EquipItemtoSlot();
        }
        return true;
    case UnEquipItem::kID:
        if (!mEquipLocation.empty())
        {
            if (!static_cast<UnEquipItem&>(message).bImmediate)
            {
                PlayEffect(false);
            }
            UnequipItemFromSlot();
        }
        return true;
    case IsItemRespond::kID:
        static_cast<IsItemRespond&>(message).isitem = true;
        return true;
    case IsItemEquipped::kID:
        static_cast<IsItemEquipped&>(message).bIsEquipped = mEquipped;
        return true;
    case IsItemEquippable::kID:
        CheckEquippable(message);
        return true;
    case GetItemSlot::kID:
    {
        auto& slot = static_cast<GetItemSlot&>(message);
        slot.equipslot = mEquipLocation;
        slot.bTwoHanded = mTwoHanded;
        return true;
    }
    case AddedtoWorld::kID:
        AnswerAddedToWorld();
        return true;
    case HideItem::kID:
        // The request is stored apart from mHidden because EquipItemtoSlot applies it later. After
        // a hide request, an EquipItem message marks the item equipped yet keeps it out of sight.
        mHideRequested = static_cast<HideItem&>(message).hide;
        Hide(mHideRequested);
        return true;
    case RenderComponentReady::kID:
        AnswerRenderComponentReady();
        return true;
    case ::GetItemType::kID:
        static_cast<::GetItemType&>(message).iItemType = mItemType;
        return true;
    case GetItemInfoKey::kID:
        static_cast<GetItemInfoKey&>(message).infoKey = mItemInfo;
        return true;
    case IsObjectStatic::kID:
        // Answered, though the base lookup below finds no handler and says false.
        static_cast<IsObjectStatic&>(message).bIsStaticObject = false;
        break;
    case GetItemOwner::kID:
        static_cast<GetItemOwner&>(message).ownerID = mOwnerID;
        return true;
    default:
        break;
    }
    return KYNComponent::iSendMessage(message);
}

bool KYNItemComponent::msgClearItemsOwner(GameMessageBase&)
{
    // Only the id is dropped; the equipped and hidden states stay as they are. With the id at 0,
    // LoadConfigData would accept an owner again.
    mOwnerID = 0;
    return true;
}

bool KYNItemComponent::msgCheckBuildType(GameMessageBase& message)
{
    // mBuildTypes is a bit set, and the mask keeps the shift within 0 to 31. A value of 6 has bits
    // 1 and 2 set, so it accepts build types 1 and 2 and refuses 0 and 3.
    const int32_t bit = static_cast<CheckBuildType&>(message).buildType & 31;
    // The answer is the return value itself, not a field of the message; msgClientUse reads it as
    // the result of its send.
    return (static_cast<uint32_t>(mBuildTypes) >> bit & 1u) != 0;
}

bool KYNItemComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type =
        mBuildInteraction ? InteractionType::ACTIVITY : InteractionType::EXHIBIT;
    return true;
}

bool KYNItemComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    const float priority = GetPickPriority();
    // On a tie the earlier answer stays.
    if (pick.fCurrentPickTypePriority < priority)
    {
        // The -1 is reached only when neither flag is set and the current priority was below zero,
        // because this item's own priority is then 0.
        pick.ePickType = mBuildInteraction ? kBuildPickType : mExhibitPickable ? kExhibitPickType : -1;
        pick.fCurrentPickTypePriority = priority;
    }
    return true;
}

// Equipping -----------------------------------------------------------------------------------------------

std::u16string KYNItemComponent::EffectTypeForSlot(const std::u16string& location, bool equip)
{
    static const std::pair<const char16_t*, const char16_t*> kSlotEffects[] = {
        {u"special_l", u"left"}, {u"special_r", u"right"}, {u"hair", u"head"},
        {u"clavicle", u"clavicle"}, {u"chest", u"chest"},   {u"legs", u"legs"},
    };
    if (location == u"Extra_1")
    {
        // The empty text tells PlayEffect to send nothing for this slot.
        return std::u16string();
    }
    for (const auto& [slot, suffix] : kSlotEffects)
    {
        if (location == slot)
        {
            // The slot "hair" gives "equip-head" or "unequip-head": the suffix is the effect's
            // name for the place and may differ from the slot's.
            return std::u16string(equip ? u"equip-" : u"unequip-") + suffix;
        }
    }
    // Slots not in the table get this one effect, for equipping and unequipping alike.
    return u"chicken";
}

void KYNItemComponent::PlayEffect(bool equip) const
{
    PlayFXEffect effect;
    // An effect id from the database goes with the plain type; without one, the type is worked out
    // from the slot.
    if (mEquipEffect != 0)
    {
        effect.effectID = mEquipEffect;
        effect.effectType = equip ? u"equip" : u"unequip";
    }
    else
    {
        effect.effectType = EffectTypeForSlot(mEquipLocation, equip);
    }
    if (effect.effectType.empty())
    {
        return;
    }
    effect.priority = kEffectPriority;
    SendToOwner(effect);
}

void KYNItemComponent::CancelPendingRetry()
{
    // The member is cleared before the timer is told, so no later path can reach a timer that has
    // already been cancelled.
    ItemEquipTimer* pending = std::exchange(mPendingRetry, nullptr);
    if (pending != nullptr)
    {
        // The manager still holds the timer; cancelled, it does nothing when it falls due.
        pending->timerCancelled();
    }
}

void KYNItemComponent::EquipItemtoSlot()
{
    if (mEquipped)
    {
        return;
    }
    // Drops an earlier retry, so that at most one is waiting for this item.
    CancelPendingRetry();
    GetNode node;
    const bool answered = GiveToItem(node);
    // There are two ways to be ready: nothing answers GetNode, so there is no node to wait for, or
    // the node exists. An answer with a null node means it is not there yet, and the attempt is
    // put off to a timer.
    if (!answered || node.rnode != nullptr)
    {
        // Uses the stored request instead of plain false, so a HideItem that came before the equip
        // still holds.
        Hide(mHideRequested);
        mEquipped = true;
        return;
    }
    auto retry = std::make_unique<ItemEquipTimer>(true, this, ItemID(), &Table());
    // A plain pointer is kept because ownership leaves retry below, while CancelPendingRetry still
    // needs to reach the timer.
    ItemEquipTimer* pending = retry.get();
    const std::u16string& objectType = GetOwner() != nullptr ? GetOwner()->GetType() : std::u16string();
    KYNMsg5019 add;
    add.delay = ItemEquipTimer::DelayForOwnerType(objectType);
    add.callback = retry.release();
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &add, KYN_MSG_SITE);
    // The interface clears the pointer once its timer manager owns the callback.
    std::unique_ptr<KYNTimerCallback> refused(add.callback);
    // A callback that was not taken is deleted when refused goes out of scope, so the member must
    // be null then or it would dangle. mEquipped stays false on this path.
    mPendingRetry = refused == nullptr ? pending : nullptr;
}

void KYNItemComponent::UnequipItemFromSlot()
{
    if (!mEquipped)
    {
        return;
    }
    CancelPendingRetry();
    // mHideRequested is left alone, so the next equip goes by the last HideItem message.
    Hide(true);
    mEquipped = false;
}

void KYNItemComponent::Hide(bool hide)
{
    // Without this check, a repeated request would attach or detach the same node twice.
    if (hide == mHidden)
    {
        return;
    }
    // Only showing is refused; hiding still works. mHidden stays true, so a later call in another
    // state can show the item.
    if (!hide && MainState() == kCharacterCreationState && IsHeldSlot(mEquipLocation))
    {
        return;
    }
    GetNode node;
    // With no node to attach, torso and legs are drawn as part of the wearer: its decal or colour
    // is set, and -1 is sent when the item is hidden. Other item types return with mHidden
    // unchanged.
    if (!GiveToItem(node))
    {
        if (mItemType == kTorsoType)
        {
            SetTorso torso;
            torso.iTorso = hide ? -1 : mDecal;
            torso.iTorsoColor = hide ? -1 : mColour;
            torso.bEquipped = 1;
            SendToOwner(torso);
            mHidden = hide;
        }
        else if (mItemType == kLegsType)
        {
            SetLegs legs;
            legs.iLegs = hide ? -1 : mColour;
            legs.bEquipped = 1;
            SendToOwner(legs);
            mHidden = hide;
        }
        return;
    }
    // The node is still missing; mHidden keeps its value, so a later call does not take the change
    // as already made.
    if (node.rnode == nullptr)
    {
        return;
    }
    SetVisible visible;
    visible.visible = !hide;
    visible.fadeTime = 0.0f;
    GiveToItem(visible);
    if (hide)
    {
        DetachItem detach;
        detach.rnode = node.rnode;
        detach.equiplocation = mEquipLocation;
        detach.itemToDetach = ItemID();
        SendToOwner(detach);
        // An item taken off during a build mode can be picked up as an object again, so it gets
        // its build distance back; the branch for showing does the reverse while it is worn.
        // mBuildInteraction itself does not change.
        if (mBuildInteraction)
        {
            EnableBuildInteraction();
        }
    }
    else
    {
        // Colour and offset go on before the node is handed over, so the wearer receives it
        // already in place.
        UpdateItemAttribute(node.rnode, true);
        AttachItem attach;
        attach.rnode = node.rnode;
        attach.equiplocation = mEquipLocation;
        attach.itemToAttach = ItemID();
        SendToOwner(attach);
        if (mBuildInteraction)
        {
            DisableBuildInteraction();
        }
    }
    mHidden = hide;
}

void KYNItemComponent::UpdateItemAttribute(NiNodePtr node, bool applyOffset)
{
    // -1 means no colour. Values from kFirstCycleColour upward are not plain colours;
    // AnswerRenderComponentReady sends those as a colour cycle effect.
    if (mColour != -1 && mColour < kFirstCycleColour)
    {
        BBBMsg2017 colour;
        colour.gameColorID = mColour;
        Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &colour, KYN_MSG_SITE);
        SetColor set;
        set.iBRIKColorID = colour.brickColorID;
        GiveToItem(set);
    }
    // Only the call from Hide asks for the offset, as it makes sense relative to the wearer's
    // attachment point; a freshly rendered item lying loose must not be moved by it.
    if (applyOffset && node != nullptr)
    {
        node->SetTranslate(mOffsetPosition);
        node->SetRotate(mOffsetRotation);
        // Setting the local transform does not move anything by itself; Update carries it into the
        // world transforms of the node and its children.
        node->Update(0.0f);
    }
}

// Only informs the wearer; mEquipped is not changed here.
void KYNItemComponent::SendPostLoadEquip() const
{
    PostLoadEquip equip;
    equip.itemID = ItemID();
    equip.templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    equip.bImmediate = mEquipImmediately;
    SendToOwner(equip);
}

void KYNItemComponent::AnswerAddedToWorld()
{
    GetNode node;
    // Something answers GetNode, so visibility is set here and the equip notice is left to
    // AnswerRenderComponentReady. An item without such a handler sends the notice from the branch
    // below instead.
    if (GiveToItem(node))
    {
        SetVisible visible;
        visible.visible = !mHidden;
        visible.fadeTime = 0.0f;
        GiveToItem(visible);
    }
    else if (mEquipOnLoad)
    {
        SendPostLoadEquip();
    }
}

void KYNItemComponent::AnswerRenderComponentReady()
{
    if (mEquipOnLoad)
    {
        SendPostLoadEquip();
    }
    GetNode node;
    if (!GiveToItem(node) || node.rnode == nullptr)
    {
        return;
    }
    // The offset is held back because the item is not being attached at this point.
    UpdateItemAttribute(node.rnode, false);
    if (mColour >= kFirstCycleColour)
    {
        auto cycle = std::make_unique<RenderNodeEffectMsg>();
        cycle->effectType = kCycleEffectType;
        cycle->node = node.rnode;
        cycle->trailOrColorCycleID = mColour;
        // The message is posted, not sent from the stack like the others, so it lives on the heap
        // and its ownership passes along with the call.
        Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, kCycleEffectPriority, std::move(cycle), KYN_MSG_SITE);
    }
}

// Checks --------------------------------------------------------------------------------------------------

void KYNItemComponent::CheckEquippable(GameMessageBase& message) const
{
    auto& equippable = static_cast<IsItemEquippable&>(message);
    // Cleared first, so a reason is present only when the check below fails.
    equippable.FailedReason.clear();
    equippable.check = !mEquipLocation.empty();
    // Without a player or a precondition, having an equip location is enough to be equippable.
    if (!equippable.check || equippable.EquippingPlayer == 0 || GetOwner() == nullptr ||
        GetOwner()->GetPrecondition().empty())
    {
        return;
    }
    GameMsgWrapper<CheckAllPreconditions> all(equippable.EquippingPlayer);
    all.msg.PreconditionsToCheck = GetOwner()->GetPrecondition();
    SendToGameObjects(&Table(), all);
    if (!all.msg.bPass)
    {
        equippable.FailedReason = all.msg.FailedReason;
        equippable.check = false;
    }
}

bool KYNItemComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    auto& use = static_cast<CheckUseRequirements&>(message);
    const std::u16string& text = GetOwner() != nullptr ? GetOwner()->GetPrecondition() : std::u16string();
    if (!text.empty())
    {
        GameMsgWrapper<CheckPrecondition> check(use.objIDUser);
        check.msg.requestingID = use.objIDObjectForUse != 0 ? use.objIDObjectForUse : ItemID();
        std::u16string failure;
        int32_t failedID = -1;
        std::vector<std::u16string> groups;
        // The text is a list of groups that must all pass, and within a group one alternative is
        // enough. "12|15,20" needs 12 or 15, and also 20.
        TokenizeWString(groups, text, u",;:");
        for (const std::u16string& group : groups)
        {
            std::vector<std::u16string> alternatives;
            TokenizeWString(alternatives, group, u"|");
            bool passed = false;
            for (const std::u16string& alternative : alternatives)
            {
                check.msg.PreconditionID = TouchFactions::ParseInt(alternative);
                // The same message is sent for each alternative, so the last result has to be
                // wiped; otherwise a pass in one group could carry over into the next.
                check.msg.bPass = false;
                check.msg.FailedReason.clear();
                SendToGameObjects(&Table(), check);
                if (check.msg.bPass)
                {
                    passed = true;
                    break;
                }
                // Each failed alternative overwrites the one before, so if both halves of "12|15"
                // fail, it is 15 that gets reported.
                failure = check.msg.FailedReason;
                failedID = check.msg.PreconditionID;
            }
            if (!passed)
            {
                GameMsgWrapper<NotifyClientFailedPrecondition> notify(use.objIDUser);
                notify.msg.FailedReason = failure;
                // The notice carries either the reason text or the id, with -1 beside a text. The
                // use message below gets the id in both cases.
                notify.msg.PreconditionID = failure.empty() ? failedID : -1;
                SendToGameObjects(&Table(), notify);
                use.bCanUse = false;
                use.eUseResponse = kUseRefusedByPrecondition;
                use.FailedPreconditionID = failedID;
                // True means the question was answered; the refusal itself is in bCanUse.
                return true;
            }
        }
    }
    // Reached only once all preconditions have passed. For other item types bCanUse is not
    // written, so it keeps what the sender put there.
    if (mItemType == kImaginationType)
    {
        GameMsgWrapper<GetImagination> imagination(use.objIDUser);
        SendToGameObjects(&Table(), imagination);
        use.bCanUse = imagination.msg.imagination > 0;
        if (!use.bCanUse)
        {
            use.eUseResponse = kUseRefusedByImagination;
        }
    }
    return true;
}

// Build interaction ---------------------------------------------------------------------------------------

void KYNItemComponent::RequestBuildNotifications(bool request)
{
    const KYNOBJID local = LocalCharacter();
    if (local == 0 || GetOwner() == nullptr)
    {
        return;
    }
    const auto begin = KYNNotificationDelegate::Make(this, &KYNItemComponent::OnBuildBegin);
    const auto end = KYNNotificationDelegate::Make(this, &KYNItemComponent::OnBuildEnd);
    // Property editing and modular building share one pair of handlers. Request and cancel run
    // over the same list, so a notice added here is also cancelled.
    const std::pair<int32_t, KYNNotificationDelegate> notices[] = {{PropertyEditorBegin::kID, begin},
                                                                   {ModularBuildBegin::kID, begin},
                                                                   {PropertyEditorEnd::kID, end},
                                                                   {ModularBuildEnd::kID, end}};
    for (const auto& [messageID, delegate] : notices)
    {
        if (request)
        {
            GetOwner()->sendNotificationRequest(local, messageID, delegate);
        }
        else
        {
            GetOwner()->sendNotificationCancel(local, messageID, delegate);
        }
    }
}

void KYNItemComponent::registerInteraction()
{
    if (mInteractionRegistered)
    {
        return;
    }
    const int32_t state = MainState();
    // A build mode may have begun before this item started, and its begin message would then have
    // been missed, so the present state is read as well.
    mBuildInteraction = state == kPropertyEditorState || state == kModularBuildState;
    if (mBuildInteraction)
    {
        EnableBuildInteraction();
    }
    RequestBuildNotifications(true);
    mInteractionRegistered = true;
}

void KYNItemComponent::unregisterInteraction()
{
    if (!mInteractionRegistered)
    {
        return;
    }
    // Puts the distance back while the flag still tells that the build distance was in use.
    if (mBuildInteraction)
    {
        DisableBuildInteraction();
    }
    RequestBuildNotifications(false);
    mInteractionRegistered = false;
}

bool KYNItemComponent::OnBuildBegin(KYNOBJID, GameMessageBase&)
{
    // The flag is set before the distance call, because that call also requests a pick type
    // update, and the pick answers depend on the flag. OnBuildEnd keeps the same order.
    mBuildInteraction = true;
    EnableBuildInteraction();
    return true;
}

bool KYNItemComponent::OnBuildEnd(KYNOBJID, GameMessageBase&)
{
    mBuildInteraction = false;
    DisableBuildInteraction();
    return true;
}

void KYNItemComponent::SetInteractionDistance(float distance, bool useConfigValue) const
{
    ::SetInteractionDistance set;
    set.fDistance = distance;
    set.bUseConfigValue = useConfigValue;
    GiveToItem(set);
    RequestPickTypeUpdate update;
    GiveToItem(update);
}

void KYNItemComponent::EnableBuildInteraction()
{
    float distance = kDefaultBuildDistance;
    NiPoint3 size;
    // The default distance stands when no source is set or when it has no size for this item.
    if (Bounds() && Bounds()(ItemID(), size))
    {
        // Takes the shorter horizontal side plus the margin; the height is ignored. A size of x
        // 10, y 4, z 6 gives 6 + 3 = 9.
        distance = std::min(size.x, size.z) + kBoundsMargin;
    }
    SetInteractionDistance(distance, false);
}

void KYNItemComponent::DisableBuildInteraction()
{
    SetInteractionDistance(0.0f, true);
}

bool KYNItemComponent::msgClientUse(GameMessageBase& message)
{
    auto& use = static_cast<ClientUse&>(message);
    if (!mBuildInteraction)
    {
        // Outside a build mode only a pickable exhibit reacts, and it passes the use on to its
        // parent object. False leaves the use unhandled by this component.
        const KYNOBJID parent = GetOwner() != nullptr ? GetOwner()->GetParentID() : 0;
        if (!mExhibitPickable || parent == 0)
        {
            return false;
        }
        use.targetObject = parent;
        return true;
    }
    const KYNOBJID local = LocalCharacter();
    if (local == 0)
    {
        return false;
    }
    GameMsgWrapper<GetBuildType> build(local);
    SendToGameObjects(&Table(), build);
    GameMsgWrapper<CheckBuildType> check(ItemID());
    check.msg.buildType = build.msg.buildType;
    // The item asks itself, which ends in msgCheckBuildType; a false result means that the
    // character's present build type may not take this item.
    if (!SendToGameObjects(&Table(), check))
    {
        return false;
    }
    // Type 1 removes a model and types 2 to 6 pick up a module. Any other type is refused, even
    // when its bit is set in mBuildTypes.
    if (build.msg.buildType == 1)
    {
        GameMsgWrapper<DeleteModelFromClient> remove(local);
        remove.msg.modelID = ItemID();
        SendToGameObjects(&Table(), remove);
    }
    else if (build.msg.buildType >= 2 && build.msg.buildType <= 6)
    {
        GameMsgWrapper<ModulePickedUp> picked(local);
        picked.msg.moduleID = ItemID();
        SendToGameObjects(&Table(), picked);
    }
    else
    {
        return false;
    }
    // The use has been dealt with here, so no target object is left in the message.
    use.targetObject = 0;
    return true;
}

// Reports -------------------------------------------------------------------------------------------------

void KYNItemComponent::ReportItemInfo() const
{
    // The locale's text is a printf format; only its two text conversions take values.
    const char16_t* format = Translator().TranslateWithParams(u"COMP_ITEM_ITEM_EQUIP", nullptr, nullptr);
    const std::u16string name = GetOwner() != nullptr ? GetOwner()->GetName() : std::u16string();
    // A missing translation counts as an empty format, and kReportLength is passed as the limit.
    // The item's name fills the first conversion and its slot the second, so a translated text has
    // to keep that order.
    const std::u16string text =
        KynFillPlaceholders(format != nullptr ? format : u"", {name, mEquipLocation}, kReportLength);
    KynChatLine::Show(Table(), text, kChatChannel);
}
