// The in-game scene's own fourteen entries of its name tables, the click on a world object and the one-time
// confirmation before build mode is entered from the property.
#include "kynUISystem/KVUIScene.h"

#include "KVUIMovieEvents.h"
#include "KVUIScaleformShared.h"

#include "kynUISystem/KVUIClientState.h"

#include "client/GetCfgDataMsg.h"
#include "client/KYNTranslator.h"
#include "gamemessages/CheckUseRequirements.h"
#include "gamemessages/FindInventoryItem.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/RequestUseItemOn.h"
#include "gamemessages/SetFlag.h"
#include "gamemessages/ToggleBBB.h"
#include "gamemessages/UseItemOnClient.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6036.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7235.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "kynresmgr2/ResMgrGetLoadingStateMsg.h"
#include "kynresmgr2/ResMgrMsg11025.h"
#include "kynresmgr2/ResMgrMsg11028.h"
#include "kynruzadezoreru/BBBUseInventoryItemMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/KynWorldUtils.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
constexpr int32_t kBuildingState = 2;
constexpr int32_t kPropertyEditingState = 10;
constexpr int32_t kPropertyItemType = 2;
constexpr int32_t kItemsInventory = 12;
// Read and set by ConfirmEnterBBB on the player, so both sides must use the same id.
constexpr int32_t kEnteredFreeBuildFlag = 64;
constexpr int32_t kDropCollisionMask = 0x040086C7;
constexpr int32_t kBuildItemUseType = 2;
constexpr float kEffectPriority = 0.05f;
constexpr float kDialogRemovalPriority = 1.0f;
constexpr float kBuildModePriority = 0.0f;
constexpr const char* kConfirmEnter = "FreeBuild_ConfirmEnter";
constexpr const char* kCancelEnter = "FreeBuild_CancelEnter";
// Written under each requested key before the config is asked, so a key it leaves alone comes back
// to the script as this text.
constexpr const char16_t* kValueNotFound = u"Value not found!";

// A member read as the entries read them: missing or of another kind counts as empty text, 0 or false.
const GFxValue* Member(const GFxValue& args, const char* name)
{
    return args.FindMember(name);
}

std::string TextMember(const GFxValue& args, const char* name)
{
    const GFxValue* value = Member(args, name);
    return value != nullptr && value->GetType() == GFxValue::VT_String && value->GetString() != nullptr
               ? value->GetString()
               : "";
}

double NumberMember(const GFxValue& args, const char* name)
{
    const GFxValue* value = Member(args, name);
    return value != nullptr && value->GetType() == GFxValue::VT_Number ? value->GetNumber() : 0.0;
}

bool FlagMember(const GFxValue& args, const char* name)
{
    const GFxValue* value = Member(args, name);
    return value != nullptr && IsFlagSet(*value);
}

float FloatMember(const GFxValue& args, const char* name)
{
    return static_cast<float>(NumberMember(args, name));
}

// A signed decimal id; empty or malformed text gives 0, a number past the range its end.
KYNOBJID IdMember(const GFxValue& args, const char* name)
{
    // The id is taken from text because a script number is a double, exact for whole numbers just
    // up to 2^53, and a 64-bit id can lie beyond that.
    const std::string text = TextMember(args, name);
    if (text.empty())
    {
        return 0;
    }
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // end stays at the start of the text when no digits could be read, so "ab" gives 0, while
    // "12ab" gives 12 from its leading digits.
    return end == text.c_str() ? 0 : static_cast<KYNOBJID>(value);
}

// A missing colour is black with alpha 0. In a colour that is there, each missing channel counts
// as 0 by itself, so one given without "a" also has alpha 0.
NiColorA ColorMember(const GFxValue& args, const char* name)
{
    const GFxValue* color = Member(args, name);
    if (color == nullptr)
    {
        return NiColorA(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return NiColorA(FloatMember(*color, "r"), FloatMember(*color, "g"), FloatMember(*color, "b"),
                    FloatMember(*color, "a"));
}

// A screen effect ramped in intensity, as "CLUTEffect" and "BlurEffect" give it.
template <typename Effect> std::unique_ptr<Effect> RampedEffect(const GFxValue& args)
{
    auto effect = std::make_unique<Effect>();
    effect->fadeDuration = FloatMember(args, "fadeDuration");
    effect->startIntensity = FloatMember(args, "startIntensity");
    effect->endIntensity = FloatMember(args, "endIntensity");
    effect->onTopOfUI = FlagMember(args, "onTopOfUI");
    return effect;
}

// Keeps the low eight bits of each UTF-16 unit, one byte per unit. U+0041 stays 'A', but U+0142
// turns into 0x42, 'B', so text above U+00FF does not survive. The result is not UTF-8 either:
// U+00E9 becomes the single byte 0xE9.
std::string NarrowByLowByte(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text)
    {
        narrow.push_back(static_cast<char>(c & 0xFF));
    }
    return narrow;
}

template <typename Msg> bool SendToObject(KYNInterfaceTable& table, GameMsgWrapper<Msg>& wrapper)
{
    return table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

// The two listeners of the confirmation dialog, in their order.
using DialogListener = std::pair<const char*, void (KVUIScene::*)(const GFxValue&)>;
// Registering and removing both walk this one list, so the name and method given at removal match
// those given at registration. A listener added here is covered by both.
std::array<DialogListener, 2> DialogListeners()
{
    return {DialogListener{kConfirmEnter, &KVUIScene::OnConfirmEnterBBB},
            DialogListener{kCancelEnter, &KVUIScene::OnCancelEnterBBB}};
}

// The send must have filled the message by the time it returns, as the id is read straight
// afterwards.
KYNOBJID LocalPlayer(KYNInterfaceTable& table)
{
    KYNMsg5004 player;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}

// The player's own item of the items bag, as the inventory answers it (nothing found leaves it empty).
InventoryItem FindPlayersItem(KYNInterfaceTable& table, KYNOBJID player, KYNOBJID item)
{
    GameMsgWrapper<FindInventoryItem> find(player);
    find.msg.itemID = item;
    find.msg.invType = kItemsInventory;
    SendToObject(table, find);
    return find.msg.item;
}

// While building, an item used from the inventory goes to build mode as it stands.
void UseItemInBuildMode(KYNInterfaceTable& table, KYNOBJID item, int32_t type)
{
    BBBUseInventoryItemMsg use;
    use.itemID = item;
    use.inventoryType = type;
    // Build mode is already running here, unlike in LaunchBBBWithBrickOnClickStick, which enters
    // it first and sets this to true.
    use.afterAutosave = false;
    table.SendInterfaceMessage(KYN_INTERFACE_BBB, &use, KYN_MSG_SITE);
}
} // namespace

bool KVUIScene::IsPropertyEditing() const
{
    return GetKVUIClientState() == kPropertyEditingState;
}

void KVUIScene::toggleDragState(const GFxValue& args)
{
    dragging = FlagMember(args, "dragging");
}

void KVUIScene::TogglePicoObjectClicks(const GFxValue& args)
{
    picoClicksEnabled = FlagMember(args, "enabled");
}

// Picks one of three routes, in this order: to build mode while building, to the confirmation for
// a type 2 item while the property is edited, and otherwise as a request to the player's object.
// The build check comes first, so a type 2 item used while building never raises the dialog.
void KVUIScene::UseItem(const GFxValue& args)
{
    const KYNOBJID item = IdMember(args, "id");
    const auto type = TruncateToInt32(NumberMember(args, "type"));
    if (GetKVUIClientState() == kBuildingState)
    {
        UseItemInBuildMode(GetTable(), item, type);
        return;
    }
    if (IsPropertyEditing() && type == kPropertyItemType)
    {
        ConfirmEnterBBB(item);
        return;
    }
    const KYNOBJID player = LocalPlayer(GetTable());
    const InventoryItem found = FindPlayersItem(GetTable(), player, item);
    GameMsgWrapper<RequestUseItemOn> use(player);
    use.msg.itemToUse = item;
    // An item the inventory does not find is requested all the same, with the templateID of an
    // empty InventoryItem.
    use.msg.itemZIM = found.templateID;
    // No target was picked, so the item is used on the player who holds it.
    use.msg.targetObject = player;
    SendToObject(GetTable(), use);
}

// Starts with the same two routes as UseItem, then drops the item on whatever the mouse points at.
// The object hit is first offered the item directly; if that fails, or the ray hit something
// without an object id, a RequestUseItemOn goes to the player instead. The reply tells the script
// what was hit and whether the object itself took the item.
void KVUIScene::UseItemOn(const GFxValue& args, GFxValue& reply)
{
    const KYNOBJID item = IdMember(args, "id");
    const auto type = TruncateToInt32(NumberMember(args, "type"));
    if (GetKVUIClientState() == kBuildingState)
    {
        UseItemInBuildMode(GetTable(), item, type);
        // No ray is cast while building, so the script is told that there is neither a target nor
        // an accepted drop.
        reply.GetOrCreateMember("drop_target").SetBoolean(false);
        reply.GetOrCreateMember("drop_accepted").SetBoolean(false);
        return;
    }
    if (IsPropertyEditing() && type == kPropertyItemType)
    {
        ConfirmEnterBBB(item);
        return;
    }
    NiPoint3 hitPosition;
    NiPoint3 hitNormal;
    KYNOBJID hitObject = 0;
    const bool hit =
        KynWorldUtils::RaycastFromMouse(&hitPosition, &hitNormal, &hitObject, kDropCollisionMask);
    // On a miss this is 0 and the sole member written, since the method returns before any use is
    // tried. A hit can give 0 as well, when what was hit has no object id; the two cases part at
    // the next check.
    reply.GetOrCreateMember("drop_target") = GFxValue::GFxValueFromUInt64(hit ? hitObject : 0);
    if (!hit)
    {
        return;
    }
    const KYNOBJID player = LocalPlayer(GetTable());
    const InventoryItem found = FindPlayersItem(GetTable(), player, item);
    bool dropped = false;
    // An object id is needed here, because both the check and the use are addressed to the object
    // hit.
    if (hitObject != 0)
    {
        GameMsgWrapper<CheckUseRequirements> check(hitObject);
        check.msg.objIDUser = player;
        check.msg.useType = CheckUseRequirementsUseType::USE_DIRECT;
        check.msg.objIDObjectForUse = hitObject;
        SendToObject(GetTable(), check);
        // bCanUse is the object's answer, filled in during the send above. Without it the direct
        // use is skipped and the request below takes over.
        if (check.msg.bCanUse)
        {
            GameMsgWrapper<UseItemOnClient> use(hitObject);
            use.msg.playerID = player;
            use.msg.itemToUse = item;
            use.msg.itemZIM = found.templateID;
            use.msg.itemType = static_cast<uint32_t>(found.inventoryType);
            use.msg.targetPosition = hitPosition;
            // The result of the send decides, not the check alone: an object that allows the use
            // but does not handle the message still leads to the request below.
            dropped = SendToObject(GetTable(), use);
            reply.GetOrCreateMember("drop_accepted").SetBoolean(dropped);
        }
    }
    if (!dropped)
    {
        // False means that the object did not take the item directly, not that nothing happens, as
        // the request still goes out. This also overwrites the answer of a direct use that was not
        // handled.
        reply.GetOrCreateMember("drop_accepted").SetBoolean(false);
        GameMsgWrapper<RequestUseItemOn> use(player);
        use.msg.itemToUse = item;
        use.msg.itemZIM = found.templateID;
        // May be 0 when the ray hit something without an object id; targetPosition then tells
        // where the item was dropped.
        use.msg.targetObject = hitObject;
        use.msg.targetPosition = hitPosition;
        SendToObject(GetTable(), use);
    }
}

// Collects all keys into one message, sends it once and turns each answer into the script type
// that fits. If "keys" is missing or not an array, the reply stays as it was.
void KVUIScene::GetConfigValues(const GFxValue& args, GFxValue& reply)
{
    const GFxValue* keys = Member(args, "keys");
    if (keys == nullptr || keys->GetType() != GFxValue::VT_Array)
    {
        return;
    }
    std::vector<std::string> names;
    // One set of data serves as question and answer: the keys go in with the fallback text and are
    // read back from it after the send.
    GetCfgDataMsg config;
    for (uint32_t i = 0; i < keys->GetSize(); ++i)
    {
        const GFxValue* key = keys->GetElement(i);
        // An element that is not text still adds an entry, so names has one for each element of
        // the array.
        names.push_back(key != nullptr && key->GetType() == GFxValue::VT_String && key->GetString() != nullptr
                            ? key->GetString()
                            : "");
        config.cfgData.SetWString(StringToWString(names.back()), kValueNotFound);
    }
    GetTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    for (const std::string& name : names)
    {
        const std::u16string key = StringToWString(name);
        // Created before the type is looked at, so a type without a case below still leaves its
        // key in the reply, with no value set here.
        GFxValue& member = reply.GetOrCreateMember(name.c_str());
        // The accessor has to match the stored type, which the config may have changed from the
        // wide text put in above. Types that share a case are read through the same accessor.
        switch (config.cfgData.GetType(key))
        {
        case 0:
            member.SetString(NarrowByLowByte(config.cfgData.GetWString(key)).c_str());
            break;
        case 1:
        case 2:
            member.SetNumber(config.cfgData.GetInt32(key));
            break;
        case 3:
        case 4:
            member.SetNumber(config.cfgData.GetFloat(key));
            break;
        case 5:
        case 6:
            // A script number holds any 32-bit value exactly, so these need no detour through
            // text, unlike the 64-bit types below.
            member.SetNumber(config.cfgData.GetUInt32(key));
            break;
        case 7:
            member.SetBoolean(config.cfgData.GetBool(key));
            break;
        case 8:
            // Sent as text, since a double would round large values: 9007199254740993 would arrive
            // as 9007199254740992. IdMember reads such text back.
            member.SetString(std::to_string(config.cfgData.GetInt64(key)).c_str());
            break;
        case 9:
            member.SetString(std::to_string(config.cfgData.GetUInt64(key)).c_str());
            break;
        case 13:
            member.SetString(config.cfgData.GetString(key).c_str());
            break;
        default:
            break;
        }
    }
}

void KVUIScene::GetGameState(const GFxValue&, GFxValue& reply)
{
    reply.GetOrCreateMember("state").SetString(gameStateName.c_str());
}

void KVUIScene::GetLocalizedString(const GFxValue& args, GFxValue& reply)
{
    // The key arrives and the translation leaves under the same member name, "string", in two
    // separate values.
    const std::u16string key = StringToWString(TextMember(args, "string"));
    reply.GetOrCreateMember("string").SetStringW(GetKYNTranslator().Translate(key.c_str()).c_str());
}

void KVUIScene::GetLocalizedStringWithParams(const GFxValue& args, GFxValue& reply)
{
    GetKYNTranslator().HandleGetLocalizedString(args, reply);
}

void KVUIScene::GetMousePosition(const GFxValue&, GFxValue& reply)
{
    InputMsg6010 position;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &position, KYN_MSG_SITE);
    reply.GetOrCreateMember("x").SetNumber(position.x);
    reply.GetOrCreateMember("y").SetNumber(position.y);
}

void KVUIScene::CLUTEffect(const GFxValue& args)
{
    auto effect = RampedEffect<RenderMsg10046>(args);
    // The script names the file relative to this folder, so "a.dds" becomes "textures/fx/a.dds".
    effect->filename = "textures/fx/" + TextMember(args, "filename");
    // Posted, not sent: the message outlives this call, so it lives on the heap and its ownership
    // moves to the table.
    GetTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(effect), KYN_MSG_SITE);
}

// Runs between two colours instead of two intensities, so it fills its message itself and does not
// go through RampedEffect.
void KVUIScene::FadeEffect(const GFxValue& args)
{
    auto effect = std::make_unique<RenderMsg10045>();
    effect->startColor = ColorMember(args, "startColor");
    effect->endColor = ColorMember(args, "endColor");
    effect->fadeDuration = FloatMember(args, "fadeDuration");
    effect->onTopOfUI = FlagMember(args, "onTopOfUI");
    GetTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(effect), KYN_MSG_SITE);
}

void KVUIScene::BlurEffect(const GFxValue& args)
{
    auto effect = RampedEffect<RenderMsg10047>(args);
    GetTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kEffectPriority, std::move(effect), KYN_MSG_SITE);
}

void KVUIScene::resetLoadingState(const GFxValue&)
{
    ResMgrMsg11028 reset;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &reset, KYN_MSG_SITE);
}

// Gathers the loading screen's values from three messages, each answered during its send: the
// percentage and the current file from the resource manager, the zones from the level side.
void KVUIScene::getLoadingState(const GFxValue&, GFxValue& reply)
{
    ResMgrMsg11025 progress;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &progress, KYN_MSG_SITE);
    reply.GetOrCreateMember("percentageComplete").SetNumber(progress.percentComplete);
    ResMgrGetLoadingStateMsg loading;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &loading, KYN_MSG_SITE);
    // "fileDownloading" is added just while there is a text to show, so the script can take a
    // missing member as no file in progress.
    if (!loading.loadingState.empty())
    {
        // Converted to UTF-8 because loadingState is narrow text and the two are joined into one
        // string.
        const std::string prefix =
            WStringToUTF8(GetKYNTranslator().Translate(u"UI_LOADING_DOWNLOADING_FILE"));
        reply.GetOrCreateMember("fileDownloading").SetString((prefix + loading.loadingState).c_str());
    }
    LevelMsg7235 zones;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zones, KYN_MSG_SITE);
    reply.GetOrCreateMember("lastZoneID").SetNumber(zones.previousZoneID.mapID);
    reply.GetOrCreateMember("nextZoneID").SetNumber(zones.loadedZoneID.mapID);
}

// Tells whether an object lies under the mouse, for the press as well as the release, so the
// caller can count both halves of the click as taken. The movie hears of it on the release alone,
// which makes one "ObjectClicked" per click.
bool KVUIScene::HandlePicoObjectClick(bool released)
{
    InputMsg6036 pick;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &pick, KYN_MSG_SITE);
    if (pick.object == 0)
    {
        return false;
    }
    if (released)
    {
        UISendMessage clicked("ObjectClicked");
        // Stored through the 64-bit helper and not as a plain number, which could round a large
        // id.
        clicked.args.GetOrCreateMember("id") = GFxValue::GFxValueFromUInt64(pick.object);
        GameMsgWrapper<GetZIM> zim(pick.object);
        SendToObject(GetTable(), zim);
        clicked.args.GetOrCreateMember("type").SetNumber(zim.msg.objtemplate);
        GameMsgWrapper<GetName> name(pick.object);
        SendToObject(GetTable(), name);
        clicked.args.GetOrCreateMember("name").SetStringW(name.msg.name.c_str());
        // Handed to this scene's own iSendMessage, not sent through the interface table.
        iSendMessage(&clicked);
    }
    return true;
}

// Enters build mode at once if the player carries the flag; otherwise sets the flag, registers the
// two listeners and shows the dialog. In that case the entry waits for OnConfirmEnterBBB, and the
// item id makes the trip through the dialog's arguments.
void KVUIScene::ConfirmEnterBBB(KYNOBJID item)
{
    const KYNOBJID player = LocalPlayer(GetTable());
    GameMsgWrapper<GetFlag> confirmed(player);
    confirmed.msg.iFlagID = kEnteredFreeBuildFlag;
    SendToObject(GetTable(), confirmed);
    if (confirmed.msg.bFlag)
    {
        LaunchBBBWithBrickOnClickStick(item);
        return;
    }
    // Set when the dialog is raised, not when it is answered. A player who cancels has therefore
    // had the one confirmation, and the next item goes straight to build mode.
    GameMsgWrapper<SetFlag> remember(player);
    remember.msg.iFlagID = kEnteredFreeBuildFlag;
    remember.msg.bFlag = true;
    SendToObject(GetTable(), remember);
    // Must come before the dialog is shown, as its buttons answer by the names given below as
    // confirmCB and cancelCB, and those need listeners by then.
    RegisterEnterBBBConfirmationDialogDelegates();
    UISendMessage dialog("ToggleConfirmationBox");
    dialog.args.GetOrCreateMember("dialog").SetStringW(
        GetKYNTranslator().Translate(u"UGG_ENTER_FREE_BUILD_FROM_PROPERTY_CONFIRMATION").c_str());
    dialog.args.GetOrCreateMember("confirmCB").SetString(kConfirmEnter);
    dialog.args.GetOrCreateMember("cancelCB").SetString(kCancelEnter);
    dialog.args.GetOrCreateMember("isGameObjMsg").SetBoolean(false);
    dialog.args.GetOrCreateMember("visible").SetBoolean(true);
    // OnConfirmEnterBBB reads the id back under this name, so the scene keeps no pending item of
    // its own. The signed cast matches the signed parse in IdMember, so an id with its top bit set
    // is written as a negative number and read back as the same value.
    dialog.args.GetOrCreateMember("brickObjectID")
        .SetString(std::to_string(static_cast<int64_t>(item)).c_str());
    GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &dialog, KYN_MSG_SITE);
}

void KVUIScene::RegisterEnterBBBConfirmationDialogDelegates()
{
    for (const auto& [listenerName, listener] : DialogListeners())
    {
        UIAddMessageHandlerMsg add(listenerName, UIDelegate(this, listener, lifetime));
        GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &add, KYN_MSG_SITE);
    }
}

// Removes both listeners whichever button was pressed, because the dialog gives one answer and the
// other listener would stay registered. Each delegate is built again from the same object, method
// and lifetime as at registration.
void KVUIScene::UnegisterEnterBBBConfirmationDialogDelegates()
{
    // Posted: the table does not change inside the listener call that asks for it.
    for (const auto& [listenerName, listener] : DialogListeners())
    {
        GetTable().PostInterfaceMessage(
            KYN_INTERFACE_UI, kDialogRemovalPriority,
            std::make_unique<UIRemoveMessageHandlerMsg>(listenerName, UIDelegate(this, listener, lifetime)),
            KYN_MSG_SITE);
    }
}

void KVUIScene::OnConfirmEnterBBB(const GFxValue& args)
{
    UnegisterEnterBBBConfirmationDialogDelegates();
    // The removal above is only posted, so this still runs as part of the listener's own call.
    LaunchBBBWithBrickOnClickStick(IdMember(args, "brickObjectID"));
}

void KVUIScene::OnCancelEnterBBB(const GFxValue&)
{
    UnegisterEnterBBBConfirmationDialogDelegates();
}

// Shared end of both ways into build mode: straight from ConfirmEnterBBB, or after the dialog was
// confirmed. The order matters: the request to enter is sent at once, and the item is posted so
// that it follows.
void KVUIScene::LaunchBBBWithBrickOnClickStick(KYNOBJID item)
{
    GameMsgWrapper<ToggleBBB> enter(LocalPlayer(GetTable()));
    enter.msg.action = BBBAction::ENTER;
    enter.msg.buildInWorld = true;
    SendToObject(GetTable(), enter);
    auto use = std::make_unique<BBBUseInventoryItemMsg>();
    use->itemID = item;
    // A fixed type is enough, since UseItem and UseItemOn let just type 2 items through to the
    // confirmation, and the dialog carries no type back.
    use->inventoryType = kBuildItemUseType;
    use->afterAutosave = true;
    GetTable().PostInterfaceMessage(KYN_INTERFACE_BBB, kBuildModePriority, std::move(use), KYN_MSG_SITE);
}
