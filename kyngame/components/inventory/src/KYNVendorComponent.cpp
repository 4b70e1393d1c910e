/*
 * Runs a vendor on the client: game messages open and close its shop window, and the window's own
 * calls come back as UI delegates that send buy, sell and terminate messages to the object the
 * local character is interacting with. VendorOpenWindow only marks the vendor active; the
 * VendorStatusUpdate that follows merges the stock into mItems and opens the window. Vendors share
 * sOpenVendorID, so opening one first closes the other. While the window is open, mArea hides
 * bystanders around the cinematic, and CloseVendorWindow undoes that. With QM active, Startup
 * leaves the window handlers out.
 */
#include "kyngame/components/inventory/KYNVendorComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/activities/ConductArea.h"
#include "kyngame/components/activities/UseRequirements.h"
#include "kyngame/components/inventory/KYNInventoryComponent.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTexts.h"
#include "kyngame/components/shared/ComponentUI.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIDelegate.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UIUnregisterServiceHandler.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/CanPickup.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GameMessageGFx.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/OffCollisionPhantom.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SellToVendor.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetProximityRadius.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/TerminateInteraction.h"
#include "gamemessages/VendorCloseWindow.h"
#include "gamemessages/VendorOpenWindow.h"
#include "gamemessages/VendorStatusUpdate.h"
#include "gamemessages/VendorTransactionResult.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"

#include <cmath>
#include <string>

namespace
{
// One instance per message type, built on first use and kept until the process ends, so the
// reference handed to RegisterMessage never dangles.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr int32_t kBackpackFullTime = 3000;

// Id of the vendor whose window is open, 0 for none. It is shared by all vendors in the process,
// and a vendor compares it with OwnID() to learn whether the open window is its own.
KYNOBJID sOpenVendorID = 0;

void ResetVendorProcessValues()
{
    sOpenVendorID = 0;
}

// A number of the window's arguments; 0 when it is not a number (or does not fit).
int32_t NumberOf(const GFxValue& args, const char* name)
{
    const GFxValue* value = args.FindMember(name);
    if (value == nullptr || value->GetType() != GFxValue::VT_Number)
    {
        return 0;
    }
    const double number = value->GetNumber();
    // Checked before the cast, because converting NaN, an infinity or a value outside int32_t is
    // undefined behaviour. Thus 3000000000 gives 0 instead of an arbitrary number.
    if (!std::isfinite(number) || number < -2147483648.0 || number > 2147483647.0)
    {
        return 0;
    }
    return static_cast<int32_t>(number);
}

KYNOBJID ItemIDOf(const GFxValue& args)
{
    return GameMessageGFx::ObjectIDFromGFx(args.FindMember("id"));
}
} // namespace

// The translator may be null; Translator() then falls back to GetKYNTranslator(). The conduct area
// is made here, so the handlers use mArea without a null check.
KYNVendorComponent::KYNVendorComponent(int32_t componentID, KYNInterfaceTable* table, KYNTranslator* translator)
    : KYNComponent(componentID), mTable(table), mTranslator(translator),
      mArea(std::make_unique<ConductArea>(kHidingGroup))
{
    // A function-local static is initialised once, so the reset is added once however many vendors
    // are built. The comma expression supplies the value true whatever AddReset returns.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetVendorProcessValues), true);
    (void)resettable;
}

KYNVendorComponent::~KYNVendorComponent()
{
    // A vendor deleted without its shut-down shows its bystanders again; its owner may be half gone by now.
    mArea->ShowAll(TableOrProcess(mTable));
}

KYNOBJID KYNVendorComponent::GetOpenVendorID()
{
    return sOpenVendorID;
}

const PePhantomBase* KYNVendorComponent::GetHidingPhantom() const
{
    return mArea->GetPhantom();
}

const std::set<KYNOBJID>& KYNVendorComponent::GetHiddenObjects() const
{
    return mArea->GetHidden();
}

KYNInterfaceTable& KYNVendorComponent::Table() const
{
    return ComponentTable(mTable, GetOwner());
}

KYNTranslator& KYNVendorComponent::Translator() const
{
    return mTranslator != nullptr ? *mTranslator : GetKYNTranslator();
}

// Without an owner this is 0, the same value that means no open vendor. Comparisons with
// sOpenVendorID therefore need their own test for 0 where a false match matters.
KYNOBJID KYNVendorComponent::OwnID() const
{
    return GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
}

// The answer comes back inside the message, so the result of the send is ignored. HandleWindowOpen
// and msgProximityUpdate treat 0 as no character.
KYNOBJID KYNVendorComponent::LocalCharacter() const
{
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    return local.localCharacterID;
}

// Asks the character which object it is interacting with. Buying, selling and closing address that
// object rather than this vendor's own id.
KYNOBJID KYNVendorComponent::InteractionObject(KYNOBJID character) const
{
    GetPlayerInteraction interaction;
    ToObject(character, interaction);
    return interaction.interaction;
}

// The wrapper borrows the message, so whatever the receiver writes lands in the caller's object;
// InteractionObject reads its answer that way. The returned flag matters to PlayerBuyItem, which
// takes false as no room.
bool KYNVendorComponent::ToObject(KYNOBJID objectID, GameMessageBase& message) const
{
    BorrowedMessageWrapper wrapper(objectID, message);
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// Sends through the owner object, not straight to this component, so its other components can
// answer or act, as GetPosition in HandleWindowOpen requires. Without an owner the message is
// dropped and its fields stay as the caller set them.
void KYNVendorComponent::ToSelf(GameMessageBase& message)
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

void KYNVendorComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    LoadDataFromTemplate(false);
    using C = KYNVendorComponent;
    // Messages bound to iSendMessage are told apart by its switch; the others have a handler of
    // their own. A new message for the switch needs a registration here too.
    RegisterMessage(Prototype<GetInteraction>(), &C::iSendMessage);
    RegisterMessage(Prototype<CheckUseRequirements>(), &C::msgCheckUseRequirements);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &C::msgGetObjectReportInfo);
    // With QM active the vendor can be edited but not traded with: returning here leaves out the
    // window, proximity and phantom messages, and AddedtoWorld with them, so no conduct radius is
    // set.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<QMAttributesPush>(), &C::msgQMAttributesPush);
        RegisterMessage(Prototype<QMAttributesPull>(), &C::msgQMAttributesPull);
        RegisterMessage(Prototype<QMControlsPull>(), &C::msgQMControlsPull);
        return;
    }
    RegisterMessage(Prototype<VendorOpenWindow>(), &C::iSendMessage);
    RegisterMessage(Prototype<VendorCloseWindow>(), &C::iSendMessage);
    RegisterMessage(Prototype<TerminateInteraction>(), &C::iSendMessage);
    // The leading :: picks the message type; inside the class the plain name means the member
    // function.
    RegisterMessage(Prototype<::VendorStatusUpdate>(), &C::iSendMessage);
    RegisterMessage(Prototype<VendorTransactionResult>(), &C::iSendMessage);
    RegisterMessage(Prototype<GetPriorityPickListType>(), &C::iSendMessage);
    RegisterMessage(Prototype<AddedtoWorld>(), &C::iSendMessage);
    RegisterMessage(Prototype<KFMLoaded>(), &C::iSendMessage);
    RegisterMessage(Prototype<ProximityUpdate>(), &C::msgProximityUpdate);
    RegisterMessage(Prototype<CollisionPhantom>(), &C::msgCollisionPhantom);
    RegisterMessage(Prototype<OffCollisionPhantom>(), &C::msgOffCollisionPhantom);
}

void KYNVendorComponent::Shutdown()
{
    // Closed before the base shut-down, while OwnID() can still name this vendor. With an id of 0
    // CloseVendorWindow would return early and leave the window and its handlers in place.
    CloseVendorWindow();
    KYNComponent::Shutdown();
}

bool KYNVendorComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case KFMLoaded::kID:
    {
        SetIconAboveHead icon;
        icon.iconType = kVendorIcon;
        ToSelf(icon);
        for (const UIUpdateEventType event : {UIUpdateEventType::POSITION_CHANGE, UIUpdateEventType::OVERHEAD_ICON_CHANGE})
        {
            SetRegistrationForUIUpdate registration;
            registration.bRegister = true;
            registration.iMinimapObjType = kMinimapObjType;
            registration.eEventType = event;
            ToSelf(registration);
        }
        return true;
    }
    case AddedtoWorld::kID:
        if (mUsesConductRadius)
        {
            SetProximityRadius radius;
            radius.radius = mConductRadius;
            radius.name = kConductRadiusName;
            ToSelf(radius);
        }
        return true;
    case GetInteraction::kID:
        static_cast<GetInteraction&>(message).type = InteractionType::VENDOR;
        return true;
    case VendorOpenWindow::kID:
        // Only marks the vendor active. The window waits for the next VendorStatusUpdate, so that
        // the stock is in mItems before it shows.
        mActive = true;
        return true;
    case VendorCloseWindow::kID:
        CloseVendorWindow();
        return true;
    case TerminateInteraction::kID:
    {
        // Cleared for every type, even where the window is left open below. Later status updates
        // are then refused until another VendorOpenWindow arrives.
        mActive = false;
        const TerminateInteractionType type = static_cast<TerminateInteraction&>(message).type;
        if (type == TerminateInteractionType::range || type == TerminateInteractionType::user)
        {
            CloseVendorWindow();
        }
        return true;
    }
    case ::VendorStatusUpdate::kID:
        if (!mActive)
        {
            return false;
        }
        VendorStatusUpdate(static_cast<::VendorStatusUpdate&>(message).inventoryList);
        return true;
    case VendorTransactionResult::kID:
        // 0 and 1 are the outcomes of a sale, 2 and 3 those of a purchase. Only the failures, 1
        // and 3, add a tooltip to the animation, and other values do nothing.
        switch (static_cast<VendorTransactionResult&>(message).iResult)
        {
        case 0:
            PlayAnimation(u"vendor-sale-success");
            break;
        case 1:
            ShowTooltip(u"TOOLTIP_VEND_CANT_SELL_ITEM", 0);
            PlayAnimation(u"vendor-sale-fail");
            break;
        case 2:
            PlayAnimation(u"vendor-purchase-success");
            break;
        case 3:
            ShowTooltip(u"TOOLTIP_VEND_CANT_BUY_ITEM", 0);
            PlayAnimation(u"vendor-purchase-fail");
            break;
        default:
            break;
        }
        return true;
    case GetPriorityPickListType::kID:
    {
        auto& pick = static_cast<GetPriorityPickListType&>(message);
        // Strictly greater, so a pick already made at the same priority stands. Storing the new
        // priority makes later components beat it in turn.
        if (kPickPriority > pick.fCurrentPickTypePriority)
        {
            pick.ePickType = kPickTypeVendor;
            pick.fCurrentPickTypePriority = kPickPriority;
        }
        return true;
    }
    default:
        return KYNComponent::iSendMessage(message);
    }
}

void KYNVendorComponent::PlayAnimation(const char16_t* name)
{
    ::PlayAnimation play;
    play.animationID = name;
    play.bPlayImmediate = true;
    ToSelf(play);
}

void KYNVendorComponent::ShowTooltip(const char16_t* key, int32_t time)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(Translator().Translate(key).c_str());
    args.GetOrCreateMember("iTime").SetNumber(time);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendComponentUIMessage(Table(), "ToggleTooltip", std::move(args));
}

void KYNVendorComponent::VendorStatusUpdate(const TMapItem& inventory)
{
    // The stock accumulates over the vendor's lifetime: an item already known keeps the count and the slot it
    // first came with, and the slot of a new item is its place in this update.
    uint16_t slot = 0;
    for (const auto& [id, entry] : inventory)
    {
        InventoryItem item;
        item.id = entry.id;
        item.templateID = entry.templateID;
        item.subkey = entry.subkey;
        item.count = entry.count;
        // The counter also advances for known items. With 5 already in stock, an update that
        // brings 5 and then 7 gives 7 the slot 1.
        item.slot = slot++;
        mItems.try_emplace(entry.id, item);
    }
    // Called on every update; once this vendor's window is open, the call returns at once and only
    // mItems has changed.
    OpenVendorWindow();
}

void KYNVendorComponent::ChangeWindowRegistrations(bool add)
{
    using C = KYNVendorComponent;
    const std::pair<const char*, UIDelegate> handlers[] = {
        {"BuyItem", UIDelegate(this, &C::PlayerBuyItem, mLife)},
        {"SellItem", UIDelegate(this, &C::PlayerSellItem, mLife)},
        {"CloseVendor", UIDelegate(this, &C::CloseVendor, mLife)},
    };
    for (const auto& [name, delegate] : handlers)
    {
        if (add)
        {
            UIAddMessageHandlerMsg message(name, delegate);
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
        }
        else
        {
            UIRemoveMessageHandlerMsg message(name, delegate);
            Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
        }
    }
    const UIDelegate service(this, &C::GetVendorItems, mLife);
    if (add)
    {
        UIRegisterServiceHandler message;
        message.name = "GetVendorItems";
        message.delegate = service;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
    }
    else
    {
        UIUnregisterServiceHandler message;
        message.name = "GetVendorItems";
        message.delegate = service;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &message, KYN_MSG_SITE);
    }
}

void KYNVendorComponent::SendWindowToggle(bool active)
{
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("active").SetBoolean(active);
    args.GetOrCreateMember("vendorObjID").SetString(std::to_string(OwnID()).c_str());
    SendComponentUIMessage(Table(), "ToggleVendorWindow", std::move(args));
}

void KYNVendorComponent::OpenVendorWindow()
{
    const KYNOBJID self = OwnID();
    // Repeated updates end here. So does a vendor without an owner while nothing is open, because
    // both ids are then 0.
    if (sOpenVendorID == self)
    {
        return;
    }
    // The other vendor must be told while sOpenVendorID still holds its id: its CloseVendorWindow
    // returns early once the id differs, and its handlers would then stay registered beside the
    // new ones.
    if (sOpenVendorID != 0)
    {
        VendorCloseWindow close;
        ToObject(sOpenVendorID, close);
    }
    sOpenVendorID = self;
    // Handlers come before the toggle, so a window that asks for GetVendorItems as soon as it
    // appears finds the service in place.
    ChangeWindowRegistrations(true);
    SendWindowToggle(true);
    HandleWindowOpen();
}

void KYNVendorComponent::HandleWindowOpen()
{
    const KYNOBJID character = LocalCharacter();
    // Cinematic and hiding are only for a character interacting with this very vendor. Otherwise
    // the window is already up and simply stays without them.
    if (character == 0 || GetOwner() == nullptr || InteractionObject(character) != OwnID())
    {
        return;
    }
    SetTransparency opaque;
    opaque.fAlphaValue = 1.0f;
    ToSelf(opaque);
    GetPosition where;
    ToSelf(where);
    mArea->Place(OwnID(), where.pos);
    if (!mCinematicPath.empty())
    {
        ConductArea::PlayCinematic(Table(), character, mCinematicPath);
    }
    else
    {
        const std::u16string path = ConductArea::FindOrMakeCinematicPath(Table(), *GetOwner());
        if (path.empty())
        {
            // No path: the window stays open without a cinematic, and nobody is hidden.
            return;
        }
        // Keeping the found path spares the search at the next opening and gives CloseVendorWindow
        // the name it needs to end the cinematic.
        mCinematicPath = path;
        ConductArea::PlayCinematic(Table(), character, path);
    }
    mArea->Open();
}

void KYNVendorComponent::CloseVendorWindow()
{
    // The second test catches a vendor without an owner, whose id of 0 would otherwise match the
    // value for no open window.
    if (sOpenVendorID != OwnID() || sOpenVendorID == 0)
    {
        return;
    }
    // Cleared before anything is sent, so a nested close returns at once and msgCollisionPhantom
    // hides nobody further while the area is being emptied.
    sOpenVendorID = 0;
    mArea->ShowAll(Table());
    if (!mCinematicPath.empty())
    {
        EndCinematic end;
        end.pathName = mCinematicPath;
        ToObject(LocalCharacter(), end);
    }
    SendWindowToggle(false);
    ChangeWindowRegistrations(false);
}

bool KYNVendorComponent::msgCollisionPhantom(GameMessageBase& message)
{
    if (sOpenVendorID == OwnID() && GetOwner() != nullptr)
    {
        mArea->Enter(Table(), *GetOwner(), static_cast<const CollisionPhantom&>(message).objectID);
    }
    return true;
}

bool KYNVendorComponent::msgOffCollisionPhantom(GameMessageBase& message)
{
    mArea->Leave(Table(), static_cast<const OffCollisionPhantom&>(message).objectID);
    return true;
}

bool KYNVendorComponent::msgProximityUpdate(GameMessageBase& message)
{
    const auto& update = static_cast<const ProximityUpdate&>(message);
    if (update.status == ProximityStatus::ENTER && update.name == kConductRadiusName)
    {
        const KYNOBJID character = LocalCharacter();
        // Testing for 0 first keeps an update with object id 0 from matching a missing character.
        if (character != 0 && update.objId == character)
        {
            PlayAnimation(u"vendor-beckon");
        }
    }
    return true;
}

bool KYNVendorComponent::msgCheckUseRequirements(GameMessageBase& message)
{
    CheckOwnerUseRequirements(Table(), GetOwner(), static_cast<CheckUseRequirements&>(message));
    return true;
}

void KYNVendorComponent::PlayerBuyItem(const GFxValue& args)
{
    const KYNOBJID character = LocalCharacter();
    const int32_t count = NumberOf(args, "count");
    CanPickup room;
    ItemReward reward;
    reward.templateID = NumberOf(args, "template_id");
    // Clamped because the field is unsigned: -1 would otherwise turn into 4294967295 items.
    reward.count = count > 0 ? static_cast<uint32_t>(count) : 0;
    room.items.push_back(reward);
    if (!ToObject(character, room))
    {
        ShowTooltip(u"TOOLTIP_INV_BACKPACK_IS_FULL", kBackpackFullTime);
        return;
    }
    BuyFromVendor buy;
    buy.item = ItemIDOf(args);
    buy.count = count;
    buy.confirmed = false;
    ToObject(InteractionObject(character), buy);
}

void KYNVendorComponent::PlayerSellItem(const GFxValue& args)
{
    const KYNOBJID character = LocalCharacter();
    SellToVendor sell;
    sell.item = ItemIDOf(args);
    // Each call sells a single unit; a count in the arguments is not read.
    sell.count = 1;
    ToObject(InteractionObject(character), sell);
}

// Doesn't close the window itself. The user termination goes to the interaction object, and when
// that is this vendor, iSendMessage clears mActive and calls CloseVendorWindow.
void KYNVendorComponent::CloseVendor(const GFxValue&)
{
    const KYNOBJID character = LocalCharacter();
    TerminateInteraction end;
    end.type = TerminateInteractionType::user;
    end.ObjIDTerminator = character;
    ToObject(InteractionObject(character), end);
}

void KYNVendorComponent::GetVendorItems(const GFxValue&, GFxValue& result)
{
    result.GetOrCreateMember("vendor_id").SetString(std::to_string(OwnID()).c_str());
    GFxValue& items = result.GetOrCreateMember("items");
    items.SetArray();
    uint32_t index = 0;
    for (const auto& [id, item] : mItems)
    {
        KYNInventoryComponent::GetItemDetails(item, items.GetOrCreateElement(index++), Table());
    }
}

bool KYNVendorComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Vendor");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Vendor is active with local character").SetBoolean(mActive);
    report.GetOrCreateMember("This vendors window is open").SetBoolean(sOpenVendorID != 0 && sOpenVendorID == OwnID());
    return true;
}

bool KYNVendorComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    // Only the first of the keys the push holds applies.
    if (attributes.HasKey(kConductRadiusName))
    {
        mConductRadius = attributes.GetFloat(kConductRadiusName);
    }
    else if (attributes.HasKey(u"usesConductRadius"))
    {
        mUsesConductRadius = attributes.GetBool(u"usesConductRadius");
        // The radius control exists only while the flag is set, so the controls have to be
        // rebuilt; msgQMControlsPull then adds or omits it.
        push.needsControlRefresh = true;
    }
    else if (attributes.HasKey(u"attached_cinematic_path"))
    {
        mCinematicPath = attributes.GetWString(u"attached_cinematic_path");
    }
    return true;
}

bool KYNVendorComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetFloat(kConductRadiusName, mConductRadius);
    attributes.SetBool(u"usesConductRadius", mUsesConductRadius);
    attributes.SetWString(u"attached_cinematic_path", mCinematicPath);
    return true;
}

bool KYNVendorComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = u"Vendor";
    // Removed first, so a repeated pull replaces the group instead of adding its controls twice.
    controls->RemoveControlGroup(group);
    controls->AddBoolControl(group, u"usesConductRadius", u"Uses a conduct radius");
    if (mUsesConductRadius)
    {
        controls->AddFloatControl(group, kConductRadiusName, u"Conduct Radius", true, 5.0f, true, 200.0f);
    }
    controls->AddStringControl(group, u"attached_cinematic_path", u"Cinematic camera path", 255);
    return true;
}
