/*
 * Connects the in-game movie with the client. The movie calls listeners and services by name;
 * their handlers read the arguments, ask or tell the game through interface messages and, for
 * services, fill a reply. In the other direction, iSendMessage and HandleInput turn game events
 * and keys into messages for the movie. The minimap registry gathers partial object updates so
 * that HandleGetMapData can hand over the full picture at any time. An object id of 0 for the
 * local player means no character is in the world, and much of the input handling depends on it.
 */
#include "kynUIScenes/InGameHUD.h"
#include "kynlevel/LevelIsQMActiveMsg.h"

#include "kynUIWidgets/KynChatBox.h"
#include "kynUIWidgets/KynNameChecker.h"

#include "client/KYNTranslator.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetCharGuildInfo.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetEntityStruct.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMissionTypeStates.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetReputation.h"
#include "gamemessages/GetTimePlayed.h"
#include "gamemessages/GetVotesLeft.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/RequestSetPetName.h"
#include "gamemessages/ToggleBBB.h"
#include "kynUISystem/KVUIClientState.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynrender/RenderUpdateTrailMsg.h"
#include "kynui/UIImageCreate.h"
#include "kynui/UIImageDelete.h"
#include "kynui/UIImageUpdate.h"
#include "kynui/UIMovieArgs.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIPlayerAddedToWorld.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr int32_t kKeyPressed = 0;
// The panels' bound actions act when they are let go: the UI's input records number a released bound action
// 9 (a pressed one 8).
constexpr int32_t kActionReleased = 9;
constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKeyEnter = 28;
constexpr uint8_t kKeyDelete = 211;
constexpr uint8_t kActionToggleInventory = 77;
constexpr uint8_t kActionTogglePassport = 78;
constexpr uint8_t kActionToggleBuildMode = 132;
// The client's state while the login, selection and creation screens are up.
constexpr int32_t kFrontEndState = 6;

// The movement keys whose first use the movie explains, and the player's flag that says it was explained.
struct MovementKey
{
    uint8_t code;
    const char* name;
    int32_t flag;
};
// Q and E share flag 29 and the other keys share flag 6. Once a group's flag is set, none of its
// keys is explained again.
constexpr MovementKey kMovementKeys[] = {
    {16, "Q", 29}, {18, "E", 29},  {17, "W", 6},     {31, "S", 6},     {30, "A", 6},
    {32, "D", 6},  {200, "Up", 6}, {208, "Down", 6}, {203, "Left", 6}, {205, "Right", 6},
};

// Placeholder help entries until the game's help texts are written.
struct FAQEntry
{
    const char* description;
    const char* detail;
};
// HandleInfoFAQRequest reads kFAQEntryCount rows. If the count grows without new rows here, the
// extra rows compile with null texts.
constexpr FAQEntry kFAQ[InGameHUD::kFAQEntryCount] = {
    {"Moving around", "Walk with W, A, S and D or the arrow keys; Q and E step sideways."},
    {"Talking to others", "Press Enter to type a line, or open the speed chat for a ready phrase."},
    {"Your backpack", "The backpack holds what you found; open it with its key or the button."},
    {"Your passport", "The passport shows your missions and where you have been."},
    {"Naming your pet", "A pet's name must follow the naming rules before the server shows it to others."},
    {"Getting help", "Ask another player, or look here again whenever you are stuck."},
};

// Reads the movie's answer to a key service. A missing member, or one that is neither a boolean
// nor a number, counts as not handled, so the key goes on to the next taker.
bool ReplyHandled(const GFxValue& reply)
{
    const GFxValue* handled = reply.FindMember("handled");
    if (handled == nullptr)
    {
        return false;
    }
    if (handled->GetType() == GFxValue::VT_Boolean)
    {
        return handled->GetBool();
    }
    return handled->GetType() == GFxValue::VT_Number && handled->GetNumber() > 0.0;
}

// Held at the float range's ends.
float Float(const GFxValue& arguments, const char* name)
{
    const double number = UIMovieArgs::Number(arguments, name);
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Converting a double beyond the float range is undefined behaviour, so the value is limited
    // first: 1e300 becomes the largest float. NaN fails both comparisons and passes through as
    // NaN.
    return static_cast<float>(number < -kLargest ? -kLargest : number > kLargest ? kLargest : number);
}

// The object id of a decimal text; 0 for anything else.
KYNOBJID ObjectIDFromText(const std::u16string& text)
{
    // The largest unsigned 64-bit number has 20 digits, so a longer text is refused before any
    // digit is read. Leading zeros count towards the length.
    if (text.empty() || text.size() > 20)
    {
        return 0;
    }
    KYNOBJID id = 0;
    for (const char16_t c : text)
    {
        if (c < u'0' || c > u'9')
        {
            return 0;
        }
        const KYNOBJID digit = static_cast<KYNOBJID>(c - u'0');
        // Tests for overflow before multiplying. With a 64-bit id of 1844674407370955161, a next
        // digit of 5 gives exactly the maximum and is accepted, while 6 lowers the limit to
        // 1844674407370955160 and the text is refused.
        if (id > (~KYNOBJID{0} - digit) / 10)
        {
            return 0;
        }
        id = id * 10 + digit;
    }
    return id;
}
} // namespace

// One registration: a listener or a service by name.
struct InGameHUD::Entry
{
    const char* name;
    // A row of kEntries sets either the listener or the service and leaves the other null.
    // RegisterEntries takes a null listener to mean a service, so a row with both would lose its
    // service.
    void (InGameHUD::*listener)(const GFxValue&);
    void (InGameHUD::*service)(const GFxValue&, GFxValue&);
};

InGameHUD::InGameHUD(KVUISupervisor& supervisor) : KVUIHeadUpDisplay(supervisor, "ingame")
{
    // The movie itself is loaded by the supervisor right after, through LoadAssets.
    RegisterEntries(true);
}

// The chat is shut down while the HUD is still whole, and the entries are removed because their
// delegates point at this object.
InGameHUD::~InGameHUD()
{
    if (editorChat != nullptr)
    {
        editorChat->Shutdown();
    }
    RegisterEntries(false);
    minimapRegistry.clear();
}

// Adds or removes the whole table. The constructor and the destructor share it, so a new row is
// registered and unregistered without further changes.
void InGameHUD::RegisterEntries(bool add)
{
    static const Entry kEntries[] = {
        {"ModifyTrails", &InGameHUD::ModifyTrails, nullptr},
        {"GetTemplateValues", &InGameHUD::GetTemplateTrail, nullptr},
        {"SetAudioMix", &InGameHUD::HandleSetAudioMix, nullptr},
        {"NamePet", &InGameHUD::HandleNamePet, nullptr},
        {"GetProfile", nullptr, &InGameHUD::HandleGetProfile},
        {"GetMapData", nullptr, &InGameHUD::HandleGetMapData},
        {"GetMissionsTypeStates", nullptr, &InGameHUD::HandleGetMissionsTypeStates},
        {"GetAnimationNames", nullptr, &InGameHUD::HandleGetAnimationNames},
        {"UIImage_Create", &InGameHUD::HandleCreateUIImage, nullptr},
        {"UIImage_Update", &InGameHUD::HandleUpdateUIImage, nullptr},
        {"UIImage_Delete", &InGameHUD::HandleDeleteUIImage, nullptr},
        {"InfoFAQRequest", nullptr, &InGameHUD::HandleInfoFAQRequest},
    };
    for (const Entry& entry : kEntries)
    {
        if (entry.listener != nullptr)
        {
            // The delegate is built anew on each call. Removal therefore passes the same name,
            // object, method and lifetime as the registration did, not a stored delegate.
            const UIDelegate delegate(this, entry.listener, GetLifetime());
            add ? AddMessageListener(entry.name, delegate) : RemoveMessageListener(entry.name, delegate);
        }
        else
        {
            const UIDelegate delegate(this, entry.service, GetLifetime());
            add ? AddServiceHandler(entry.name, delegate) : RemoveServiceHandler(entry.name, delegate);
        }
    }
}

// Asks the game object interface afresh on each call and keeps nothing, so the answer follows the
// character as it enters and leaves the world.
KYNOBJID InGameHUD::LocalPlayer() const
{
    KYNMsg5004 player;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
    return player.localCharacterID;
}

void InGameHUD::SendToMovie(const char* name, const GFxValue* arguments)
{
    UISendMessage send(name);
    if (arguments != nullptr)
    {
        // Shared until the movie's side adds its own members.
        send.args = arguments->SharedCopy();
    }
    // Calls the base class by name, so a message meant for the movie does not pass through this
    // class's own iSendMessage.
    KVUIHeadUpDisplay::iSendMessage(&send);
}

bool InGameHUD::iSendMessage(BaseMessage* message)
{
    // The base class sees every message first, a null one included. What it handles never reaches
    // the switch below.
    if (KVUIHeadUpDisplay::iSendMessage(message))
    {
        return true;
    }
    if (message == nullptr)
    {
        return false;
    }
    switch (message->msgID)
    {
    case UIPlayerAddedToWorld::kID:
    {
        // Objects gathered in the previous world must not appear on the new world's map, so the
        // registry is emptied before the movie hears of the arrival.
        minimapRegistry.clear();
        GFxValue arguments;
        // Ids travel as text because a movie number is a double, which is exact only up to 2 to
        // the power of 53. As a number, 9007199254740993 would arrive as 9007199254740992.
        arguments.GetOrCreateMember("localPlayerID").SetUInt64AsString(LocalPlayer());
        SendToMovie("PlayerAddedToWorld", &arguments);
        return true;
    }
    case UIMsg14123::kID:
        msgUIObjectUpdateForMinimap(*static_cast<UIMsg14123*>(message));
        return true;
    default:
        return false;
    }
}

// Input.

bool InGameHUD::CallKeyService(const char* service)
{
    // The service answers during the send, so the reply can be read from the call right after it.
    UIServiceCall call(service);
    KVUIHeadUpDisplay::iSendMessage(&call);
    return ReplyHandled(call.reply);
}

bool InGameHUD::EditorOn() const
{
    LevelIsQMActiveMsg editor;
    // The answer is whether the level interface handled the message; no field of the message is
    // read.
    return GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &editor, KYN_MSG_SITE);
}

int InGameHUD::Run(float time, float frameTime)
{
    // The editor's chat is created or removed before the base class runs the frame, so the frame
    // already sees the right state.
    KeepEditorChat();
    return KVUIHeadUpDisplay::Run(time, frameTime);
}

void InGameHUD::KeepEditorChat()
{
    // The player asked first: in play that one answer settles it, and the level interface is not asked.
    const bool wanted = LocalPlayer() == 0 && EditorOn();
    // Acts only when the wish and the present state differ, so in most frames this ends here. The
    // chat is started once when the editor opens without a character and shut down once when that
    // no longer holds.
    if (wanted == (editorChat != nullptr))
    {
        return;
    }
    if (wanted)
    {
        editorChat = std::make_unique<KynChatBox>(&GetTable());
        editorChat->Startup(nullptr);
        return;
    }
    // Shutdown needs the living object, so it comes before the reset that deletes it.
    editorChat->Shutdown();
    editorChat.reset();
}

bool InGameHUD::TakesPointer() const
{
    // While the world editor is on, the pointer belongs to the editor.
    return !EditorOn();
}

bool InGameHUD::HandleInput(const KVUIInputRecord& record, bool fromMouse)
{
    // Before the world is entered (the front end's screens, a zone still loading) no key and no click is the
    // HUD's: none opens a panel or the chat, and a focus the chat held goes back to the game. The world
    // editor replaces the zone's objects, the character among them, but keeps the chat: its lines go to the
    // slash commands without a character (so "/qmedit off" is typed there), and its typing is not the
    // editor's keys.
    const bool editing = LocalPlayer() == 0 && EditorOn();
    if (GetKVUIClientState() == kFrontEndState || (LocalPlayer() == 0 && !editing))
    {
        if (HasKeyboardFocus())
        {
            GFxValue off;
            off.GetOrCreateMember("focus").SetBoolean(false);
            toggleKeyboardFocus(off, GetMainMovie());
        }
        return false;
    }
    // The order of takers matters: the movie's key services come first, then the base class, then
    // the panel actions. Each later taker gets the record only if nobody before it handled it.
    bool handled = false;
    if (record.kind == kKeyPressed)
    {
        if (record.code == kKeyEscape)
        {
            handled = CallKeyService("EscapeKeyPressed");
        }
        else if (record.code == kKeyEnter)
        {
            handled = CallKeyService("EnterKeyPressed");
        }
        else if (record.code == kKeyDelete)
        {
            handled = CallKeyService("DeleteKeyPressed");
        }
        const MovementKey* movement = nullptr;
        // While a text field has the focus, a W is a letter being typed and not a step, so no
        // movement hint is looked for.
        if (!HasKeyboardFocus())
        {
            for (const MovementKey& key : kMovementKeys)
            {
                movement = key.code == record.code ? &key : movement;
            }
        }
        if (movement != nullptr)
        {
            if (const KYNOBJID player = LocalPlayer(); player != 0)
            {
                GameMsgWrapper<IsDead> dead(player);
                GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &dead, KYN_MSG_SITE);
                // A dead character cannot walk, so the hint is dropped.
                movement = dead.msg.bDead ? nullptr : movement;
            }
        }
        if (movement != nullptr)
        {
            GameMsgWrapper<GetFlag> flag(GetLocalCharacterId());
            flag.msg.iFlagID = movement->flag;
            GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &flag, KYN_MSG_SITE);
            // The flag is only read here. As long as it stays unset, each press sends the hint
            // again. Sending it does not mark the key as handled, so the key still goes on to the
            // base class.
            if (!flag.msg.bFlag)
            {
                GFxValue arguments;
                arguments.GetOrCreateMember("key").SetString(movement->name);
                SendToMovie("ControlInputPressed", &arguments);
            }
        }
    }
    // In the editor the chat's keys alone are the HUD's: the mouse and the panels' keys are the editor's.
    if (editing)
    {
        // Escape, Enter and Delete were already offered to the movie above. Other keyboard records
        // go to the base class, mouse records do not, and the panel actions further down are not
        // reached.
        return handled || (!fromMouse && KVUIHeadUpDisplay::HandleInput(record, fromMouse));
    }
    if (!handled)
    {
        handled = KVUIHeadUpDisplay::HandleInput(record, fromMouse);
    }
    // Checked after the base class so that an action it has already used does not also open a
    // panel.
    if (!handled && record.kind == kActionReleased)
    {
        if (record.code == kActionToggleInventory)
        {
            SendToMovie("ToggleBackpack");
            handled = true;
        }
        else if (record.code == kActionTogglePassport)
        {
            SendToMovie("TogglePassport");
            handled = true;
        }
        else if (record.code == kActionToggleBuildMode)
        {
            // The character decides, as for a brick launched from the UI: in or out, and whether it may.
            GameMsgWrapper<ToggleBBB> toggle(LocalPlayer());
            toggle.msg.action = BBBAction::TOGGLE;
            toggle.msg.buildInWorld = true;
            GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &toggle, KYN_MSG_SITE);
            // The action counts as handled whatever the character decides, so a refused toggle is
            // not passed on as an ordinary key.
            handled = true;
        }
    }
    return handled;
}

// The minimap.

double InGameHUD::Heading(float w, float x, float y, float z)
{
    const double r00 = 1.0 - 2.0 * (double(y) * y + double(z) * z);
    const double r01 = 2.0 * (double(x) * y - double(w) * z);
    const double r02 = 2.0 * (double(x) * z + double(w) * y);
    // For a unit rotation, r01 at 1 or -1 leaves r00 and r02 at 0, and no heading can be told from
    // them. Written as a negated comparison, the test catches NaN as well.
    if (!(std::fabs(r01) < 1.0))
    {
        return 0.0;
    }
    const double heading = std::atan2(r02, r00);
    return std::isfinite(heading) ? heading : 0.0;
}

// Gives a position as a fraction of the map's extent: 50 between -100 and 300 is 150 / 400 =
// 0.375. The result is not limited to 0 to 1, so an object beyond the bounds at 400 gives 1.25.
double InGameHUD::AcrossTheMap(float value, float minimum, float maximum)
{
    const double extent = double(maximum) - double(minimum);
    // An extent of zero, as with bounds that were never filled, would divide by zero, so the
    // middle of the map is used.
    if (!(extent != 0.0))
    {
        return kMiddleOfTheMap;
    }
    const double across = (double(value) - double(minimum)) / extent;
    return std::isfinite(across) ? across : kMiddleOfTheMap;
}

// Builds a record of only what changed, merges it into the registry and sends the movie the change
// alone. Parts whose flag is off are left out, so the movie and the registry keep their earlier
// values.
void InGameHUD::msgUIObjectUpdateForMinimap(const UIMsg14123& update)
{
    GFxValue info;
    info.GetOrCreateMember("id").SetUInt64AsString(update.objectID);
    info.GetOrCreateMember("type").SetInt(update.type);
    info.GetOrCreateMember("bRemove").SetBoolean(update.remove);
    if (update.remove)
    {
        // Erasing an id that was never stored does nothing, and the movie is told in either case.
        minimapRegistry.erase(update.objectID);
        info.GetOrCreateMember("remove").SetBoolean(true);
        SendToMovie("UpdateObjectMapInfo", &info);
        return;
    }
    if (update.positionChanged)
    {
        // The position is asked of the object itself at this moment, whereas the rotation further
        // down comes with the update.
        GameMsgWrapper<GetPosition> position(update.objectID);
        GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
        LevelGetTerrainBoundsMsg bounds;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &bounds, KYN_MSG_SITE);
        GFxValue& at = info.GetOrCreateMember("position");
        at.GetOrCreateMember("x").SetNumber(AcrossTheMap(position.msg.pos.x, bounds.minX, bounds.maxX));
        // Only x and z are scaled to the map. The height goes out in world units, with 0 in place
        // of a value that is not finite.
        at.GetOrCreateMember("y").SetNumber(std::isfinite(position.msg.pos.y) ? position.msg.pos.y : 0.0);
        at.GetOrCreateMember("z").SetNumber(AcrossTheMap(position.msg.pos.z, bounds.minZ, bounds.maxZ));
    }
    if (update.rotationChanged)
    {
        info.GetOrCreateMember("rotation")
            .SetNumber(Heading(update.rotationW, update.rotationX, update.rotationY, update.rotationZ));
    }
    if (update.iconChanged)
    {
        // The unknown icon stands until a better one is found. It remains when the template is -1,
        // when the query is not answered or when no row yields an icon; otherwise the first row
        // that yields one wins.
        std::u16string icon = UTF8ToWString(kUnknownIcon);
        if (update.templateID != -1)
        {
            KYNGetTemplateComponentDataMsg data;
            data.templateID = update.templateID;
            data.tableName = u"RenderComponent";
            if (GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &data, KYN_MSG_SITE))
            {
                for (const auto& row : data.rows)
                {
                    std::u16string asset;
                    if (GetDBValueWString(row.second.get(), u"RenderComponent", u"icon_asset", asset))
                    {
                        icon = asset;
                        break;
                    }
                }
            }
        }
        info.GetOrCreateMember("icon").SetStringW(icon.c_str());
        info.GetOrCreateMember("iconState").SetInt(update.iconState);
    }
    // The first update is stored as it is, and later ones replace only the members they carry. If
    // the first brings position and icon and the second only a rotation, the stored record holds
    // all three.
    const auto stored = minimapRegistry.find(update.objectID);
    if (stored == minimapRegistry.end())
    {
        minimapRegistry.emplace(update.objectID, info.SharedCopy());
    }
    else
    {
        for (uint32_t i = 0; i < info.GetMemberCount(); ++i)
        {
            stored->second.GetOrCreateMember(info.GetMemberName(i).c_str()) =
                info.GetMemberValue(i).SharedCopy();
        }
    }
    SendToMovie("UpdateObjectMapInfo", &info);
}

// Services.

void InGameHUD::HandleGetMapData(const GFxValue& arguments, GFxValue& reply)
{
    LevelGetZoneIDsMsg zone;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &zone, KYN_MSG_SITE);
    // The loaded zone is the default. A numeric mapID from the movie changes only the name looked
    // up below; the file, the size and the objects still describe the loaded level.
    int32_t mapID = zone.zoneID.mapID;
    const GFxValue* asked = arguments.FindMember("mapID");
    if (!arguments.IsEmpty() && asked != nullptr && asked->GetType() == GFxValue::VT_Number)
    {
        mapID = UIMovieArgs::Int32(arguments, "mapID");
    }
    std::u16string name;
    GetKYNTranslator().Localize(u"ZoneTable", u"DisplayDescription", mapID, name, nullptr);
    reply.GetOrCreateMember("mapName").SetStringW(name.c_str());
    LevelGetZoneFileNamesMsg files;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &files, KYN_MSG_SITE);
    // The extension is what follows the name's last "."; a zone file may have others in its name.
    const std::u16string file = StripPath(files.zoneFileName, true, true);
    reply.GetOrCreateMember("mapFile").SetStringW(file.c_str());
    LevelGetTerrainBoundsMsg bounds;
    GetTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &bounds, KYN_MSG_SITE);
    reply.GetOrCreateMember("mapWidthInChunks").SetUInt(static_cast<uint32_t>(bounds.chunksAcross));
    reply.GetOrCreateMember("mapHeightInChunks").SetUInt(static_cast<uint32_t>(bounds.chunksDown));
    GFxValue& objects = reply.GetOrCreateMember("objects");
    // Set even when the registry is empty, so the movie receives an empty list rather than a
    // missing or untyped member.
    objects.SetArray();
    uint32_t index = 0;
    for (const auto& entry : minimapRegistry)
    {
        objects.GetOrCreateElement(index++) = entry.second;
    }
}

void InGameHUD::HandleGetProfile(const GFxValue&, GFxValue& reply)
{
    const KYNOBJID player = LocalPlayer();
    GameMsgWrapper<GetName> name(player);
    GameMsgWrapper<GetReputation> reputation(player);
    GameMsgWrapper<GetVotesLeft> votes(player);
    GameMsgWrapper<GetTimePlayed> played(player);
    GameMsgWrapper<GetCharGuildInfo> guild(player);
    GameMsgWrapper<GetCurrency> currency(player);
    GameMsgWrapper<GetEntityStruct> entity(player);
    // Without a character nothing is asked, and the reply is filled from the messages' initial
    // values. The movie thus finds the same members in both cases.
    if (player != 0)
    {
        for (GameMsgWrapperBase* query : std::initializer_list<GameMsgWrapperBase*>{
                 &name, &reputation, &votes, &played, &guild, &currency, &entity})
        {
            GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, query, KYN_MSG_SITE);
        }
    }
    reply.GetOrCreateMember("Name").SetStringW(name.msg.name.c_str());
    // Reputation and currency are 64-bit amounts and go out as text for the same reason as object
    // ids.
    reply.GetOrCreateMember("Reputation").SetInt64AsString(reputation.msg.iReputation);
    reply.GetOrCreateMember("VotesLeftToday").SetInt(votes.msg.votesLeft);
    reply.GetOrCreateMember("TotalVotes").SetInt(votes.msg.totalVotes);
    reply.GetOrCreateMember("TimePlayed").SetInt(played.msg.totalSeconds);
    reply.GetOrCreateMember("TimePlayedSession").SetNumber(played.msg.sessionSeconds);
    reply.GetOrCreateMember("GuildName").SetStringW(guild.msg.wsGuildName.c_str());
    reply.GetOrCreateMember("Currency").SetInt64AsString(currency.msg.currency);
    const sEntity& stats = entity.msg.EntityInfo;
    reply.GetOrCreateMember("HealthMax").SetNumber(stats.maxHealth);
    reply.GetOrCreateMember("HealthCurrent").SetInt(stats.health);
    reply.GetOrCreateMember("ImaginationMax").SetNumber(stats.maxImagination);
    reply.GetOrCreateMember("ImaginationCurrent").SetInt(stats.imagination);
}

void InGameHUD::HandleGetMissionsTypeStates(const GFxValue&, GFxValue& reply)
{
    GameMsgWrapper<GetMissionTypeStates> missions(LocalPlayer());
    GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &missions, KYN_MSG_SITE);
    GFxValue& states = reply.GetOrCreateMember("states");
    // The reply nests two levels, type and then subtype, with a state word at the end. Both levels
    // are made objects first, so a type without subtypes still appears as an empty object.
    states.SetObject();
    for (const auto& type : missions.msg.states)
    {
        GFxValue& subtypes = states.GetOrCreateMember(type.first.c_str());
        subtypes.SetObject();
        for (const auto& subtype : type.second)
        {
            // Any value other than 1 or 2 reads as LOCKED, so an unexpected state does not offer
            // the player a mission type.
            const char* state = subtype.second == 1 ? "NEW" : subtype.second == 2 ? "UNLOCKED" : "LOCKED";
            subtypes.GetOrCreateMember(subtype.first.c_str()).SetString(state);
        }
    }
}

void InGameHUD::HandleGetAnimationNames(const GFxValue& arguments, GFxValue& reply)
{
    // A text that is not a valid id becomes 0 and the question is still sent. The reply then lists
    // whatever names the message holds, or an empty array if there are none.
    GameMsgWrapper<GetAnimationNames> names(ObjectIDFromText(UIMovieArgs::Text(arguments, "objectID")));
    GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &names, KYN_MSG_SITE);
    GFxValue& animations = reply.GetOrCreateMember("animations");
    animations.SetArray();
    for (size_t i = 0; i < names.msg.animationNames.size(); ++i)
    {
        animations.GetOrCreateElement(static_cast<uint32_t>(i))
            .SetStringW(names.msg.animationNames[i].c_str());
    }
}

void InGameHUD::HandleInfoFAQRequest(const GFxValue&, GFxValue& reply)
{
    // The reply itself becomes the array, unlike in the other services, which put theirs under a
    // named member.
    reply.SetArray();
    for (uint32_t i = 0; i < kFAQEntryCount; ++i)
    {
        GFxValue& entry = reply.GetOrCreateElement(i);
        entry.GetOrCreateMember("description").SetString(kFAQ[i].description);
        entry.GetOrCreateMember("detail").SetString(kFAQ[i].detail);
    }
}

// Listeners.

void InGameHUD::GetTemplateTrail(const GFxValue& arguments)
{
    // Only the trail id is filled in and templateRequest keeps its initial value, whereas
    // ModifyTrails clears it. Both use the same message, and that field tells the renderer which
    // of the two is meant.
    RenderUpdateTrailMsg trail;
    trail.trailID = UIMovieArgs::Integer(arguments, "trailID");
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &trail, KYN_MSG_SITE);
}

void InGameHUD::ModifyTrails(const GFxValue& arguments)
{
    RenderUpdateTrailMsg trail;
    trail.templateRequest = false;
    trail.emote = UIMovieArgs::Text(arguments, "emoteString");
    trail.trailID = UIMovieArgs::Integer(arguments, "trailID");
    // Numbers from the movie are doubles, so each one goes through Float to stay within the range
    // of the message's fields.
    trail.cardLife = Float(arguments, "CardLife");
    trail.colorLife = Float(arguments, "ColorLife");
    trail.minTailFade = Float(arguments, "MinTailFade");
    trail.tailFade = Float(arguments, "TailFade");
    trail.maxParticles = Float(arguments, "MaxParticles");
    trail.birthDelay = Float(arguments, "BirthDelay");
    trail.deathDelay = Float(arguments, "DeathDelay");
    trail.texLength = Float(arguments, "TexLength");
    trail.texWidth = Float(arguments, "TexWidth");
    // The prefixes CS, CM and CE stand for the start, middle and end colours, each read in the
    // order red, green, blue, alpha.
    trail.startColor = NiColorA(Float(arguments, "CS_R"), Float(arguments, "CS_G"), Float(arguments, "CS_B"),
                                Float(arguments, "CS_A"));
    trail.middleColor = NiColorA(Float(arguments, "CM_R"), Float(arguments, "CM_G"), Float(arguments, "CM_B"),
                                 Float(arguments, "CM_A"));
    trail.endColor = NiColorA(Float(arguments, "CE_R"), Float(arguments, "CE_G"), Float(arguments, "CE_B"),
                              Float(arguments, "CE_A"));
    GetTable().SendInterfaceMessage(KYN_INTERFACE_RENDER, &trail, KYN_MSG_SITE);
}

void InGameHUD::HandleSetAudioMix(const GFxValue& arguments)
{
    CKVAudioSetMixerCategoryVolumeFactorMessage mix;
    mix.categoryName = WStringToUTF8(UIMovieArgs::Text(arguments, "category"));
    // The level is held only to the float range, not to 0 to 1, so the sound interface receives a
    // factor above 1 unchanged.
    mix.volumeFactor = Float(arguments, "level");
    GetTable().SendInterfaceMessage(KYN_INTERFACE_SOUND, &mix, KYN_MSG_SITE);
}

void InGameHUD::HandleNamePet(const GFxValue& arguments)
{
    const std::u16string name = UIMovieArgs::Text(arguments, "sPetName");
    KynNameChecker checker;
    // The name is tested here before anything is sent. A name that fails either check sends no
    // request and brings up the naming rules instead.
    if (checker.SetName(name.c_str()) && checker.IsValid())
    {
        GameMsgWrapper<RequestSetPetName> request(LocalPlayer());
        request.msg.name = name;
        GetTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &request, KYN_MSG_SITE);
        // The dialog is closed right after the request, without reading a result from it. The
        // message goes to the UI interface as a whole, not through SendToMovie.
        UISendMessage close("TogglePetNaming");
        close.args.GetOrCreateMember("bDisplay").SetBoolean(false);
        GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &close, KYN_MSG_SITE);
        return;
    }
    // The dialog stays open behind the rules.
    UIShowMessageBoxMsg rules;
    rules.text = GetKYNTranslator().Translate(u"UI_NAMING_RULES");
    rules.buttonLabel = GetKYNTranslator().Translate(u"UI_OK");
    GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &rules, KYN_MSG_SITE);
}

// This handler and the two after it work alike: the movie's "param" text is converted to UTF-8 and
// passed on as the command. It is not parsed here, so an empty or malformed command reaches the UI
// interface as it stands.
void InGameHUD::HandleCreateUIImage(const GFxValue& arguments)
{
    UIImageCreate create;
    create.command = WStringToUTF8(UIMovieArgs::Text(arguments, "param"));
    GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &create, KYN_MSG_SITE);
}

void InGameHUD::HandleUpdateUIImage(const GFxValue& arguments)
{
    UIImageUpdate update;
    update.command = WStringToUTF8(UIMovieArgs::Text(arguments, "param"));
    GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &update, KYN_MSG_SITE);
}

void InGameHUD::HandleDeleteUIImage(const GFxValue& arguments)
{
    UIImageDelete remove;
    remove.command = WStringToUTF8(UIMovieArgs::Text(arguments, "param"));
    // Nothing is reported back to the movie, since listeners have no reply to fill.
    GetTable().SendInterfaceMessage(KYN_INTERFACE_UI, &remove, KYN_MSG_SITE);
}
