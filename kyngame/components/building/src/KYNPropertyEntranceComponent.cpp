/*
 * Lets an object act as an entrance through which the player chooses a property to enter. Its
 * configured name and map pick a template row, whose name and description head the selection
 * window. A select query opens that window, stuns the player and fills in the list; the window's
 * callbacks then ask for other results or report a choice, which closes it and sends an enter or
 * cancel message. One process-wide ID records which entrance holds the window, so only one can be
 * open at a time and only its owner closes it. With the level editor active, the name and map can
 * also be edited.
 */
#include "kyngame/components/building/KYNPropertyEntranceComponent.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/MessageRegistrationTable.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"

#include "gamemessages/EnterProperty.h"
#include "gamemessages/FireEventClientSide.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetInteraction.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/PropertyEntranceSync.h"
#include "gamemessages/PropertySelectQuery.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/SetStunned.h"

#include <string>

namespace
{
// Shared by all entrances in the process; 0 means that no window is open.
KYNOBJID sOpenEntranceID = 0;

void ResetEntranceProcessValues()
{
    sOpenEntranceID = 0;
}

constexpr const char16_t* kTemplateTable = u"PropertyTemplate";

using C = KYNPropertyEntranceComponent;
const MessageRegistration<C> kMessages[] = {
    {&MessagePrototype<GetConfigData>, &C::msgGetConfigData},
    {&MessagePrototype<PropertySelectQuery>, &C::msgPropertySelectQuery},
    {&MessagePrototype<GetPriorityPickListType>, &C::msgGetPriorityPickListType},
    {&MessagePrototype<GetInteraction>, &C::msgGetInteraction},
};
// Registered only when the level editor is active at Startup.
const MessageRegistration<C> kEditorMessages[] = {
    {&MessagePrototype<QMAttributesPush>, &C::msgQMAttributesPush},
    {&MessagePrototype<QMAttributesPull>, &C::msgQMAttributesPull},
    {&MessagePrototype<QMControlsPull>, &C::msgQMControlsPull},
};
} // namespace

KYNPropertyEntranceComponent::KYNPropertyEntranceComponent(int32_t componentID, KYNInterfaceTable* table,
                                                           KYNTranslator* translator)
    : PropertyComponentBase(componentID, table, translator)
{
    // A static local is initialised once, so the reset is added a single time however many
    // entrances are built. The comma expression merely gives the call a value to store.
    static const bool resettable = (KYNComponentProcessValues::AddReset(&ResetEntranceProcessValues), true);
    (void)resettable;
}

KYNPropertyEntranceComponent::~KYNPropertyEntranceComponent()
{
    // An entrance that goes away with its window open must pop the stun and free the shared ID, or
    // the player would stay stunned and other entrances blocked. For any other entrance the call
    // does nothing.
    CloseUI(false);
}

KYNOBJID KYNPropertyEntranceComponent::GetOpenEntranceID()
{
    return sOpenEntranceID;
}

bool KYNPropertyEntranceComponent::LoadConfigData(const KynNameValue& configData)
{
    mPropertyName = configData.GetWString(u"propertyName");
    mMapID = configData.GetInt32(u"mapID");
    // The lookup is tried again on each load until one has found a complete template.
    if (!mTemplateInfoLoaded)
    {
        mTemplateInfoLoaded = QueryTemplatePropertyInfo(mPropertyName, mMapID);
    }
    return false;
}

// Searches the cached template rows for one with this spawn name and map, and stores its ID, name
// and description in the members. The loop does not stop at a match, so with several matching rows
// the later ones overwrite the earlier.
bool KYNPropertyEntranceComponent::QueryTemplatePropertyInfo(const std::u16string& name, int32_t mapID)
{
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kTemplateTable;
    SendToGameObjects(&Table(), rows);
    for (const auto& entry : rows.msg.objects)
    {
        // Borrowed from the message, so it is valid only while the rows wrapper lives.
        const TMapTableColumns* row = entry.second.get();
        std::u16string spawnName;
        int64_t rowMap = 0;
        int32_t rowMap32 = 0;
        // The column may be stored with 64 or 32 bits, so the wide read is tried first and the
        // narrow one only if it fails. If both fail, the map stays 0. The ID below is read the
        // same way.
        if (!GetDBValueInt64(row, kTemplateTable, u"mapID", rowMap) &&
            GetDBValueInt32(row, kTemplateTable, u"mapID", rowMap32))
        {
            rowMap = rowMap32;
        }
        if (!GetDBValueWString(row, kTemplateTable, u"spawnName", spawnName) || spawnName != name ||
            rowMap != mapID)
        {
            continue;
        }
        int32_t id32 = 0;
        if (!GetDBValueInt64(row, kTemplateTable, u"id", mTemplateID) &&
            GetDBValueInt32(row, kTemplateTable, u"id", id32))
        {
            mTemplateID = id32;
        }
        GetDBValueWString(row, kTemplateTable, u"description", mTemplateDescription);
        GetDBValueWString(row, kTemplateTable, u"name", mTemplateName);
    }
    // Counts as loaded only with a nonzero ID and both texts present; a row lacking one of them
    // makes a later load search again.
    return mTemplateID != 0 && !mTemplateName.empty() && !mTemplateDescription.empty();
}

void KYNPropertyEntranceComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessages(*this, kMessages);
    // Checked once, here, so an entrance started before the editor becomes active does not answer
    // its messages.
    if (KYNLevel::IsQMActive())
    {
        RegisterMessages(*this, kEditorMessages);
    }
}

// Writes the same two keys that LoadConfigData reads, so the result can be loaded back.
bool KYNPropertyEntranceComponent::msgGetConfigData(GameMessageBase& message)
{
    KynNameValue& config = static_cast<GetConfigData&>(message).configData;
    config.SetWString(u"propertyName", mPropertyName);
    config.SetInt32(u"mapID", mMapID);
    return true;
}

bool KYNPropertyEntranceComponent::msgGetPriorityPickListType(GameMessageBase& message)
{
    auto& pick = static_cast<GetPriorityPickListType&>(message);
    // Only a strictly higher priority takes over the pick type; on a tie the earlier claim stays.
    if (kPickPriority > pick.fCurrentPickTypePriority)
    {
        pick.ePickType = kPickType;
        pick.fCurrentPickTypePriority = kPickPriority;
    }
    return true;
}

bool KYNPropertyEntranceComponent::msgGetInteraction(GameMessageBase& message)
{
    static_cast<GetInteraction&>(message).type = InteractionType::PROPERTY_ENTRANCE;
    return true;
}

// Pushes or pops one stun on the player with the same flags both ways. Pushes and pops must
// balance, which OpenUI and CloseUI ensure through the shared ID.
void KYNPropertyEntranceComponent::Stun(KYNOBJID player, bool push)
{
    SetStunned stun;
    stun.StateChangeType = push ? StateChangeType::PUSH : StateChangeType::POP;
    stun.bCantMove = true;
    stun.bCantTurn = true;
    stun.bCantAttack = true;
    stun.bCantEquip = true;
    stun.bCantInteract = true;
    stun.bIgnoreImmunity = true;
    ToObject(player, stun);
}

void KYNPropertyEntranceComponent::OpenUI(KYNOBJID player)
{
    // A further query for an open window ends here, so the stun is not pushed a second time and
    // one pop is enough.
    if (sOpenEntranceID != 0)
    {
        return;
    }
    // The stun follows the window: a window the UI refuses leaves the player free.
    if (!AddHandler("PropertyEntranceSelected", Handler(&C::PropertyEntranceSelected)))
    {
        return;
    }
    Stun(player, true);
    // From now on queries at other entrances are turned away, and CloseUI works for this one only.
    sOpenEntranceID = OwnID();
    AddHandler("RequestPropertyInfo", Handler(&C::RequestPropertyInfo));
}

void KYNPropertyEntranceComponent::CloseUI(bool fromSelection)
{
    // Only the entrance that opened the window closes it, and pops the stun it pushed.
    if (sOpenEntranceID == 0 || sOpenEntranceID != OwnID())
    {
        return;
    }
    Stun(LocalCharacter(), false);
    // A selection closes the window from inside this very handler, so its removal must then wait
    // until the call is over. The other handler is not the one running.
    RemoveHandler("PropertyEntranceSelected", Handler(&C::PropertyEntranceSelected), fromSelection);
    RemoveHandler("RequestPropertyInfo", Handler(&C::RequestPropertyInfo));
    sOpenEntranceID = 0;
}

// Opens the window if needed and sends it the list from the message. While this entrance's window
// is open, a new query refreshes it; a query while another entrance holds the window returns
// false.
bool KYNPropertyEntranceComponent::msgPropertySelectQuery(GameMessageBase& message)
{
    if (sOpenEntranceID != 0 && sOpenEntranceID != OwnID())
    {
        return false;
    }
    const KYNOBJID player = LocalCharacter();
    // Without a local player there is nobody to stun or to show the window to.
    if (player == 0)
    {
        return false;
    }
    auto& query = static_cast<PropertySelectQuery&>(message);
    OpenUI(player);
    GFxValue args;
    args.SetObject();
    args.GetOrCreateMember("prefix").SetString("../../textures/ui/property/");
    std::u16string mapName;
    Translator().Localize(u"ZoneTable", u"DisplayDescription", mMapID, mapName, nullptr);
    args.GetOrCreateMember("mapname").SetStringW(mapName.c_str());
    args.GetOrCreateMember("mapid").SetNumber(mMapID);
    args.GetOrCreateMember("address").SetStringW(mTemplateName.c_str());
    args.GetOrCreateMember("description").SetStringW(mTemplateDescription.c_str());
    args.GetOrCreateMember("currentOffset").SetNumber(query.navOffset);
    args.GetOrCreateMember("totalProperties").SetNumber(query.totalProperties);
    args.GetOrCreateMember("refreshUI").SetBoolean(query.isUISortRequest);
    args.GetOrCreateMember("isPlayersOwn").SetBoolean(query.iCurrentSortType == kOwnPropertySort);
    GFxValue& place = args.GetOrCreateMember("place");
    place.SetArray();
    // The order must match the stored list, because the window reports a choice by its index.
    for (uint32_t i = 0; i < query.items.size(); ++i)
    {
        const PropertyCloneRecord& record = query.items[i];
        GFxValue& element = place.GetOrCreateElement(i);
        element.SetObject();
        element.GetOrCreateMember("name").SetStringW(record.name.c_str());
        element.GetOrCreateMember("description").SetStringW(record.description.c_str());
        element.GetOrCreateMember("ownername").SetStringW(record.ownerName.c_str());
        element.GetOrCreateMember("rep").SetNumber(record.reputation);
        element.GetOrCreateMember("isBff").SetBoolean(record.isBff);
        element.GetOrCreateMember("isFriend").SetBoolean(record.isFriend);
        element.GetOrCreateMember("isGuildmate").SetBoolean(record.isGuildmate);
        element.GetOrCreateMember("isModerated").SetBoolean(record.isModerated);
        element.GetOrCreateMember("visitors").SetNumber(record.visitors);
    }
    args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetBoolean(true);
    SendUI("TogglePropertyEntrance", std::move(args));
    // The record's place in the list is its index.
    mList = query.items;
    // Only a query sorted by own properties updates the player's own clone ID. Other sorts leave
    // the last known one in place, so it can still be chosen after the list changes.
    if (query.iCurrentSortType == kOwnPropertySort)
    {
        mOwnCloneID = query.myCloneID;
    }
    return true;
}

// Passes the window's request for another range, order or filter on as a sync message to this
// object. The list shown so far stays in use until a new query replaces it.
void KYNPropertyEntranceComponent::RequestPropertyInfo(const GFxValue& args)
{
    PropertyEntranceSync sync;
    sync.bUpdateUI = true;
    sync.lStartIndex = IntOf(args, "start");
    sync.lNumResults = IntOf(args, "amount");
    sync.lSortMethod = IntOf(args, "sort");
    sync.lReputationTime = IntOf(args, "reptime");
    sync.bPlayersOwn = false;
    // A missing filter, or one that is not text, leaves the message's filter as constructed.
    const GFxValue* filter = args.FindMember("filterText");
    if (filter != nullptr &&
        (filter->GetType() == GFxValue::VT_String || filter->GetType() == GFxValue::VT_StringW))
    {
        // The window hands its text on with one character more than was typed. The character goes, not its
        // last byte or half of a surrogate pair, so a typed accent reaches the server as whole text.
        std::u16string text = TextOf(args, "filterText");
        if (!text.empty())
        {
            text.pop_back();
        }
        // If the removed unit was the second half of a surrogate pair, its first half is now left
        // alone and must go too. For "ab" plus one emoji, the four units become three and then
        // two, leaving "ab". The empty check comes first because back() needs at least one unit.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF)
        {
            text.pop_back();
        }
        sync.sfilterText = WStringToUTF8(text);
    }
    ToObject(OwnID(), sync);
}

void KYNPropertyEntranceComponent::PropertyEntranceSelected(const GFxValue& args)
{
    // Closing comes before the choice is looked at, so the player is freed on each path below,
    // even when the selection is not valid.
    CloseUI(true);
    if (!FlagOf(args, "goto"))
    {
        FireEventClientSide cancel;
        // Leaving without a choice is reported as an event on the entrance, with the player as its
        // sender.
        cancel.args = u"CancelLaunch";
        cancel.senderID = LocalCharacter();
        ToObject(OwnID(), cancel);
        return;
    }
    const int32_t selection = IntOf(args, "selection");
    EnterProperty enter;
    // Selection -1 stands for the player's own property and needs its clone ID from an earlier
    // query. While that is 0, the code falls through to the log line.
    if (selection == -1 && mOwnCloneID != 0)
    {
        enter.cloneID = static_cast<uint32_t>(mOwnCloneID);
        ToObject(OwnID(), enter);
        return;
    }
    // Guards the index into the last list received: with three records, 2 enters the third, while
    // 3 is only logged.
    if (selection >= 0 && static_cast<size_t>(selection) < mList.size())
    {
        enter.cloneID = mList[static_cast<size_t>(selection)].cloneID;
        ToObject(OwnID(), enter);
        return;
    }
    GetKynLogger().LogF(3, u"Missed this selection %d in PropertyEntranceSelected", selection);
}

// Only the keys present are taken over, so a push with just one of them leaves the other value
// alone.
bool KYNPropertyEntranceComponent::msgQMAttributesPush(GameMessageBase& message)
{
    const KynNameValue& attributes = static_cast<QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(u"mapID"))
    {
        mMapID = attributes.GetInt32(u"mapID");
    }
    if (attributes.HasKey(u"propertyName"))
    {
        mPropertyName = attributes.GetWString(u"propertyName");
    }
    return true;
}

bool KYNPropertyEntranceComponent::msgQMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<QMAttributesPull&>(message).attributes;
    attributes.SetInt32(u"mapID", mMapID);
    attributes.SetWString(u"propertyName", mPropertyName);
    return true;
}

bool KYNPropertyEntranceComponent::msgQMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<QMControlsPull&>(message).controls;
    const char16_t* group = u"Property Entrance";
    // The group is added once per manager, so a second pull does not add it twice. Both early
    // cases still count as handled.
    if (controls == nullptr || controls->HasControlGroup(group))
    {
        return true;
    }
    controls->AddIntControl(group, u"mapID", u"Property Map ID", true, 0, true, 999999);
    controls->AddStringControl(group, u"propertyName", u"property Name", 64);
    return true;
}
