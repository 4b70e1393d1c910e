/*
 * Keeps the state of one pet object (state bits, owner, interaction, tameness) and turns the state
 * bits into an icon above its head. Startup loads the template row and registers the messages,
 * Unserialize brings in streamed updates, and iSendMessage answers other objects from the stored
 * members. mStatus and mCurrentIcon are shared by two paths: SetAllStates reacts at once when the
 * bits change, while Run and ProcessIcon step through the set icon bits on a timer. Both first ask
 * ShowsIcons, because an owned pet shows these icons only where its owner is the controlled
 * object. The taming minigame flag and the pet mode change which icon SetAllStates leaves
 * standing.
 */
#include "kyngame/components/combat/KYNPetComponent.h"

#include "kyngame/KYNMsg5006.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kynlevel/KYNLevel.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BeginPetInteraction.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ClientNotifyPet.h"
#include "gamemessages/EmoteReceived.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetIsPet.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPetAbilityObject.h"
#include "gamemessages/GetPetHasAbility.h"
#include "gamemessages/GetPetHasState.h"
#include "gamemessages/GetPetTamingModel.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetTameness.h"
#include "gamemessages/IsPetUsingAbility.h"
#include "gamemessages/IsPetWild.h"
#include "gamemessages/MetaifyKVAudioEmitters.h"
#include "gamemessages/ModifyTameness.h"
#include "gamemessages/NotifyPetTamingMinigame.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/ServerTerminateInteraction.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetPetTamingModel.h"
#include "gamemessages/SetTameness.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/UpdatePetIDForOwner.h"
#include "gamemessages/WantsInteractionIcon.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr const char16_t* kPetTable = u"PetComponent";
constexpr const char16_t* kMissingRow = u"Object ZIM %d couldn't find %s %d in database\n";
// Report labels take at most this many characters.
constexpr size_t kLabelLimit = 511;

// Registered in this order; WantsInteractionIcon is answered only when it reaches the component directly.
const MessageRegistration<KYNPetComponent> kMessages[] = {
    {&MessagePrototype<AddedtoWorld>, nullptr},
    {&MessagePrototype<GetInteraction>, nullptr},
    {&MessagePrototype<EmoteReceived>, nullptr},
    {&MessagePrototype<TerminateInteraction>, nullptr},
    {&MessagePrototype<SetTameness>, nullptr},
    {&MessagePrototype<ModifyTameness>, nullptr},
    {&MessagePrototype<GetTameness>, nullptr},
    {&MessagePrototype<GetPetHasState>, nullptr},
    {&MessagePrototype<IsPetWild>, nullptr},
    {&MessagePrototype<ClientNotifyPet>, &KYNPetComponent::msgClientNotifyPet},
    {&MessagePrototype<NotifyPetTamingMinigame>, &KYNPetComponent::msgNotifyPetTamingMinigame},
    {&MessagePrototype<SetPetTamingModel>, nullptr},
    {&MessagePrototype<GetPetTamingModel>, nullptr},
    {&MessagePrototype<GetPetHasAbility>, nullptr},
    {&MessagePrototype<GetPetAbilityObject>, nullptr},
    {&MessagePrototype<GetIsPet>, nullptr},
    {&MessagePrototype<GetPriorityPickListType>, nullptr},
    {&MessagePrototype<GetObjectReportInfo>, &KYNPetComponent::msgGetObjectReportInfo},
    {&MessagePrototype<IsPetUsingAbility>, nullptr},
};

// The report writes a boolean for each entry, true when a bit of the mask is set in mStatus. A
// status of 0x104 gives true for PET_STATE_FOLLOWING (0x4) and PET_STATE_USING_ABILITY (0x100),
// and false for the rest.
struct StateName
{
    const char* name;
    uint32_t mask;
};
constexpr StateName kStateNames[] = {
    {"PET_STATE_NONE", 0x0u},      {"PET_STATE_IDLE", 0x1u},  {"PET_STATE_WANDERING", 0x2u},
    {"PET_STATE_FOLLOWING", 0x4u}, {"PET_STATE_STAY", 0x40u}, {"PET_STATE_USING_ABILITY", 0x100u},
};

// "<prefix><name>, Object ID", or the plain label when the name is empty.
std::string NamedLabel(const char* prefix, const std::u16string& name, const char* plain)
{
    if (name.empty())
    {
        return plain;
    }
    std::string label = std::string(prefix) + WStringToString(name) + ", Object ID";
    // The cut falls after the suffix is added, so a very long name loses ", Object ID" and its own
    // end, while the prefix stays whole.
    if (label.size() > kLabelLimit)
    {
        label.resize(kLabelLimit);
    }
    return label;
}
} // namespace

KYNPetComponent::KYNPetComponent(int32_t componentID, bool owned, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mOwned(owned)
{
}

KYNPetComponent::~KYNPetComponent()
{
    // PetFormHandler::Create was handed a pointer to this component, so the handler is destroyed
    // here, while the component's members still exist.
    mFormHandler.reset();
}

KYNInterfaceTable& KYNPetComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

// Zero stands for "no object" here, as it does for mInteractionID and mOwnerID.
KYNOBJID KYNPetComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The receiver writes its answer into the caller's own message, as RestoreDefaultIcon expects of
// GetIconAboveHeadState. Without an owner nothing is sent and the message keeps the values it came
// with.
void KYNPetComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

// The caller keeps ownership of the message and can read the reply from it after the call, as the
// report does with GetName.
bool KYNPetComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Icon numbers run upwards from 100 in the order of the bits: kFirstIconBit gives 100, the next
// higher bit 101, the one after that 102. Bits below kFirstIconBit have no icon and give 0.
int32_t KYNPetComponent::StateToIcon(uint32_t iconBit)
{
    if (iconBit < kFirstIconBit)
    {
        return 0;
    }
    int32_t icon = 100;
    // The test for zero ends the loop for a value that is not a single bit, since the unsigned
    // shift finally pushes the bit out of the top.
    for (uint32_t bit = kFirstIconBit; bit != 0 && bit != iconBit; bit <<= 1)
    {
        ++icon;
    }
    return icon;
}

// State types count from 1, so type 7 becomes 1 << 6 = 0x40 and type 9 becomes 0x100.
uint32_t KYNPetComponent::StateMask(int32_t stateType)
{
    if (stateType == 0)
    {
        return 0;
    }
    if (stateType >= 1 && stateType <= 31)
    {
        return 1u << (stateType - 1);
    }
    // Types outside 0 to 31, negative ones included, match every bit, so GetPetHasState then
    // answers whether the pet has any state at all.
    return 0xFFFFFFFFu;
}

bool KYNPetComponent::LoadDataFromTemplate(bool reload)
{
    // An ID of -1 means there is no template row to look up, so no form handler is made and the
    // load still counts as a success.
    if (GetComponentID() == -1)
    {
        return true;
    }
    KYNMsg5001 row;
    row.tableName = kPetTable;
    row.key = GetComponentID();
    row.reload = reload;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    if (row.row == nullptr)
    {
        const ZIM owner = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
        GetKynLogger().LogF(4, kMissingRow, owner, kPetTable, GetComponentID());
    }
    // A missing row is logged but does not stop the load. The form handler is then created with
    // whatever the accessor leaves here, and -1 stands if it writes nothing.
    int32_t petForm = -1;
    GetDBValueInt32(row.row, kPetTable, u"petForm", petForm);
    mFormHandler = PetFormHandler::Create(petForm, GetOwner(), this);
    return true;
}

void KYNPetComponent::Startup(KYNGameObject* owner)
{
    // The base class starts first, because the load that follows asks GetOwner() for the table,
    // the template ID in the log and the form handler's object.
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kMessages);
    }
}

// Reads one optional block in a fixed order: status, mode, then interaction, owner and name, each
// behind its own flag. The reads must match the writer field by field, since a skipped or added
// one shifts everything after it. A block marked absent leaves the component as it was.
void KYNPetComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    bool present = false;
    if (!stream.ReadBool(present) || !present)
    {
        return;
    }
    // The whole block is read before any of it is applied, so that one cut short changes nothing.
    uint32_t status = 0;
    uint32_t mode = 0;
    bool hasInteraction = false;
    int64_t interaction = 0;
    bool hasOwner = false;
    int64_t owner = 0;
    bool hasName = false;
    uint8_t length = 0;
    std::u16string name;
    bool complete = stream.Read(status) && stream.Read(mode) && stream.ReadBool(hasInteraction) &&
                    (!hasInteraction || stream.Read(interaction)) && stream.ReadBool(hasOwner) &&
                    (!hasOwner || stream.Read(owner)) && stream.ReadBool(hasName) &&
                    (!hasName || stream.Read(length));
    // The length is a single byte, so a name has at most 255 UTF-16 units. A failed read clears
    // complete, which ends the loop and has the whole update dropped, half-read name included.
    for (uint8_t i = 0; complete && hasName && i < length; ++i)
    {
        uint16_t unit = 0;
        complete = stream.Read(unit);
        name.push_back(static_cast<char16_t>(unit));
    }
    if (!complete)
    {
        GetKynLogger().LogF(3, u"KYNPetComponent: refused a pet update cut short (ObjID: %I64d)",
                            static_cast<int64_t>(OwnID()));
        return;
    }

    // Mode and interaction are stored before SetAllStates runs, because it reads both to choose
    // the icon.
    mPetMode = static_cast<int32_t>(mode);
    if (initialUpdate)
    {
        // The first update takes the status over without touching any icon. Setting it here also
        // makes the comparison below find no change, and the timer in Run brings up an icon later.
        mStatus = status;
    }
    if (hasInteraction)
    {
        mInteractionID = static_cast<KYNOBJID>(interaction);
    }
    if (!initialUpdate && status != mStatus)
    {
        SetAllStates(status);
    }
    if (hasOwner)
    {
        mOwned = true;
        mOwnerID = static_cast<KYNOBJID>(owner);
        if (initialUpdate)
        {
            // Tells the owner which object is its pet. KYNPetControlComponent answers this message
            // by making the sender its active pet, so it goes out with the first update and is not
            // repeated by later ones.
            GameMsgWrapper<UpdatePetIDForOwner> notice(mOwnerID);
            notice.msg.objID = OwnID();
            SendToGameObjects(&Table(), notice);
        }
    }
    else
    {
        // A block without an owner makes the pet wild again, whereas one without an interaction
        // leaves the stored interaction ID alone.
        mOwned = false;
        mOwnerID = 0;
    }
    if (hasName && !name.empty() && mOwned)
    {
        SetOwnedPetName(name);
    }
}

// A wild pet shows its icons to everybody. For an owned pet the interface table is asked which
// object is being controlled here, and the icons show only if that is the owner.
bool KYNPetComponent::ShowsIcons() const
{
    if (!mOwned)
    {
        return true;
    }
    KYNMsg5006 controlled;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
    return mOwnerID == controlled.controlledID;
}

void KYNPetComponent::ShowIcon(uint32_t iconBit)
{
    SetIconAboveHead icon;
    icon.iconType = StateToIcon(iconBit);
    ToSelf(icon);
}

// The new bits are stored before any early return, so queries such as GetPetHasState are right
// even where no icons are shown.
void KYNPetComponent::SetAllStates(uint32_t states)
{
    PerfProfileScope scope("KYNPetComponent::SetAllStates");
    const uint32_t old = mStatus;
    mStatus = states;
    if (old == states || !ShowsIcons())
    {
        return;
    }
    // Icon bits lie at kFirstIconBit and above, so one numeric comparison tells that none of them
    // is set. Taming mode and pet mode 2 skip this shortcut and go on to the icon choice below.
    if (states < kFirstIconBit && !mInTamingMode && mPetMode != 2)
    {
        mCurrentIcon = kNoIcon;
        RestoreDefaultIcon();
        return;
    }
    // The icon on display still has its bit set, so it stays and does not jump whenever some other
    // bit changes.
    if ((states & mCurrentIcon) != 0)
    {
        return;
    }
    mCurrentIcon = NextIcon(mCurrentIcon);
    if (mCurrentIcon > kNoIcon)
    {
        ShowIcon(mCurrentIcon);
    }
    if (mInTamingMode)
    {
        KYNMsg5006 controlled;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &controlled, KYN_MSG_SITE);
        // During taming, a viewer who is not the one interacting with the pet gets the default
        // icon back, which replaces the one just shown.
        if (mInteractionID == 0 || mInteractionID != controlled.controlledID)
        {
            RestoreDefaultIcon();
        }
    }
}

// Finds the next set icon bit above start, wrapping from the top bit back to kFirstIconBit. With
// the bits for icons 100 and 102 set, starting at 100 gives 102 and starting at 102 gives 100. The
// start bit itself is not returned, so kNoIcon means no other icon is set. A start at or above
// kFirstIconBit must be a single bit, or the walk may never meet it again and end.
uint32_t KYNPetComponent::NextIcon(uint32_t start) const
{
    // With no icon on display the walk begins at the first bit, which has to be tested here
    // because the loop skips its own starting point.
    if (start < kFirstIconBit)
    {
        start = kFirstIconBit;
        if ((mStatus & kFirstIconBit) != 0)
        {
            return kFirstIconBit;
        }
    }
    uint32_t bit = start;
    do
    {
        bit <<= 1;
        // Shifting the top bit out leaves zero, which is below kFirstIconBit and so sends the walk
        // back to the bottom.
        if (bit < kFirstIconBit)
        {
            bit = kFirstIconBit;
        }
        if (bit != start && (mStatus & bit) != 0)
        {
            return bit;
        }
    } while (bit != start);
    return kNoIcon;
}

void KYNPetComponent::ProcessIcon(float frameTime)
{
    mIconTimer += frameTime;
    if (kIconPeriod > mIconTimer)
    {
        return;
    }
    // Subtracting the period keeps the remainder, so the rhythm does not drift with the frame
    // rate. A call makes one step at most: after 2.5 periods one icon change follows and 1.5
    // periods carry over to the next call.
    mIconTimer -= kIconPeriod;
    ProcessIconBit();
}

void KYNPetComponent::ProcessIconBit()
{
    const uint32_t next = NextIcon(mCurrentIcon);
    if (next != kNoIcon)
    {
        mCurrentIcon = next;
        ShowIcon(next);
        return;
    }
    // No other icon bit is set here. If the current one is still set it simply stays up, otherwise
    // it is cleared.
    if ((mStatus & mCurrentIcon) == 0)
    {
        // Remembered before the reset so that the default icon is restored once, when the last
        // icon goes, and not again on every later period.
        const bool shown = mCurrentIcon != kNoIcon;
        mCurrentIcon = kNoIcon;
        if (shown)
        {
            RestoreDefaultIcon();
        }
    }
}

void KYNPetComponent::RestoreDefaultIcon()
{
    GetIconAboveHeadState state;
    ToSelf(state);
    // The taming model put up by SetPetTamingModel must survive state changes, so nothing is
    // replaced while it is showing. It is taken down when msgNotifyPetTamingMinigame leaves taming
    // mode.
    if (state.iIconState == kTamingModelIcon)
    {
        return;
    }
    SetIconAboveHead off;
    off.iconMode = 0;
    off.iconType = 0;
    off.bIconOff = true;
    ToSelf(off);
    SetIconAboveHead defaultIcon;
    defaultIcon.iconMode = 1;
    defaultIcon.iconType = kDefaultPetIcon;
    defaultIcon.bIconOff = true;
    ToSelf(defaultIcon);
}

void KYNPetComponent::SetOwnedPetName(const std::u16string& name)
{
    SetName rename;
    rename.name = name;
    // The name is set first, so that the billboard is redrawn with the new one.
    ToSelf(rename);
    ReRenderNameBillboard billboard;
    ToSelf(billboard);
}

void KYNPetComponent::Run(uint32_t, float frameTime)
{
    PerfProfileScope scope("KYNPetComponent::Run");
    // Where the icons are not shown, the icon timer stands still as well.
    if (ShowsIcons())
    {
        ProcessIcon(frameTime);
    }
}

void KYNPetComponent::AddedToWorld()
{
    if (mOwned && GetOwner() != nullptr)
    {
        // For an owned pet the parent object's ID replaces any owner ID stored before.
        mOwnerID = GetOwner()->GetParentID();
    }
    Activate();
    const TMapTableColumns* row = GameDataRow(&Table(), kPetTable, GetComponentID());
    MetaifyKVAudioEmitters audio;
    GetDBValueString(row, kPetTable, u"AudioMetaEventSet", audio.m_KVAudioMetaEventSetName);
    if (!audio.m_KVAudioMetaEventSetName.empty())
    {
        ToSelf(audio);
    }
}

bool KYNPetComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddedtoWorld::kID:
        AddedToWorld();
        return true;
    case GetInteraction::kID:
        static_cast<GetInteraction&>(message).type = InteractionType::PET;
        return true;
    case EmoteReceived::kID:
    {
        const auto& emote = static_cast<EmoteReceived&>(message);
        // Answers the emote sent by KYNPetControlComponent::EmotePlayed. A wild pet that gets the
        // right emote asks the sender to begin the interaction; other emotes are consumed without
        // effect.
        if (!mOwned && emote.emoteID == kPetInteractionEmote)
        {
            BeginPetInteraction begin;
            begin.petID = OwnID();
            begin.bIsMouse = false;
            ToObject(emote.senderID, begin);
        }
        return true;
    }
    case TerminateInteraction::kID:
    {
        const auto& terminate = static_cast<TerminateInteraction&>(message);
        // Only the object the pet is interacting with can end the interaction, so a request from
        // anyone else is swallowed.
        if (terminate.ObjIDTerminator == mInteractionID)
        {
            ServerTerminateInteraction forward;
            forward.ObjIDTerminator = terminate.ObjIDTerminator;
            ToSelf(forward);
        }
        return true;
    }
    case ModifyTameness::kID:
    {
        // A change that is not a number would pass the clamp and leave the tameness lost for good.
        const float change = static_cast<ModifyTameness&>(message).fTameness;
        if (std::isfinite(change))
        {
            mTameness = std::clamp(mTameness + change, 0.0f, kMaxTameness);
        }
        return true;
    }
    case GetPetHasState::kID:
    {
        auto& has = static_cast<GetPetHasState&>(message);
        has.bHasState = (mStatus & StateMask(has.iStateType)) != 0;
        return true;
    }
    case IsPetWild::kID:
        static_cast<IsPetWild&>(message).bIsPetWild = !mOwned;
        return true;
    case ClientNotifyPet::kID:
        return msgClientNotifyPet(message);
    case NotifyPetTamingMinigame::kID:
        return msgNotifyPetTamingMinigame(message);
    case SetPetTamingModel::kID:
    {
        mTamingModel = static_cast<SetPetTamingModel&>(message).ModelZimID;
        SetIconAboveHead icon;
        icon.iconMode = 2;
        icon.iconType = kTamingModelIcon;
        icon.overrideIconZIM = mTamingModel;
        icon.overrideIsClickable = false;
        icon.overrideRotatesToFace = false;
        icon.overrideAlwaysRotates = true;
        icon.overrideVertOffset = 9.4f;
        ToSelf(icon);
        return true;
    }
    case GetPetTamingModel::kID:
        static_cast<GetPetTamingModel&>(message).ModelZimID = mTamingModel;
        return true;
    case GetPetHasAbility::kID:
    {
        auto& has = static_cast<GetPetHasAbility&>(message);
        has.bHasAbility = mAbilities.count(has.iAbilityType) != 0;
        return true;
    }
    case GetPetAbilityObject::kID:
    {
        auto& ability = static_cast<GetPetAbilityObject&>(message);
        ability.ObjIDAbilityObj = mAbilityObjectID;
        // The flag is raised but not lowered here, so without an ability object it keeps the value
        // the sender put in.
        if (mAbilityObjectID != 0)
        {
            ability.bHasAbilityObj = true;
        }
        return true;
    }
    case GetIsPet::kID:
    {
        auto& pet = static_cast<GetIsPet&>(message);
        pet.bIsPet = true;
        pet.bIsWild = !mOwned;
        // A wild pet reports owner 0, whatever mOwnerID may still hold.
        pet.OwnerID = mOwned ? mOwnerID : 0;
        return true;
    }
    case GetPriorityPickListType::kID:
    {
        auto& pick = static_cast<GetPriorityPickListType&>(message);
        // The pet claims the pick type only with a strictly higher priority, so on a tie the
        // earlier claim stands.
        if (kPickPriority > pick.fCurrentPickTypePriority)
        {
            pick.ePickType = kPickTypePet;
            pick.fCurrentPickTypePriority = kPickPriority;
        }
        return true;
    }
    case GetObjectReportInfo::kID:
        return msgGetObjectReportInfo(message);
    case IsPetUsingAbility::kID:
    {
        auto& pet = static_cast<IsPetUsingAbility&>(message);
        pet.petID = OwnID();
        pet.bIsPet = true;
        pet.bIsWild = !mOwned;
        pet.bIsUsingAbility = (mStatus & kUsingAbilityBits) != 0;
        pet.OwnerID = mOwned ? mOwnerID : 0;
        return true;
    }
    case WantsInteractionIcon::kID:
        // An owned pet declines the interaction icon, while a wild one leaves the sender's value
        // as it is.
        if (mOwned)
        {
            static_cast<WantsInteractionIcon&>(message).bWantsIcon = false;
        }
        return true;
    default:
        return KYNComponent::iSendMessage(message);
    }
}

bool KYNPetComponent::msgClientNotifyPet(GameMessageBase& message)
{
    const int32_t type = static_cast<ClientNotifyPet&>(message).iPetNotificationType;
    // Type 1 fades the pet out with a fade time of 2 and type 11 fades it in with 8. Other types
    // are accepted and change nothing.
    if (type == 1 || type == 11)
    {
        SetVisible visible;
        visible.visible = type == 11;
        visible.fadeTime = type == 11 ? 8.0f : 2.0f;
        ToSelf(visible);
    }
    return true;
}

bool KYNPetComponent::msgNotifyPetTamingMinigame(GameMessageBase& message)
{
    // Any notification other than BEGIN counts as the end of taming, so the model icon is removed
    // and the name billboard turned on again for each of them.
    mInTamingMode =
        static_cast<NotifyPetTamingMinigame&>(message).notifyType == NotifyPetTamingMinigameNotifyType::BEGIN;
    if (mInTamingMode)
    {
        RestoreDefaultIcon();
        return true;
    }
    SetIconAboveHead off;
    off.iconMode = 2;
    off.iconType = kTamingModelIcon;
    off.bIconOff = true;
    ToSelf(off);
    SetNameBillboardState billboard;
    billboard.bState = true;
    billboard.bOverrideDefaultSetting = false;
    ToSelf(billboard);
    return true;
}

bool KYNPetComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Pet");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("PetComponent DB Table Template ID").SetNumber(GetComponentID());
    report.GetOrCreateMember("Pet State").SetNumber(mStatus);
    for (const StateName& state : kStateNames)
    {
        report.GetOrCreateMember(state.name).SetBoolean((mStatus & state.mask) != 0);
    }
    report.GetOrCreateMember("Has Interaction").SetBoolean(mInteractionID != 0);
    if (mInteractionID != 0)
    {
        // If the object gives no name, NamedLabel falls back to the plain label. The ID is written
        // as decimal text, so no digit of a 64-bit value can be lost to rounding.
        GetName name;
        ToObject(mInteractionID, name);
        report.GetOrCreateMember(NamedLabel("Interaction: ", name.name, "Interaction Object ID").c_str())
            .SetString(std::to_string(static_cast<int64_t>(mInteractionID)).c_str());
    }
    report.GetOrCreateMember("Is Wild").SetBoolean(!mOwned);
    if (mOwned)
    {
        GetName name;
        ToObject(mOwnerID, name);
        report.GetOrCreateMember(NamedLabel("Owner: ", name.name, "Owner Object ID").c_str())
            .SetString(std::to_string(static_cast<int64_t>(mOwnerID)).c_str());
    }
    report.GetOrCreateMember("In Pet Taming Mode").SetBoolean(mInTamingMode);
    // A model of -1 means that none has been set, and the entry is left out.
    if (mTamingModel != -1)
    {
        report.GetOrCreateMember("Pet taming model ZIM").SetNumber(mTamingModel);
    }
    return true;
}
