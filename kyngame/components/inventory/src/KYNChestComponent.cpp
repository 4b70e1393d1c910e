/*
 * Runs a loot chest on the client. The first network block names the chest's owner, and that owner
 * is compared with the local character to choose the effects, the icon and whether the chest can
 * be picked. Loot lists arrive by message and are kept here; the open message shows the latest
 * list in the UI, and later lists refresh or close the window. mWindowOpen keeps the UI messages
 * paired, so a close is sent only after an open.
 */
#include "kyngame/components/inventory/KYNChestComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/inventory/KYNInventoryComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentUI.h"

#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/IsLootableChest.h"
#include "gamemessages/LootCloseWindow.h"
#include "gamemessages/LootOpenWindow.h"
#include "gamemessages/LootSelectionUpdate.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/StopFXEffect.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"

#include <string>

namespace
{
// One default-built instance per message type, made on first use and kept until the process ends,
// so a reference to it stays valid.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr int32_t kChestEffectID = 99;
constexpr float kOpenAnimationPriority = 1.07f;
} // namespace

KYNChestComponent::KYNChestComponent(KYNInterfaceTable* table) : KYNComponent(-1), mTable(table) {}

KYNChestComponent::~KYNChestComponent() = default;

// A table given to the constructor wins, then the owner object's, then the process-wide one, so
// this also works before Startup has set an owner.
KYNInterfaceTable& KYNChestComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

// Asks for the local character on each call instead of caching it. The answer means something only
// once Unserialize has stored mOwnerID.
bool KYNChestComponent::IsLocalCharOwnerOfChest() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID == mOwnerID;
}

void KYNChestComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    // Only the first block carries the owner and value; later updates are left unread.
    if (!initialUpdate)
    {
        return;
    }
    // Read whole before anything changes: a short block leaves the chest as it was.
    KYNOBJID owner = 0;
    int32_t value = 0;
    if (!stream.Read(owner) || !stream.Read(value))
    {
        GetKynLogger().LogF(3, u"KYNChestComponent: object %lld sent a chest block without its owner and value",
                            static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
        return;
    }
    // Must be stored before the check below, which compares against it.
    mOwnerID = owner;
    if (IsLocalCharOwnerOfChest())
    {
        mOwnerValue = value;
    }
    else if (GetOwner() != nullptr)
    {
        SetIconAboveHead icon;
        icon.iconType = 0;
        GetOwner()->iSendMessage(icon);
    }
}

void KYNChestComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(Prototype<IsLootableChest>(), &KYNChestComponent::iSendMessage);
    RegisterMessage(Prototype<GetInteraction>(), &KYNChestComponent::iSendMessage);
    RegisterMessage(Prototype<TerminateInteraction>(), &KYNChestComponent::iSendMessage);
    // The leading :: picks the message type, because inside this class the bare name finds the
    // method.
    RegisterMessage(Prototype<::LootOpenWindow>(), &KYNChestComponent::iSendMessage);
    RegisterMessage(Prototype<::LootSelectionUpdate>(), &KYNChestComponent::iSendMessage);
    RegisterMessage(Prototype<GetPriorityPickListType>(), &KYNChestComponent::iSendMessage);
    RegisterMessage(Prototype<RenderComponentReady>(), &KYNChestComponent::iSendMessage);
}

bool KYNChestComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetInteraction::kID:
        static_cast<GetInteraction&>(message).type = InteractionType::LOOTBOX;
        return true;
    case TerminateInteraction::kID:
        // Only an interaction ended by range closes the window; other kinds are answered but leave
        // it open.
        if (static_cast<TerminateInteraction&>(message).type == TerminateInteractionType::range)
        {
            CloseUI();
        }
        return true;
    case LootCloseWindow::kID:
        CloseUI();
        return true;
    case RenderComponentReady::kID:
        if (GetOwner() == nullptr)
        {
            return true;
        }
        if (IsLocalCharOwnerOfChest())
        {
            PlayFXEffect effect;
            effect.name = "chestComp";
            effect.effectType = u"idiot";
            effect.effectID = kChestEffectID;
            GetOwner()->iSendMessage(effect);
            mOwnerEffectPlayed = true;
        }
        else
        {
            AttachGrayscaleEffect grey;
            grey.effectTime = 0.0f;
            grey.fadeStart = 0.0f;
            grey.fadeEnd = 1.0f;
            grey.alpha = 1.0f;
            GetOwner()->iSendMessage(grey);
        }
        return true;
    case IsLootableChest::kID:
        // The return value is itself the answer: false until a first list has arrived, and false
        // again once the list is empty.
        return mSelectionReceived && !mLootList.empty();
    case LootOpenWindow::kID:
        LootOpenWindow();
        return true;
    case LootSelectionUpdate::kID:
        LootSelectionUpdate(static_cast<::LootSelectionUpdate&>(message).lootList);
        return true;
    case GetPriorityPickListType::kID:
    {
        auto& pick = static_cast<GetPriorityPickListType&>(message);
        // The comparison is strict, so an earlier answer of equal priority stands. A character
        // that does not own the chest leaves the pick type untouched.
        if (kPickPriority > pick.fCurrentPickTypePriority && IsLocalCharOwnerOfChest())
        {
            pick.ePickType = kPickTypeChest;
            pick.fCurrentPickTypePriority = kPickPriority;
        }
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNChestComponent::LootOpenWindow()
{
    // A repeated open message must not restart the glow and the animation or send the UI a second
    // toggle.
    if (mWindowOpen || GetOwner() == nullptr)
    {
        return;
    }
    // The stop goes out before the glow starts, as both act on the same effect name and a later
    // stop would end the glow.
    StopFXEffect stop;
    stop.name = "chestcomp";
    GetOwner()->iSendMessage(stop);
    PlayFXEffect glow;
    glow.name = "chestcomp";
    glow.effectType = u"glow";
    glow.effectID = kChestEffectID;
    GetOwner()->iSendMessage(glow);
    PlayAnimation open;
    open.animationID = u"open";
    open.fPriority = kOpenAnimationPriority;
    GetOwner()->iSendMessage(open);

    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("visible").SetBoolean(true);
    // Sent as text so that every digit of the 64-bit id survives; a double is exact only up to
    // 2^53.
    args.GetOrCreateMember("loot_obj").SetString(std::to_string(GetOwner()->GetObjectID()).c_str());
    FillItems(args.GetOrCreateMember("items"));
    SendComponentUIMessage(Table(), "ToggleLootSelection", std::move(args));
    mWindowOpen = true;
}

void KYNChestComponent::LootSelectionUpdate(const TMapItem& lootList)
{
    // Must be worked out before mLootList is overwritten. Going from three items to none gives
    // false here and closes the window. Going from none to none gives true, so a window opened on
    // an empty chest stays open and is only refreshed. A first list that is empty also counts as a
    // change, but CloseUI does nothing if no window is open.
    const bool wasEmpty = mSelectionReceived && mLootList.empty();
    mLootList = lootList;
    if (!wasEmpty && mLootList.empty())
    {
        CloseUI();
    }
    else if (mWindowOpen)
    {
        GFxValue args;
        args.SetObject();
        FillItems(args.GetOrCreateMember("items"));
        SendComponentUIMessage(Table(), "UpdateLootSelection", std::move(args));
    }
    mSelectionReceived = true;
}

void KYNChestComponent::CloseUI()
{
    // Lets callers close without checking first. The loot list is kept, so the chest can be opened
    // again with the same items.
    if (!mWindowOpen)
    {
        return;
    }
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("visible").SetBoolean(false);
    SendComponentUIMessage(Table(), "ToggleLootSelection", std::move(args));
    mWindowOpen = false;
}

void KYNChestComponent::FillItems(GFxValue& items) const
{
    items.SetArray();
    // The UI array is numbered from 0 without gaps, whatever the map's keys are: items keyed 7 and
    // 12 become elements 0 and 1.
    uint32_t index = 0;
    for (const auto& [id, item] : mLootList)
    {
        KYNInventoryComponent::GetItemDetails(item, items.GetOrCreateElement(index++), Table());
    }
}
