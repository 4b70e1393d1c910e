/*
 * Offers a property for rent: it shows the offer in a UI window, sends the purchase when the
 * player confirms, and shows the response as a tooltip. An open request checks the vendor's
 * required mission and the shared window claim, then sends the UI the price, address and
 * achievement state. When the record isn't there yet, the UI is told so, a query goes out, and Run
 * sends the open request again after a delay. With the QM editor active, further messages read and
 * write the vendor's settings.
 */
#include "kyngame/components/building/KYNPropertyVendorComponent.h"

#include "client/KYNTranslator.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynTimeText.h"

#include "gamemessages/BuyFromVendor.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetPropertyData.h"
#include "gamemessages/OpenPropertyVendor.h"
#include "gamemessages/PropertyRentalResponse.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QueryPropertyData.h"

#include <iterator>
#include <string>

namespace
{
// Object ID of the vendor that holds the rental window, 0 for none. It is one value for the whole
// process, so a second vendor is refused meanwhile.
KYNOBJID sOpenVendorID = 0;

void ResetVendorProcessValues()
{
    sOpenVendorID = 0;
}

// Indexed by the record's requiredAchievement, with 0 for no requirement. The plaque component's
// table holds the same missions in the same order, so change both together.
constexpr int32_t kAchievementMissions[] = {0, 268, 270, 271, 272, 273, 274, 275, 276, 278, 279};

// Indexed by response code for failures 1 to 9; 6, for one, says the player can't afford it. Entry
// 0 is not the text for success: it serves codes outside that range.
constexpr const char16_t* kResponseKeys[] = {
    u"Property Unknown Error",           u"Property invalid error 1",
    u"Property invalid error 2",         u"Property invalid error 3",
    u"UGG_PROPRENT_Someone_already_has", u"UGG_PROPRENT_It_has_sold_out",
    u"UGG_PROPRENT_You_cant_afford_it",  u"UGG_PROPRENT_DB_Failed",
    u"UGG_PROPRENT_Property_not_ready",  u"UGG_PROPRENT_Dont_have_achievement",
};

constexpr const char16_t* kRequiredMissionKey = u"property_required_mission";

using C = KYNPropertyVendorComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<GetConfigData>, &C::msgGetConfigData},
    {&MessagePrototype<OpenPropertyVendor>, &C::msgOpenPropertyVendor},
    {&MessagePrototype<PropertyRentalResponse>, &C::msgPropertyRentalResponse},
    {&MessagePrototype<GetPriorityPickListType>, &C::msgGetPriorityPickListType},
};
const MessageRegistration<C> kEditorMessages[] = {
    {&MessagePrototype<QMAttributesPush>, &C::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &C::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &C::msgQMControlsPull},
};
} // namespace

KYNPropertyVendorComponent::KYNPropertyVendorComponent(int32_t componentID, KYNInterfaceTable* table,
                                                       KYNTranslator* translator)
    : PropertyComponentBase(componentID, table, translator)
{
    // Runs once per process, so the reset isn't registered again for each vendor.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetVendorProcessValues), true);
    (void)resettable;
    Activate();
}

KYNPropertyVendorComponent::~KYNPropertyVendorComponent()
{
    CloseUI();
}

KYNOBJID KYNPropertyVendorComponent::GetOpenVendorID()
{
    return sOpenVendorID;
}

// Gives 273 for index 5, and 0 for -1 or 11. msgOpenPropertyVendor reads 0 as no mission needed,
// so an unknown index counts as no requirement.
int32_t KYNPropertyVendorComponent::AchievementMission(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(std::size(kAchievementMissions))
               ? kAchievementMissions[index]
               : 0;
}

// A key that is absent leaves the current value as it is.
bool KYNPropertyVendorComponent::LoadConfigData(const KynNameValue& configData)
{
    if (configData.HasKey(u"propertyName"))
    {
        mPropertyName = configData.GetWString(u"propertyName");
    }
    if (configData.HasKey(kRequiredMissionKey))
    {
        mRequiredMission = configData.GetUInt32(kRequiredMissionKey);
    }
    return false;
}

void KYNPropertyVendorComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
    // Checked once at startup, so an editor that becomes active later doesn't give this vendor its
    // editor handlers.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorMessages);
    }
}

void KYNPropertyVendorComponent::Run(uint32_t timeMs, float)
{
    // msgOpenPropertyVendor gets no time of its own and stamps its query with this value, so it
    // must be current before the check below.
    mNowMs = timeMs;
    // The record is asked for again every few seconds until it is there, not every frame: each try sends the
    // server a query, and one a frame floods it while it is slow to answer.
    if (mWaiting && timeMs - mQueriedMs >= kRetryMs)
    {
        // Lowered before the send because the handler sets it again if the record is still
        // missing. If the handler refuses the request, it stays down and the retries end.
        mWaiting = false;
        OpenPropertyVendor open;
        iSendMessage(open);
    }
}

bool KYNPropertyVendorComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& config = static_cast<GetConfigData&>(message).configData;
    config.SetWString(u"propertyName", mPropertyName);
    config.SetInt32(u"mapID", mMapID);
    return true;
}

bool KYNPropertyVendorComponent::MissionCompleted(KYNOBJID player, int32_t mission) const
{
    GetMissionState state;
    state.missionID = mission;
    ToObject(player, state);
    return (state.missionState & kCompletedMission) != 0;
}

// If the UI refuses the callback, the ID stays 0 and a later open tries again. An existing claim,
// this vendor's included, adds no second callback.
void KYNPropertyVendorComponent::OpenUI()
{
    if (sOpenVendorID != 0)
    {
        return;
    }
    if (AddHandler("PropertyRentalConfirmed", Handler(&C::PropertyRentalConfirmed)))
    {
        sOpenVendorID = OwnID();
    }
}

// Does nothing for a vendor without the claim, so destroying one can't close another's window.
void KYNPropertyVendorComponent::CloseUI()
{
    if (sOpenVendorID == 0 || sOpenVendorID != OwnID())
    {
        return;
    }
    RemoveHandler("PropertyRentalConfirmed", Handler(&C::PropertyRentalConfirmed));
    sOpenVendorID = 0;
}

bool KYNPropertyVendorComponent::msgOpenPropertyVendor(GameMessageBase&)
{
    const KYNOBJID player = LocalCharacter();
    // This mission gates the window itself, and 0 means no gate. The property's own achievement is
    // separate: it is reported to the UI further down and doesn't block opening.
    if (mRequiredMission != 0 && !MissionCompleted(player, static_cast<int32_t>(mRequiredMission)))
    {
        return false;
    }
    // This vendor's own claim passes, which lets the retry from Run refresh the open window.
    if (sOpenVendorID != 0 && sOpenVendorID != OwnID())
    {
        return false;
    }
    OpenUI();
    LevelGetCurrentZoneIDMsg zone;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    mMapID = zone.zoneID.mapID;
    mCloneID = zone.zoneID.cloneID;
    GetPropertyData data;
    const bool ready = ToObject(OwnID(), data);

    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("visible").SetBoolean(true);
    args.GetOrCreateMember("isReady").SetNumber(ready ? 1 : 0);
    if (ready)
    {
        const PropertyData& d = data.data;
        GetCurrency currency;
        ToObject(player, currency);
        args.GetOrCreateMember("playersMoney").SetNumber(static_cast<double>(currency.currency));
        args.GetOrCreateMember("zoneID").SetString(std::to_string(mMapID).c_str());
        args.GetOrCreateMember("propertyName").SetStringW(d.templateName.c_str());
        const std::u16string address =
            StringToWString(std::to_string(d.zoneID.cloneID)) + u" " + d.templateName;
        args.GetOrCreateMember("address").SetStringW(address.c_str());
        args.GetOrCreateMember("propertyDescription").SetStringW(d.description.c_str());
        args.GetOrCreateMember("rentDurationType").SetNumber(static_cast<double>(d.rentDurationType));
        args.GetOrCreateMember("rentDuration")
            .SetStringW(formatRentalPeriod(Translator(), d.rentDurationType, d.rentDuration).c_str());
        args.GetOrCreateMember("cost").SetNumber(d.rentCost);
        const int32_t mission = AchievementMission(d.requiredAchievement);
        args.GetOrCreateMember("reqMissionID").SetNumber(mission);
        args.GetOrCreateMember("hasAchievement")
            .SetBoolean(mission == 0 || MissionCompleted(player, mission));
    }
    args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    SendUI("TogglePropertyVendor", std::move(args));
    if (!ready)
    {
        QueryPropertyData query;
        ToObject(OwnID(), query);
        mWaiting = true;
        // Run measures from this time, so the delay counts from the latest query and not from the
        // first.
        mQueriedMs = mNowMs;
    }
    return true;
}

// Turns the confirmation into a purchase addressed to this same object, with the component ID as
// the item and a count of 1. A refusal sends nothing.
void KYNPropertyVendorComponent::PropertyRentalConfirmed(const GFxValue& args)
{
    if (!FlagOf(args, "confirmed"))
    {
        return;
    }
    BuyFromVendor buy;
    buy.item = static_cast<KYNOBJID>(GetComponentID());
    buy.count = 1;
    buy.confirmed = true;
    ToObject(OwnID(), buy);
}

bool KYNPropertyVendorComponent::msgPropertyRentalResponse(GameMessageBase& message)
{
    int32_t code = static_cast<PropertyRentalResponse&>(message).code;
    GetPropertyData data;
    ToObject(OwnID(), data);
    KYNTranslator& translator = Translator();
    std::u16string text;
    if (code == 0)
    {
        text = translator.Translate(u"UGG_PROPRENT_You_rented_address") + u" " + data.data.templateName +
               u".<br>" + translator.Translate(u"UGG_PROPRENT_Now_go_over_there");
    }
    else
    {
        // Success was handled above, so 0 is free to mean unknown error: code 12 becomes 0 and
        // shows that text, while 5 keeps its sold-out text.
        if (code < 1 || code > 9)
        {
            code = 0;
        }
        text = translator.Translate(u"UGG_PROPRENT_You_failed_to_rent") +
               translator.Translate(kResponseKeys[code]);
    }
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("strDialogText").SetStringW(text.c_str());
    args.GetOrCreateMember("iTime").SetNumber(kTooltipMs);
    args.GetOrCreateMember("bShow").SetBoolean(true);
    SendUI("ToggleTooltip", std::move(args));
    return true;
}

bool KYNPropertyVendorComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // Strictly greater, so an earlier claim of equal priority stays.
    if (kPickPriority > pick.fCurrentPickTypePriority)
    {
        pick.ePickType = kPickType;
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}

// Takes over the keys that were sent and keeps the rest, so a partial push doesn't clear a
// setting.
bool KYNPropertyVendorComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(kRequiredMissionKey))
    {
        mRequiredMission = attributes.GetUInt32(kRequiredMissionKey);
    }
    if (attributes.HasKey(u"propertyName"))
    {
        mPropertyName = attributes.GetWString(u"propertyName");
    }
    return true;
}

bool KYNPropertyVendorComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetUInt32(kRequiredMissionKey, mRequiredMission);
    attributes.SetWString(u"propertyName", mPropertyName);
    return true;
}

bool KYNPropertyVendorComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    const char16_t* group = u"Property Vendor";
    // An existing group means the controls are already there, so a second vendor answering with
    // the same manager adds no duplicates.
    if (controls == nullptr || controls->HasControlGroup(group))
    {
        return true;
    }
    // The control names are the keys msgQMAttributesPush and msgQMAttributesPull use, so they have
    // to stay identical.
    controls->AddIntControl(group, kRequiredMissionKey, u"Required Mission", true, 0, true, 99999);
    controls->AddStringControl(group, u"propertyName", u"property Name", 64);
    return true;
}
