// The game's HUD over the supervisor: its registrations, keys, minimap registry, map data, profile, mission
// states, trails, audio mix, pet naming and help entries, with a movie that writes down what reaches it and
// answers the key services as the case sets.
#include "../kynUISystem/tests/InGameSceneTestKit.h"

#include "kynUIScenes/InGameHUD.h"
#include "kynUIScenes/UIScenes.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetMissionTypeStates.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetReputation.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/RequestSetPetName.h"
#include "gamemessages/ToggleBBB.h"
#include "kynaudio/CKVAudioSetMixerCategoryVolumeFactorMessage.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kyngame/testing/RecordingUIRegistry.h"
#include "kyninput/InputMsg6007.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelGetZoneFileNamesMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelIsQMActiveMsg.h"
#include "kynrender/RenderUpdateTrailMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIImageCreate.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIPlayerAddedToWorld.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetLocalCharacter.h"
#include "kynui/UIShowMessageBoxMsg.h"
#include "kynutil/KynStringConvert.h"
#include "platform/movie/GFxEvent.h"
#include "platform/movie/GFxMovieView.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// Writes down each message with its members (the program's own "__UI_" members left out, keys in order) and
// each service call; a service answers what the case put in "answers".
const char* const kRecordingHud = R"(
movie = {width = 1280, height = 720, frameRate = 30}
calls = {}
answers = {}
local function describe(value)
    if type(value) == "table" then
        local keys = {}
        for key, _ in pairs(value) do
            if string.sub(tostring(key), 1, 5) ~= "__UI_" then keys[#keys + 1] = key end
        end
        table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
        local parts = {}
        for _, key in ipairs(keys) do parts[#parts + 1] = tostring(key) .. "=" .. describe(value[key]) end
        return "{" .. table.concat(parts, ",") .. "}"
    elseif type(value) == "number" then
        return string.format("%g", value)
    elseif type(value) == "string" then
        return '"' .. value .. '"'
    end
    return tostring(value)
end
function sendMessage(name, args) calls[#calls + 1] = tostring(name) .. describe(args) end
function callService(name, args)
    calls[#calls + 1] = "service " .. tostring(name)
    return answers[name]
end
)";

constexpr KYNOBJID kPlayer = 0x1000000000000101ull;
constexpr int32_t kKeyPress = 0;
constexpr int32_t kButtonPress = 4;
constexpr int32_t kActionPress = 8;
constexpr int32_t kActionRelease = 9;
constexpr int32_t kCharacterTyped = 12;

class InGameHUDTest : public InGameSceneTest
{
protected:
    InGameHUDTest() : level(8, nullptr, &log)
    {
        table.RegisterInterface(&level);
        sources["ui/ingame/hud.gfx"] = kRecordingHud;
        RegisterUIScenes();
        gameObjects.Answer<KYNMsg5004>(
            [this](KYNMsg5004& local)
            {
                local.localCharacterID = localPlayer;
                return true;
            });
        gameObjects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            gameMessages.push_back(wrapper.GetGameMessage().messageID);
            return AnswerGameMessage(wrapper.targetID, wrapper.GetGameMessage());
        };
        gameObjects.Answer<KYNGetTemplateComponentDataMsg>(
            [this](KYNGetTemplateComponentDataMsg& data)
            {
                const auto icon = icons.find(data.templateID);
                if (icon == icons.end())
                    return false;
                auto row = std::make_shared<TMapTableColumns>();
                (*row)[u"RenderComponent"][u"icon_asset"].SetWString(icon->second.c_str());
                data.rows.emplace(KynNamedValue(), row);
                return true;
            });
        level.Answer<LevelGetTerrainBoundsMsg>(
            [this](LevelGetTerrainBoundsMsg& asked)
            {
                asked.minX = bounds.minX;
                asked.maxX = bounds.maxX;
                asked.minZ = bounds.minZ;
                asked.maxZ = bounds.maxZ;
                asked.chunksAcross = bounds.chunksAcross;
                asked.chunksDown = bounds.chunksDown;
                return true;
            });
        level.Answer<LevelGetZoneIDsMsg>(
            [](LevelGetZoneIDsMsg& asked)
            {
                asked.zoneID.mapID = 1000;
                return true;
            });
        level.Answer<LevelGetZoneFileNamesMsg>(
            [](LevelGetZoneFileNamesMsg& asked)
            {
                asked.zoneFileName = u"maps/test.old/test.night.kynz";
                return true;
            });
        bounds.minX = -10.0f;
        bounds.maxX = 30.0f;
        bounds.minZ = 0.0f;
        bounds.maxZ = 64.0f;
        bounds.chunksAcross = 4;
        bounds.chunksDown = 2;
        StartSupervisor();
        SetState(0);
        UISetLocalCharacter character;
        character.objectID = kPlayer;
        supervisor->iSendMessage(&character);
        HudCalls();
    }

    InGameHUD& HUD() { return *static_cast<InGameHUD*>(supervisor->GetHUD()); }

    bool AnswerGameMessage(KYNOBJID target, GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
        {
            const auto place = places.find(target);
            static_cast<GetPosition&>(message).pos =
                place != places.end() ? place->second : NiPoint3(0, 0, 0);
            return place != places.end();
        }
        case IsDead::kID:
            static_cast<IsDead&>(message).bDead = dead;
            return target == kPlayer;
        case GetFlag::kID:
        {
            auto& flag = static_cast<GetFlag&>(message);
            flag.bFlag = target == kPlayer && flags.count(flag.iFlagID) != 0;
            return true;
        }
        case GetName::kID:
            static_cast<GetName&>(message).name = u"Hero";
            return true;
        case GetReputation::kID:
            static_cast<GetReputation&>(message).iReputation = 9007199254740993LL;
            return true;
        case GetCurrency::kID:
            static_cast<GetCurrency&>(message).currency = -12345678901LL;
            return true;
        case GetMissionTypeStates::kID:
            static_cast<GetMissionTypeStates&>(message).states = {{"Explore", {{"Beach", 1}, {"Cave", 2}}},
                                                                  {"Build", {{"House", 3}, {"Tower", 0}}}};
            return true;
        case GetAnimationNames::kID:
            if (target == 1234)
                static_cast<GetAnimationNames&>(message).animationNames = {u"idle", u"wave", u"Zo\u00eb"};
            return target == 1234;
        case RequestSetPetName::kID:
            petNames.push_back(static_cast<RequestSetPetName&>(message).name);
            return true;
        case ToggleBBB::kID:
        {
            const auto& toggle = static_cast<ToggleBBB&>(message);
            buildModeToggles.push_back(std::to_string(target) + " action " +
                                       std::to_string(static_cast<int32_t>(toggle.action)) +
                                       (toggle.buildInWorld ? " in the world" : " in a space of its own"));
            return true;
        }
        default:
            return false;
        }
    }

    void Minimap(const std::function<void(UIMsg14123&)>& fill)
    {
        UIMsg14123 update;
        fill(update);
        supervisor->iSendMessage(&update);
    }
    // The UI messages and boxes the HUD sent to the UI interface, in order.
    std::vector<std::string> ToUI()
    {
        std::vector<std::string> lines;
        for (uint32_t id : ui.received)
            lines.push_back(std::to_string(id));
        ui.received.clear();
        return lines;
    }

    RecordingInterface level;
    LevelGetTerrainBoundsMsg bounds;
    KYNOBJID localPlayer = kPlayer;
    bool dead = false;
    std::set<int32_t> flags;
    std::map<KYNOBJID, NiPoint3> places;
    std::map<ZIM, std::u16string> icons;
    std::vector<int32_t> gameMessages;
    std::vector<std::u16string> petNames;
    std::vector<std::string> buildModeToggles;
};
} // namespace

// The supervisor builds the game's HUD, which adds its listeners and services to the scene's own fourteen.
TEST_F(InGameHUDTest, TheSupervisorBuildsTheHUDWithItsRegistrations)
{
    ASSERT_NE(nullptr, dynamic_cast<InGameHUD*>(supervisor->GetHUD()));
    ASSERT_NE(nullptr, HUD().GetMainMovie()) << "the supervisor loaded its movie";
    for (const char* name : {"ModifyTrails", "GetTemplateValues", "SetAudioMix", "NamePet", "UIImage_Create",
                             "UIImage_Update", "UIImage_Delete"})
    {
        EXPECT_EQ(1u, HUD().GetMessageListeners().count(name)) << name;
    }
    for (const char* name :
         {"GetProfile", "GetMapData", "GetMissionsTypeStates", "GetAnimationNames", "InfoFAQRequest"})
    {
        EXPECT_EQ(1u, HUD().GetServiceHandlers().count(name)) << name;
    }
    EXPECT_EQ(1u, HUD().GetServiceHandlers().count("GetGameState")) << "the scene's own stay";
    GFxValue reply;
    EXPECT_TRUE(HUD().DispatchToService("InfoFAQRequest", GFxValue(), reply));
    ASSERT_EQ(static_cast<uint32_t>(InGameHUD::kFAQEntryCount), reply.GetSize());
    for (uint32_t i = 0; i < reply.GetSize(); ++i)
    {
        EXPECT_NE(nullptr, reply.GetElement(i)->FindMember("description")->GetString());
        EXPECT_NE(nullptr, reply.GetElement(i)->FindMember("detail")->GetString());
    }
}

// Escape, Enter and Delete go to the movie's services: handled by their answer ({"handled": 1} or true), else
// passed on to the scene; the inventory and passport actions open their panels when their keys are let go.
TEST_F(InGameHUDTest, KeyServicesAndPanelActions)
{
    const struct
    {
        int32_t kind;
        uint8_t code;
        const char* answer;
        bool handled;
        std::vector<std::string> calls;
    } cases[] = {
        {kKeyPress, 1, "number 1", true, {"service EscapeKeyPressed"}},
        {kKeyPress, 1, nullptr, false, {"service EscapeKeyPressed"}},
        {kKeyPress, 1, "number 0", false, {"service EscapeKeyPressed"}},
        {kKeyPress, 28, "true", true, {"service EnterKeyPressed"}},
        {kKeyPress, 211, "false", false, {"service DeleteKeyPressed"}},
        {kKeyPress, 2, nullptr, false, {}},
        {kActionRelease, 77, nullptr, true, {"ToggleBackpack{}"}},
        {kActionRelease, 78, nullptr, true, {"TogglePassport{}"}},
        {kActionRelease, 79, nullptr, false, {}},
        {kActionPress, 77, nullptr, false, {}},
        {kActionPress, 78, nullptr, false, {}},
    };
    for (const auto& c : cases)
    {
        GFxValue answer;
        if (c.answer != nullptr)
        {
            const std::string text = c.answer;
            GFxValue handled;
            if (text.rfind("number ", 0) == 0)
                handled.SetNumber(std::stod(text.substr(7)));
            else
                handled.SetBoolean(text == "true");
            answer.GetOrCreateMember("handled") = handled;
        }
        const char* service = c.code == 1    ? "EscapeKeyPressed"
                              : c.code == 28 ? "EnterKeyPressed"
                                             : "DeleteKeyPressed";
        HUD().GetMainMovie()->GetMovie()->SetVariable((std::string("_root.answers.") + service).c_str(),
                                                      answer);
        EXPECT_EQ(c.handled, HUD().HandleInput({c.kind, c.code, 0}, false)) << int(c.code);
        EXPECT_EQ(c.calls, HudCalls()) << int(c.code);
    }
}

// Before the world is entered (the front end's state, or no player yet) no key reaches the HUD: Enter does
// not focus the chat, the inventory, passport and build-mode actions do nothing, and a focus the chat held is
// given back.
TEST_F(InGameHUDTest, NoKeyIsTheHudsBeforeTheWorldIsEntered)
{
    GFxValue handled;
    handled.GetOrCreateMember("handled").SetBoolean(true);
    HUD().GetMainMovie()->GetMovie()->SetVariable("_root.answers.EnterKeyPressed", handled);
    const struct
    {
        const char* what;
        int32_t state;
        KYNOBJID player;
    } outside[] = {{"the front end", 6, kPlayer}, {"a zone loading", -1, 0}, {"no player yet", 0, 0}};
    for (const auto& c : outside)
    {
        SetState(c.state);
        localPlayer = c.player;
        GFxValue focus;
        focus.GetOrCreateMember("focus").SetBoolean(true);
        HUD().toggleKeyboardFocus(focus, HUD().GetMainMovie());
        EXPECT_FALSE(HUD().HandleInput({kKeyPress, 28, 0}, false)) << c.what;
        EXPECT_FALSE(HUD().HandleInput({kActionRelease, 77, 0}, false)) << c.what;
        EXPECT_FALSE(HUD().HandleInput({kActionRelease, 78, 0}, false)) << c.what;
        EXPECT_FALSE(HUD().HandleInput({kActionRelease, 132, 0}, false)) << c.what;
        EXPECT_FALSE(HUD().HasKeyboardFocus()) << c.what;
        EXPECT_TRUE(HudCalls().empty()) << c.what;
    }
    EXPECT_TRUE(buildModeToggles.empty());
    SetState(0);
    localPlayer = kPlayer;
    EXPECT_TRUE(HUD().HandleInput({kActionRelease, 77, 0}, false));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"ToggleBackpack{}"});
}

// The world editor replaces the character but keeps the chat: Enter opens the field, its typing is the HUD's
// (not the editor's keys), and the panels' keys and the pointer are the editor's.
TEST_F(InGameHUDTest, WithTheEditorOnTheChatKeysAloneAreTheHuds)
{
    bool editorOn = true;
    level.Answer<LevelIsQMActiveMsg>([&editorOn](LevelIsQMActiveMsg&) { return editorOn; });
    SetState(3);
    localPlayer = 0;
    GFxValue handled;
    handled.GetOrCreateMember("handled").SetBoolean(true);
    HUD().GetMainMovie()->GetMovie()->SetVariable("_root.answers.EnterKeyPressed", handled);
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 28, 0}, false));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"service EnterKeyPressed"});
    EXPECT_FALSE(HUD().HandleInput({kActionRelease, 77, 0}, false)) << "the backpack's key";
    EXPECT_FALSE(HUD().HandleInput({kButtonPress, 223, 1}, true)) << "a click";
    GFxValue focus;
    focus.GetOrCreateMember("focus").SetBoolean(true);
    HUD().toggleKeyboardFocus(focus, HUD().GetMainMovie());
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 18, 0}, false)) << "E typed into the field";
    EXPECT_FALSE(HUD().TakesPointer());
    HudCalls();
    editorOn = false;
    EXPECT_TRUE(HUD().TakesPointer());
    EXPECT_FALSE(HUD().HandleInput({kKeyPress, 28, 0}, false)) << "no player and no editor";
}

// The editor's zone load takes the character away with its chat box: the HUD keeps one of its own meanwhile,
// whose lines (typed without a character) reach the slash commands, and ends it once the editor is off,
// before the character's own comes back.
TEST_F(InGameHUDTest, WhileTheEditorHasTheZoneTheHudsOwnChatBoxTakesTheChatsLines)
{
    bool editorOn = true;
    level.Answer<LevelIsQMActiveMsg>([&editorOn](LevelIsQMActiveMsg&) { return editorOn; });
    std::vector<SlashChatLine> submitted;
    SlashCommandDoor::Install([&submitted](const SlashChatLine& line) { submitted.push_back(line); });
    // The chat box's registrations reach the HUD through the UI interface, as in the client.
    ui.scripted[UIAddMessageHandlerMsg::kID] = [this](BaseMessage& message)
    { return supervisor->iSendMessage(&message); };
    const auto typed = [this](const char* text)
    {
        GFxValue line;
        line.GetOrCreateMember("chatField").SetString(text);
        HUD().DispatchToListeners("ChatString_FlashToCPP", line);
    };
    const auto listeners = [this]
    {
        const auto found = HUD().GetMessageListeners().find("ChatString_FlashToCPP");
        return found == HUD().GetMessageListeners().end() ? size_t{0} : found->second.size();
    };
    SetState(3);
    localPlayer = kPlayer;
    HUD().Run(0.0f, 0.016f);
    EXPECT_EQ(0u, listeners()) << "the character's own chat box takes the lines while it is there";
    localPlayer = 0;
    HUD().Run(0.016f, 0.016f);
    HUD().Run(0.032f, 0.016f);
    ASSERT_EQ(1u, listeners());
    typed("/qmedit off");
    ASSERT_EQ(1u, submitted.size());
    EXPECT_EQ(u"/qmedit off", submitted[0].text);
    EXPECT_FALSE(submitted[0].fromNetwork);
    editorOn = false;
    HUD().Run(0.048f, 0.016f);
    typed("hello");
    EXPECT_EQ(1u, submitted.size()) << "a line after the editor went off reached the HUD's chat box";
    SlashCommandDoor::Install(nullptr);
}

// The build-mode key asks the local character to toggle build mode where it stands, as a brick launched from
// the UI does: the character decides whether it may and whether it goes in or out. The movie hears nothing.
TEST_F(InGameHUDTest, TheBuildModeKeyAsksTheLocalCharacterToToggleBuildModeWhereItStands)
{
    EXPECT_TRUE(HUD().HandleInput({kActionRelease, 132, 0}, false));
    EXPECT_TRUE(HUD().HandleInput({kActionRelease, 132, 0}, false));
    const std::string toggle = std::to_string(kPlayer) + " action 2 in the world";
    EXPECT_EQ(buildModeToggles, (std::vector<std::string>{toggle, toggle}));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{});
    // The key going down does nothing: the toggle comes when it is let go.
    EXPECT_FALSE(HUD().HandleInput({kActionPress, 132, 0}, false));
    EXPECT_EQ(buildModeToggles.size(), 2u);
}

// A movement key tells the movie of its first use until the player's flag says it was explained; never while
// the movie holds the keyboard or the player is dead.
TEST_F(InGameHUDTest, MovementKeysHintUntilTheirFlagIsSet)
{
    const struct
    {
        const char* what;
        uint8_t code;
        std::set<int32_t> flags;
        bool dead;
        bool focus;
        std::vector<std::string> calls;
    } cases[] = {
        {"W", 17, {}, false, false, {"ControlInputPressed{key=\"W\"}"}},
        {"Left", 203, {}, false, false, {"ControlInputPressed{key=\"Left\"}"}},
        {"Q", 16, {6}, false, false, {"ControlInputPressed{key=\"Q\"}"}},
        {"W explained", 17, {6}, false, false, {}},
        {"Q explained", 16, {29}, false, false, {}},
        {"dead", 17, {}, true, false, {}},
        {"focus", 17, {}, false, true, {}},
        {"R", 19, {}, false, false, {}},
    };
    for (const auto& c : cases)
    {
        flags = c.flags;
        dead = c.dead;
        GFxValue focus;
        focus.GetOrCreateMember("focus").SetBoolean(c.focus);
        HUD().toggleKeyboardFocus(focus, HUD().GetMainMovie());
        HUD().HandleInput({kKeyPress, c.code, 0}, false);
        EXPECT_EQ(c.calls, HudCalls()) << c.what;
    }
}

// The minimap's entries: positions across the terrain, headings, icons, the registry's merge and removals.
TEST_F(InGameHUDTest, MinimapUpdatesKeepTheRegistryAndSendOnlyTheirOwnMembers)
{
    places[5] = NiPoint3(-10.0f, 3.5f, 0.0f);
    places[6] = NiPoint3(30.0f, 0.0f, 64.0f);
    places[7] = NiPoint3(10.0f, 0.0f, 16.0f);
    icons[42] = u"textures/ui/minimap/vendor.tga";
    Minimap([](UIMsg14123& u) { u.objectID = 5, u.positionChanged = true, u.type = 2; });
    Minimap([](UIMsg14123& u) { u.objectID = 6, u.positionChanged = true; });
    Minimap([](UIMsg14123& u)
            { u.objectID = 5, u.iconChanged = true, u.templateID = 42, u.iconState = 3, u.type = 2; });
    Minimap([](UIMsg14123& u) { u.objectID = 7, u.iconChanged = true, u.type = 1; });
    Minimap([](UIMsg14123& u) { u.objectID = 99, u.remove = true; });
    EXPECT_EQ(
        (std::vector<std::string>{
            "UpdateObjectMapInfo{bRemove=false,id=\"5\",position={x=0,y=3.5,z=0},type=2}",
            "UpdateObjectMapInfo{bRemove=false,id=\"6\",position={x=1,y=0,z=1},type=-1}",
            "UpdateObjectMapInfo{bRemove=false,icon=\"textures/ui/minimap/vendor.tga\",iconState=3,id=\"5\","
            "type=2}",
            "UpdateObjectMapInfo{bRemove=false,icon=\"textures/ui/inventory/unknown.tga\",iconState=0,"
            "id=\"7\",type=1}",
            "UpdateObjectMapInfo{bRemove=true,id=\"99\",remove=true,type=-1}"}),
        HudCalls());
    const GFxValue& five = HUD().GetMinimapRegistry().at(5);
    EXPECT_DOUBLE_EQ(3.5, five.FindMember("position")->FindMember("y")->GetNumber()) << "kept";
    EXPECT_EQ(std::string("textures/ui/minimap/vendor.tga"),
              WStringToUTF8(five.FindMember("icon")->GetStringW()));
    Minimap([](UIMsg14123& u) { u.objectID = 6, u.remove = true; });
    EXPECT_EQ((std::vector<KYNOBJID>{5, 7}),
              [&]
              {
                  std::vector<KYNOBJID> ids;
                  for (const auto& entry : HUD().GetMinimapRegistry())
                      ids.push_back(entry.first);
                  return ids;
              }());

    // No extent, or no answer at all, puts the object in the middle; nothing that is not a number reaches the
    // movie.
    HudCalls();
    bounds = LevelGetTerrainBoundsMsg();
    places[8] = NiPoint3(std::numeric_limits<float>::quiet_NaN(), 1.0f, 5.0f);
    Minimap([](UIMsg14123& u) { u.objectID = 8, u.positionChanged = true; });
    Minimap(
        [](UIMsg14123& u)
        { u.objectID = 8, u.rotationChanged = true, u.rotationW = std::numeric_limits<float>::quiet_NaN(); });
    EXPECT_EQ(
        (std::vector<std::string>{"UpdateObjectMapInfo{bRemove=false,id=\"8\",position={x=0.5,y=1,z=0.5},"
                                  "type=-1}",
                                  "UpdateObjectMapInfo{bRemove=false,id=\"8\",rotation=0,type=-1}"}),
        HudCalls());
}

// The heading of a turn by a about the vertical is a; a rotation whose first row stands on the vertical has
// heading 0.
TEST_F(InGameHUDTest, HeadingsOfTurnsAboutTheVertical)
{
    for (const double angle : {0.0, 0.5, 1.5, -2.0, 3.0})
    {
        const float w = static_cast<float>(std::cos(angle / 2));
        const float y = static_cast<float>(std::sin(angle / 2));
        EXPECT_NEAR(angle, InGameHUD::Heading(w, 0.0f, y, 0.0f), 1e-5) << angle;
    }
    // A quarter turn about z: the first row is (0, -1, 0), R01 = -1.
    const float half = static_cast<float>(std::sqrt(0.5));
    EXPECT_EQ(0.0, InGameHUD::Heading(half, 0.0f, 0.0f, half));
    EXPECT_EQ(0.0, InGameHUD::Heading(half, 0.0f, 0.0f, -half));
    EXPECT_EQ(0.5, InGameHUD::AcrossTheMap(3.0f, 2.0f, 2.0f));
    EXPECT_EQ(0.25, InGameHUD::AcrossTheMap(1.0f, 0.0f, 4.0f));
}

// The map data names the asked map but describes the current zone; the player's arrival empties the registry.
TEST_F(InGameHUDTest, MapDataAndThePlayersArrival)
{
    places[5] = NiPoint3(10.0f, 0.0f, 32.0f);
    Minimap([](UIMsg14123& u) { u.objectID = 5, u.positionChanged = true; });
    for (const bool otherZone : {false, true})
    {
        GFxValue arguments;
        if (otherZone)
            arguments.GetOrCreateMember("mapID").SetNumber(1200.7);
        GFxValue reply;
        ASSERT_TRUE(HUD().DispatchToService("GetMapData", arguments, reply));
        EXPECT_EQ(otherZone ? std::string("ZoneTable_1200_DisplayDescription")
                            : std::string("ZoneTable_1000_DisplayDescription"),
                  WStringToUTF8(reply.FindMember("mapName")->GetStringW()));
        EXPECT_EQ(std::string("test.night"), WStringToUTF8(reply.FindMember("mapFile")->GetStringW()));
        EXPECT_EQ(4.0, reply.FindMember("mapWidthInChunks")->GetNumber());
        EXPECT_EQ(2.0, reply.FindMember("mapHeightInChunks")->GetNumber());
        ASSERT_EQ(1u, reply.FindMember("objects")->GetSize());
        EXPECT_EQ(std::string("5"),
                  reply.FindMember("objects")->GetElement(0)->FindMember("id")->GetString());
    }
    HudCalls();
    UIPlayerAddedToWorld added;
    supervisor->iSendMessage(&added);
    EXPECT_TRUE(HUD().GetMinimapRegistry().empty());
    EXPECT_EQ((std::vector<std::string>{"PlayerAddedToWorld{localPlayerID=\"1152921504606847233\"}"}),
              HudCalls());
}

// The profile's large numbers travel as decimal text; the mission states by name.
TEST_F(InGameHUDTest, ProfileAndMissionStates)
{
    GFxValue profile;
    ASSERT_TRUE(HUD().DispatchToService("GetProfile", GFxValue(), profile));
    EXPECT_EQ(std::string("9007199254740993"), profile.FindMember("Reputation")->GetString());
    EXPECT_EQ(std::string("-12345678901"), profile.FindMember("Currency")->GetString());
    EXPECT_EQ(std::string("Hero"), WStringToUTF8(profile.FindMember("Name")->GetStringW()));
    EXPECT_EQ(12u, profile.GetMemberCount());
    GFxValue missions;
    ASSERT_TRUE(HUD().DispatchToService("GetMissionsTypeStates", GFxValue(), missions));
    const GFxValue* states = missions.FindMember("states");
    ASSERT_NE(nullptr, states);
    EXPECT_EQ(std::string("NEW"), states->FindMember("Explore")->FindMember("Beach")->GetString());
    EXPECT_EQ(std::string("UNLOCKED"), states->FindMember("Explore")->FindMember("Cave")->GetString());
    EXPECT_EQ(std::string("LOCKED"), states->FindMember("Build")->FindMember("House")->GetString());
    EXPECT_EQ(std::string("LOCKED"), states->FindMember("Build")->FindMember("Tower")->GetString());
    // An object's animation names by its decimal id; anything else is object 0, which answers nothing.
    for (const auto& [id, names] :
         {std::pair<const char*, const char*>{"1234", "[\"idle\",\"wave\",\"Zo\xc3\xab\"]"},
          {"12x4", "[]"},
          {"99999999999999999999999", "[]"}})
    {
        GFxValue arguments;
        arguments.GetOrCreateMember("objectID").SetString(id);
        GFxValue reply;
        ASSERT_TRUE(HUD().DispatchToService("GetAnimationNames", arguments, reply));
        EXPECT_EQ(std::string(names), DescribeUIValue(*reply.FindMember("animations"))) << id;
    }
    // Without a player the members keep their defaults and nothing is asked.
    localPlayer = 0;
    gameMessages.clear();
    GFxValue nobody;
    HUD().DispatchToService("GetProfile", GFxValue(), nobody);
    EXPECT_TRUE(gameMessages.empty());
    EXPECT_EQ(std::string("0"), nobody.FindMember("Currency")->GetString());
}

// A valid pet name goes to the server and closes the dialog; a refused one shows the rules and keeps it open.
// The name is read as UTF-8.
TEST_F(InGameHUDTest, PetNamesValidAndRefused)
{
    const struct
    {
        const char* name;
        bool valid;
    } cases[] = {{"Rex", true}, {"Bo Bo", false}, {"", false}, {"Rx1", false}, {"Zo\xc3\xab", false}};
    std::vector<std::string> uiLines;
    std::u16string boxText;
    ui.Answer<UISendMessage>(
        [&](UISendMessage& send)
        {
            const GFxValue* display = send.args.FindMember("bDisplay");
            uiLines.push_back(std::string(send.name.GetString()) +
                              (display != nullptr && !display->GetBool() ? " closed" : ""));
            return true;
        });
    ui.Answer<UIShowMessageBoxMsg>(
        [&](UIShowMessageBoxMsg& box)
        {
            boxText = box.text + u"|" + box.buttonLabel;
            return true;
        });
    for (const auto& c : cases)
    {
        petNames.clear();
        uiLines.clear();
        boxText.clear();
        GFxValue arguments;
        arguments.GetOrCreateMember("sPetName").SetString(c.name);
        ASSERT_TRUE(HUD().DispatchToListeners("NamePet", arguments));
        if (c.valid)
        {
            EXPECT_EQ((std::vector<std::u16string>{UTF8ToWString(c.name)}), petNames) << c.name;
            EXPECT_EQ((std::vector<std::string>{"TogglePetNaming closed"}), uiLines);
            EXPECT_TRUE(boxText.empty());
        }
        else
        {
            EXPECT_TRUE(petNames.empty()) << c.name;
            EXPECT_TRUE(uiLines.empty()) << c.name;
            EXPECT_EQ(u"UI_NAMING_RULES|UI_OK", boxText) << c.name;
        }
    }
    // The scripts answered from this case's own values; none outlives it.
    ui.scripted.clear();
}

// The trail editor's two requests, the audio mix and the avatar images, from the movie's members.
TEST_F(InGameHUDTest, TrailsAudioMixAndImages)
{
    std::vector<RenderUpdateTrailMsg> trails;
    render.Answer<RenderUpdateTrailMsg>(
        [&](RenderUpdateTrailMsg& trail)
        {
            trails.push_back(trail);
            return true;
        });
    GFxValue modify;
    modify.GetOrCreateMember("trailID").SetNumber(77.9);
    modify.GetOrCreateMember("emoteString").SetString("Zo\xc3\xab");
    modify.GetOrCreateMember("CardLife").SetNumber(1.5);
    modify.GetOrCreateMember("TexWidth").SetNumber(0.25);
    modify.GetOrCreateMember("CM_G").SetNumber(0.5);
    modify.GetOrCreateMember("CE_A").SetString("not a number");
    HUD().DispatchToListeners("ModifyTrails", modify);
    HUD().DispatchToListeners("GetTemplateValues", modify);
    ASSERT_EQ(2u, trails.size());
    EXPECT_FALSE(trails[0].templateRequest);
    EXPECT_EQ(77, trails[0].trailID);
    EXPECT_EQ(u"Zo\u00eb", trails[0].emote);
    EXPECT_FLOAT_EQ(1.5f, trails[0].cardLife);
    EXPECT_FLOAT_EQ(0.25f, trails[0].texWidth);
    EXPECT_FLOAT_EQ(0.5f, trails[0].middleColor.g);
    EXPECT_FLOAT_EQ(0.0f, trails[0].endColor.a);
    EXPECT_TRUE(trails[1].templateRequest);
    EXPECT_EQ(77, trails[1].trailID);
    EXPECT_FLOAT_EQ(0.0f, trails[1].cardLife);
    // Values beyond the float range are held at its ends.
    modify.GetOrCreateMember("CardLife").SetNumber(1e300);
    modify.GetOrCreateMember("TexWidth").SetNumber(-1e300);
    HUD().DispatchToListeners("ModifyTrails", modify);
    ASSERT_EQ(3u, trails.size());
    EXPECT_EQ(std::numeric_limits<float>::max(), trails[2].cardLife);
    EXPECT_EQ(std::numeric_limits<float>::lowest(), trails[2].texWidth);

    std::vector<std::string> mixes;
    sound.Answer<CKVAudioSetMixerCategoryVolumeFactorMessage>(
        [&](CKVAudioSetMixerCategoryVolumeFactorMessage& mix)
        {
            mixes.push_back(mix.categoryName + " " + std::to_string(mix.volumeFactor));
            return true;
        });
    GFxValue mix;
    mix.GetOrCreateMember("category").SetString("Music");
    mix.GetOrCreateMember("level").SetNumber(0.5);
    HUD().DispatchToListeners("SetAudioMix", mix);
    EXPECT_EQ((std::vector<std::string>{"Music 0.500000"}), mixes);

    std::vector<std::string> images;
    ui.Answer<UIImageCreate>(
        [&](UIImageCreate& create)
        {
            images.push_back(create.command);
            return true;
        });
    GFxValue image;
    image.GetOrCreateMember("param").SetString("create|avatar|1");
    HUD().DispatchToListeners("UIImage_Create", image);
    EXPECT_EQ((std::vector<std::string>{"create|avatar|1"}), images);
    // The scripts answered into this case's own lists; none outlives it.
    render.scripted.erase(RenderUpdateTrailMsg::kID);
    sound.scripted.erase(CKVAudioSetMixerCategoryVolumeFactorMessage::kID);
    ui.scripted.erase(UIImageCreate::kID);
}

namespace
{
// Collects what the movie sends the program under one name.
struct MovieListener
{
    void Heard(const GFxValue& arguments) { heard.push_back(arguments); }
    std::vector<GFxValue> heard;
    KynLifetime life;
};
} // namespace

// The shipped HUD movie keeps out of the front end's screens and the world editor's view: in the "front_end"
// state nothing of it is visible, in the "quillmark" state only the chat window (the editor's notes and its
// slash commands), and back in the game what was shown shows again (the menu that was closed stays closed).
TEST_F(InGameHUDTest, TheShippedMovieHidesItselfInTheFrontEndAndAllButTheChatInTheEditor)
{
    std::ifstream file("../../../res/ui/ingame/hud.lua");
    ASSERT_TRUE(file.good());
    sources["ui/ingame/hud.gfx"] = std::string(std::istreambuf_iterator<char>(file), {});
    UIMsg14097 reload;
    supervisor->iSendMessage(&reload);
    ASSERT_NE(nullptr, HUD().GetMainMovie());
    const auto visibleNames = [this]
    {
        std::vector<std::string> names;
        for (const GFxDisplayElement& element : HUD().GetMainMovie()->GetMovie()->GetDisplayList())
            if (element.visible)
                names.push_back(element.name);
        return names;
    };
    const auto push = [this](const char* name, const char* state)
    {
        UISendMessage message(name);
        message.args.GetOrCreateMember("state").SetString(state);
        supervisor->iSendMessage(&message);
    };
    push("pushGameState", "gameplay");
    const std::vector<std::string> inGame = visibleNames();
    ASSERT_FALSE(inGame.empty());
    EXPECT_NE(std::find(inGame.begin(), inGame.end(), "chatPanel"), inGame.end());
    push("popGameState", "gameplay");
    push("pushGameState", "front_end");
    EXPECT_TRUE(visibleNames().empty());
    push("popGameState", "front_end");
    push("pushGameState", "gameplay");
    EXPECT_EQ(inGame, visibleNames());

    push("popGameState", "gameplay");
    push("pushGameState", "quillmark");
    std::vector<std::string> editing = visibleNames();
    for (const char* chat : {"chatPanel", "chatField", "channel"})
        EXPECT_NE(std::find(editing.begin(), editing.end(), chat), editing.end()) << chat;
    for (const char* play : {"bar", "zoneName", "coins", "minimap", "profileButton"})
        EXPECT_EQ(std::find(editing.begin(), editing.end(), play), editing.end()) << play;
    // What the game shows while the editor is on stays hidden until play.
    UISendMessage naming("TogglePetNaming");
    naming.args.GetOrCreateMember("bDisplay").SetBoolean(true);
    supervisor->iSendMessage(&naming);
    editing = visibleNames();
    EXPECT_EQ(std::find(editing.begin(), editing.end(), "petOK"), editing.end());
    push("popGameState", "quillmark");
    push("pushGameState", "gameplay");
    const std::vector<std::string> back = visibleNames();
    EXPECT_NE(std::find(back.begin(), back.end(), "petOK"), back.end());
    naming.args.GetOrCreateMember("bDisplay").SetBoolean(false);
    supervisor->iSendMessage(&naming);
    EXPECT_EQ(inGame, visibleNames());
}

// The shipped HUD movie: the key services answer whether they took the key; the chat field, focused by the
// program, takes the typed texts whole (Latin-1, Greek, CJK) and Backspace and sends its line on Enter, a
// click outside it gives the keys back; the speed-chat menu asks for its first column.
TEST_F(InGameHUDTest, TheShippedMovieAnswersItsKeysAndSendsTheTypedLine)
{
    std::u16string typing;
    input.Answer<InputMsg6007>(
        [&](InputMsg6007& read)
        {
            read.text = typing;
            return true;
        });
    const auto type = [&](const std::u16string& text)
    {
        typing = text;
        return HUD().HandleInput({kCharacterTyped, 0, 0}, false);
    };
    std::ifstream file("../../../res/ui/ingame/hud.lua");
    ASSERT_TRUE(file.good());
    sources["ui/ingame/hud.gfx"] = std::string(std::istreambuf_iterator<char>(file), {});
    UIMsg14097 reload;
    supervisor->iSendMessage(&reload);
    ASSERT_NE(nullptr, HUD().GetMainMovie());
    MovieListener lines, speedChat;
    HUD().AddMessageListener("ChatString_FlashToCPP", UIDelegate(&lines, &MovieListener::Heard, lines.life));
    HUD().AddMessageListener("ToggleSpeedChat_FlashToCPP",
                             UIDelegate(&speedChat, &MovieListener::Heard, speedChat.life));

    EXPECT_FALSE(HUD().HandleInput({kKeyPress, 1, 0}, false)) << "Escape with nothing open";
    UISendMessage focus("AssignFocusToChatBoxTextField");
    supervisor->iSendMessage(&focus);
    EXPECT_TRUE(HUD().HasKeyboardFocus());
    // A key's own character types nothing; the texts do, and Backspace takes a whole letter.
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 35, 0}, false));
    for (const std::u16string& text : {std::u16string(u"hi zo\u00EB"), std::u16string(u" \u03A9\u03BC"),
                                       std::u16string(u" \u6F22\u5B57x")})
    {
        EXPECT_TRUE(type(text));
    }
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 14, 0}, false)) << "Backspace";
    // Enter sends the line once the word check has found each of its words fine; until then it waits.
    const auto answer = [&](const char16_t* word, bool acceptable)
    {
        UISendMessage verdict("WordAcceptableResponse");
        verdict.args.GetOrCreateMember("wsWord").SetStringW(word);
        verdict.args.GetOrCreateMember("bAcceptable").SetBoolean(acceptable);
        supervisor->iSendMessage(&verdict);
    };
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 28, 0}, false)) << "Enter";
    EXPECT_TRUE(lines.heard.empty()) << "the line went out before its words were checked";
    for (const char16_t* word : {u"hi", u"zo\u00EB", u"\u03A9\u03BC", u"\u6F22\u5B57"})
    {
        EXPECT_TRUE(lines.heard.empty());
        answer(word, true);
    }
    ASSERT_EQ(1u, lines.heard.size());
    EXPECT_EQ(std::string("hi zo\xC3\xAB \xCE\xA9\xCE\xBC \xE6\xBC\xA2\xE5\xAD\x97"),
              lines.heard[0].FindMember("chatField")->GetString());
    EXPECT_FALSE(HUD().HasKeyboardFocus());
    // Focused again, a click in the world (off every element of the HUD) gives the keys back to the game.
    supervisor->iSendMessage(&focus);
    ASSERT_TRUE(HUD().HasKeyboardFocus());
    HUD().HandleInput({kButtonPress, 223, 1}, true);
    EXPECT_FALSE(HUD().HasKeyboardFocus());
    EXPECT_FALSE(type(u"w")) << "W after the click is the game's";
    // A line with a refused word stays in the field with the refused words named, and goes nowhere; Escape
    // cancels it, so that the next Enter opens an empty field and sends nothing.
    supervisor->iSendMessage(&focus);
    EXPECT_TRUE(type(u"hi zorb blah!"));
    answer(u"zorb", false);
    answer(u"blah", false);
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 28, 0}, false));
    EXPECT_EQ(1u, lines.heard.size()) << "a refused line was sent";
    EXPECT_TRUE(HUD().HasKeyboardFocus()) << "the refused line left the field";
    GFxValue refused;
    HUD().GetMainMovie()->GetMovie()->GetVariable(&refused, "_root.shown.moderation");
    EXPECT_EQ(std::string("Not allowed: zorb, blah"), refused.GetString());
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 1, 0}, false)) << "Escape takes the field's line";
    EXPECT_FALSE(HUD().HasKeyboardFocus());
    supervisor->iSendMessage(&focus);
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 28, 0}, false));
    EXPECT_EQ(1u, lines.heard.size()) << "the cancelled line was sent";
    EXPECT_FALSE(HUD().HasKeyboardFocus());
    // The slash key opens the field with a slash: its own text, which follows, is not typed again.
    UISendMessage slash("AssignFocusToChatBoxTextField");
    slash.args.GetOrCreateMember("stringVal").SetString("/");
    supervisor->iSendMessage(&slash);
    EXPECT_TRUE(type(u"/"));
    EXPECT_TRUE(type(u"/loc"));
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 28, 0}, false));
    ASSERT_EQ(2u, lines.heard.size());
    EXPECT_EQ(std::string("//loc"), lines.heard[1].FindMember("chatField")->GetString());

    UISendMessage toggle("ToggleSC");
    supervisor->iSendMessage(&toggle);
    ASSERT_EQ(1u, speedChat.heard.size());
    EXPECT_TRUE(speedChat.heard[0].FindMember("enabled")->GetBool());
    EXPECT_EQ(0.0, speedChat.heard[0].FindMember("id")->GetNumber());
    EXPECT_TRUE(HUD().HandleInput({kKeyPress, 1, 0}, false)) << "Escape closes the menu";
    EXPECT_EQ(2u, speedChat.heard.size());
}

// The word check is for what is said: a command line ("/teleport 0 0 0") asks about none of its words, as it
// is typed or sent, and shows no refusal, even of a word refused in a line said before.
TEST_F(InGameHUDTest, TheShippedMovieKeepsTheWordCheckOffCommandLines)
{
    std::u16string typing;
    input.Answer<InputMsg6007>(
        [&](InputMsg6007& read)
        {
            read.text = typing;
            return true;
        });
    const auto type = [&](const std::u16string& text)
    {
        typing = text;
        HUD().HandleInput({kCharacterTyped, 0, 0}, false);
    };
    std::ifstream file("../../../res/ui/ingame/hud.lua");
    ASSERT_TRUE(file.good());
    sources["ui/ingame/hud.gfx"] = std::string(std::istreambuf_iterator<char>(file), {});
    UIMsg14097 reload;
    supervisor->iSendMessage(&reload);
    ASSERT_NE(nullptr, HUD().GetMainMovie());
    struct WordChecks
    {
        void Ask(const GFxValue& arguments, GFxValue&)
        {
            asked.push_back(arguments.FindMember("wsWord")->GetString());
        }
        std::vector<std::string> asked;
        KynLifetime life;
    } checks;
    HUD().AddServiceHandler("RequestWordAcceptable", UIDelegate(&checks, &WordChecks::Ask, checks.life));
    MovieListener lines;
    HUD().AddMessageListener("ChatString_FlashToCPP", UIDelegate(&lines, &MovieListener::Heard, lines.life));
    const auto moderation = [&]
    {
        GFxValue shown;
        HUD().GetMainMovie()->GetMovie()->GetVariable(&shown, "_root.shown.moderation");
        return std::string(shown.GetString() != nullptr ? shown.GetString() : "");
    };
    UISendMessage focus("AssignFocusToChatBoxTextField");
    supervisor->iSendMessage(&focus);
    type(u"teleport me");
    HUD().HandleInput({kKeyPress, 28, 0}, false);
    EXPECT_EQ(checks.asked, (std::vector<std::string>{"teleport", "me"}));
    UISendMessage verdict("WordAcceptableResponse");
    verdict.args.GetOrCreateMember("wsWord").SetStringW(u"teleport");
    verdict.args.GetOrCreateMember("bAcceptable").SetBoolean(false);
    supervisor->iSendMessage(&verdict);
    EXPECT_EQ(moderation(), "Not allowed: teleport");
    HUD().HandleInput({kKeyPress, 1, 0}, false);

    checks.asked.clear();
    supervisor->iSendMessage(&focus);
    type(u"/teleport 0 0 0");
    EXPECT_EQ(moderation(), "");
    verdict.args.GetOrCreateMember("wsWord").SetStringW(u"0");
    supervisor->iSendMessage(&verdict);
    EXPECT_EQ(moderation(), "") << "a refusal shown for a command line";
    HUD().HandleInput({kKeyPress, 28, 0}, false);
    EXPECT_TRUE(checks.asked.empty()) << checks.asked.front();
    ASSERT_EQ(lines.heard.size(), 1u);
    EXPECT_EQ(std::string(lines.heard[0].FindMember("chatField")->GetString()), "/teleport 0 0 0");
}

// The shipped HUD movie over the HUD scene: what it shows of what the program hands it.
namespace
{
// Answers the inventory's and the mission book's services as the case sets them, and collects what the movie
// sends under a name.
struct ShippedHudServices
{
    void Items(const GFxValue& arguments, GFxValue& reply)
    {
        const int32_t bag = static_cast<int32_t>(arguments.FindMember("invType")->GetNumber());
        asked.push_back(bag);
        const auto found = bags.find(bag);
        if (found == bags.end())
        {
            reply.GetOrCreateMember("ready").SetBoolean(false);
            return;
        }
        reply.GetOrCreateMember("ready").SetBoolean(true);
        reply.GetOrCreateMember("size").SetNumber(bag == 2 ? 2000 : 20);
        GFxValue& items = reply.GetOrCreateMember("items");
        items.SetArray();
        for (const auto& [name, count] : found->second)
        {
            GFxValue& item = items.GetOrCreateElement(items.GetSize());
            item.GetOrCreateMember("name").SetStringW(name.c_str());
            item.GetOrCreateMember("stackSize").SetNumber(count);
        }
    }
    void Missions(const GFxValue& arguments, GFxValue& reply)
    {
        const std::string tab = std::string(arguments.FindMember("type")->GetString()) + "/" +
                                arguments.FindMember("subtype")->GetString();
        GFxValue& list = reply.GetOrCreateMember("missions");
        list.SetArray();
        if (tab == "Tutorial/Combat")
        {
            for (const GFxValue& mission : missions)
                list.GetOrCreateElement(list.GetSize()) = mission;
        }
    }

    std::map<int32_t, std::vector<std::pair<std::u16string, double>>> bags;
    std::vector<GFxValue> missions;
    std::vector<int32_t> asked;
    KynLifetime life;
};

class ShippedHudTest : public InGameHUDTest
{
protected:
    ShippedHudTest()
    {
        std::ifstream file("../../../res/ui/ingame/hud.lua");
        EXPECT_TRUE(file.good());
        sources["ui/ingame/hud.gfx"] = std::string(std::istreambuf_iterator<char>(file), {});
        UIMsg14097 reload;
        supervisor->iSendMessage(&reload);
        Push("pushGameState", "state", "gameplay");
    }

    GFxMovieView& Movie() { return *HUD().GetMainMovie()->GetMovie(); }
    // A point of the movie's 1280 x 720, in the window's pixels (the movie stretched over its viewport).
    std::pair<float, float> WindowPoint(float x, float y)
    {
        int32_t left = 0, top = 0, width = 0, height = 0;
        Movie().GetViewport(left, top, width, height);
        return {static_cast<float>(left) + x * static_cast<float>(width) / 1280.0f,
                static_cast<float>(top) + y * static_cast<float>(height) / 720.0f};
    }
    void Push(const char* name, const char* member = nullptr, const char* value = nullptr)
    {
        UISendMessage message(name);
        if (member != nullptr)
            message.args.GetOrCreateMember(member).SetString(value);
        supervisor->iSendMessage(&message);
    }
    std::vector<std::string> VisibleTexts()
    {
        std::vector<std::string> texts;
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
            if (element.visible && element.kind == GFxDisplayElement::Text && !element.text.empty())
                texts.push_back(WStringToUTF8(element.text));
        return texts;
    }
    const GFxDisplayElement* Element(const std::string& name)
    {
        static GFxDisplayElement found;
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
            if (element.name == name)
                return &(found = element);
        return nullptr;
    }
    // A list the movie shows, from its "shown" table.
    std::vector<std::string> Shown(const char* path)
    {
        GFxValue value;
        std::vector<std::string> lines;
        if (Movie().GetVariable(&value, path))
            for (unsigned int i = 0; i < value.GetSize(); ++i)
                lines.push_back(value.GetElement(i)->GetString());
        return lines;
    }
    double ShownNumber(const std::string& path)
    {
        GFxValue value;
        return Movie().GetVariable(&value, path.c_str()) && value.GetType() == GFxValue::VT_Number
                   ? value.GetNumber()
                   : std::numeric_limits<double>::quiet_NaN();
    }
    // A press at a point of the movie, as the pointer brings it.
    void PressAt(float x, float y)
    {
        int32_t left = 0, top = 0, width = 0, height = 0;
        Movie().GetViewport(left, top, width, height);
        GFxEvent press;
        press.type = GFxEvent::MouseDown;
        press.x = static_cast<float>(left) + x * static_cast<float>(width) / 1280.0f;
        press.y = static_cast<float>(top) + y * static_cast<float>(height) / 720.0f;
        Movie().HandleEvent(press);
    }
    void Column(int32_t parent, std::initializer_list<std::tuple<const char16_t*, int32_t, int32_t>> entries)
    {
        UISendMessage start("startMenuColumn_GametoUI");
        start.args.GetOrCreateMember("selID").SetInt(parent);
        supervisor->iSendMessage(&start);
        for (const auto& [title, menuID, type] : entries)
        {
            UISendMessage item("addMenuItem_GametoUI");
            item.args.GetOrCreateMember("title").SetStringW(title);
            item.args.GetOrCreateMember("menuID").SetInt(menuID);
            item.args.GetOrCreateMember("type").SetInt(type);
            supervisor->iSendMessage(&item);
        }
        UISendMessage end("endMenuColumn_GametoUI");
        end.args.GetOrCreateMember("selID").SetInt(parent);
        supervisor->iSendMessage(&end);
    }
    static std::string Describe(const GFxValue& value) { return DescribeUIValue(value); }

    ShippedHudServices services;
};
} // namespace

// Nothing the program names for itself shows: no movie label, no game state, no message the movie does not
// know (the loading screen's, a device reset's after a resize).
TEST_F(ShippedHudTest, TheShippedMovieShowsNoNamesOfTheProgramsOwn)
{
    UIPlayerAddedToWorld added;
    supervisor->iSendMessage(&added);
    for (const char* unknown : {"ToggleLoadingScreen", "OnGraphicsDeviceReset", "SendUserInfo_GametoUI"})
        Push(unknown);
    const std::vector<std::string> texts = VisibleTexts();
    ASSERT_FALSE(texts.empty());
    for (const std::string& text : texts)
        for (const char* internal :
             {"HUD", "gameplay", "ToggleLoadingScreen", "OnGraphicsDeviceReset", "SendUserInfo", "test"})
            EXPECT_EQ(text.find(internal), std::string::npos) << text;
}

// The minimap shows the zone's map picture under its chunk grid, and the player's dot where the player stands
// across the terrain (x to the right, z downwards), with the marks of its heading ahead of it.
TEST_F(ShippedHudTest, TheMinimapShowsTheMapAndThePlayersDotMovesAndTurns)
{
    UIPlayerAddedToWorld added;
    supervisor->iSendMessage(&added);
    const GFxDisplayElement* picture = Element("minimapPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->visible);
    EXPECT_EQ(picture->image, "img://textures/ui/maps/test.night.dds");
    // 4 x 2 chunks: three column lines and one row line.
    EXPECT_NE(Element("minimapColumn3"), nullptr);
    EXPECT_EQ(Element("minimapColumn4"), nullptr);
    EXPECT_NE(Element("minimapRow1"), nullptr);
    EXPECT_EQ(Element("minimapRow2"), nullptr);

    const std::string dot = "_root.shown.dots." + std::to_string(kPlayer);
    const std::string name = "dot" + std::to_string(kPlayer);
    // The terrain runs from x -10 to 30 and z 0 to 64; a quarter turn about the vertical faces +x.
    const struct
    {
        NiPoint3 place;
        float turn;
        double across, down;
        float markX, markY;
    } kSteps[] = {
        {NiPoint3(10.0f, 2.0f, 16.0f), 1.5707963f, 0.5, 0.25, 1.0f, 0.0f},
        {NiPoint3(20.0f, 2.0f, 48.0f), 0.0f, 0.75, 0.75, 0.0f, 1.0f},
        {NiPoint3(-10.0f, 2.0f, 64.0f), 3.1415927f, 0.0, 1.0, 0.0f, -1.0f},
    };
    for (const auto& step : kSteps)
    {
        SCOPED_TRACE(step.across);
        places[kPlayer] = step.place;
        Minimap(
            [&](UIMsg14123& u)
            {
                u.objectID = kPlayer, u.positionChanged = true, u.rotationChanged = true;
                u.rotationW = std::cos(step.turn / 2), u.rotationY = std::sin(step.turn / 2);
            });
        EXPECT_NEAR(ShownNumber(dot + ".across"), step.across, 1e-6);
        EXPECT_NEAR(ShownNumber(dot + ".down"), step.down, 1e-6);
        const GFxDisplayElement body = *Element(name);
        const GFxDisplayElement mark = *Element(name + "Heading3");
        EXPECT_TRUE(body.visible && mark.visible);
        EXPECT_NEAR(body.x + body.width / 2, 1064 + 200 * step.across, 0.01);
        EXPECT_NEAR(body.y + body.height / 2, 32 + 200 * step.down, 0.01);
        // The farthest mark lies ahead of the dot the way the player faces.
        const float aheadX = mark.x + 1.5f - (body.x + body.width / 2);
        const float aheadY = mark.y + 1.5f - (body.y + body.height / 2);
        EXPECT_NEAR(aheadX, 15.5f * step.markX, 0.01f);
        EXPECT_NEAR(aheadY, 15.5f * step.markY, 0.01f);
    }
    // Another object's dot has no heading marks, and goes when its object leaves the map.
    places[5] = NiPoint3(30.0f, 0.0f, 0.0f);
    Minimap([](UIMsg14123& u) { u.objectID = 5, u.positionChanged = true, u.rotationChanged = true; });
    ASSERT_NE(Element("dot5"), nullptr);
    EXPECT_EQ(Element("dot5Heading1"), nullptr);
    Minimap([](UIMsg14123& u) { u.objectID = 5, u.remove = true; });
    EXPECT_EQ(Element("dot5"), nullptr);
}

// The backpack lists the items and bricks the inventory hands it; a bag not sent yet is asked for again while
// the backpack is open. The passport lists the player's name and the missions of each tab with their state.
TEST_F(ShippedHudTest, TheBackpackAndThePassportListWhatThePlayerHas)
{
    HUD().AddServiceHandler("GetInventoryItems",
                            UIDelegate(&services, &ShippedHudServices::Items, services.life));
    HUD().AddServiceHandler("GetMissionsForPassport",
                            UIDelegate(&services, &ShippedHudServices::Missions, services.life));
    services.bags[2] = {{u"Red Brick", 12}, {u"Blue Brick", 5}};
    Push("ToggleBackpack");
    EXPECT_EQ(Shown("_root.shown.backpack"),
              (std::vector<std::string>{"Items: on its way", "Bricks (2 of 2000)", "   Red Brick  x12",
                                        "   Blue Brick  x5"}));
    // The size the inventory announces once the player is in the world shows while the items are on their
    // way.
    Push("SetBackpackSize", "size", "24");
    EXPECT_EQ(Shown("_root.shown.backpack").front(), "Items (24 slots): on its way");
    EXPECT_TRUE(Element("backpackText")->visible);
    services.bags[0] = {};
    services.asked.clear();
    clock.AdvanceSeconds(0.5);
    supervisor->Run(0.0f, 0.5f);
    EXPECT_TRUE(services.asked.empty()) << "asked again within the second";
    clock.AdvanceSeconds(0.6);
    supervisor->Run(0.0f, 0.6f);
    EXPECT_EQ(services.asked, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Shown("_root.shown.backpack"),
              (std::vector<std::string>{"Items (0 of 20)", "   nothing yet", "Bricks (2 of 2000)",
                                        "   Red Brick  x12", "   Blue Brick  x5"}));
    // A bag's change while open shows at once; closed, the backpack asks nothing.
    services.bags[2] = {{u"Red Brick", 11}};
    Push("UpdateBrikBagItems");
    EXPECT_EQ(Shown("_root.shown.backpack").back(), "   Red Brick  x11");
    Push("ToggleBackpack");
    EXPECT_FALSE(Element("backpackText")->visible);
    services.asked.clear();
    Push("UpdateBrikBagItems");
    EXPECT_TRUE(services.asked.empty());

    Push("TogglePassport");
    EXPECT_EQ(Shown("_root.shown.passport"), (std::vector<std::string>{"Hero", "No missions yet"}));
    Push("TogglePassport");
    const auto mission = [](const char16_t* title, bool completed, bool locked, double done, double needed)
    {
        GFxValue entry;
        entry.GetOrCreateMember("id").SetNumber(1);
        entry.GetOrCreateMember("title").SetStringW(title);
        entry.GetOrCreateMember("isCompleted").SetBoolean(completed);
        entry.GetOrCreateMember("isLocked").SetBoolean(locked);
        if (needed > 0)
        {
            entry.GetOrCreateMember("totalTasksDone").SetNumber(done);
            entry.GetOrCreateMember("totalTasksRequired").SetNumber(needed);
        }
        return entry;
    };
    services.missions = {mission(u"Smash the Dummy", true, false, 0, 0),
                         mission(u"Build a Tower", false, false, 1, 3), mission(u"", false, true, 0, 0)};
    Push("TogglePassport");
    EXPECT_EQ(Shown("_root.shown.passport"),
              (std::vector<std::string>{"Hero", "Tutorial, Combat", "   Smash the Dummy  (done)",
                                        "   Build a Tower  (1 of 3 done)", "   Mission 1  (locked)"}));
    EXPECT_TRUE(Element("passportText")->visible);
}

// The speed chat's entries open their columns and send their lines, by a press on the entry or by its number
// key: a submenu asks for its own column, a phrase is played and the menu closes.
TEST_F(ShippedHudTest, SpeedChatOpensItsSubmenusAndSendsItsLinesByPressAndByKey)
{
    MovieListener toggles, played;
    HUD().AddMessageListener("ToggleSpeedChat_FlashToCPP",
                             UIDelegate(&toggles, &MovieListener::Heard, toggles.life));
    HUD().AddMessageListener("SC_play", UIDelegate(&played, &MovieListener::Heard, played.life));
    Push("ToggleSC");
    ASSERT_EQ(toggles.heard.size(), 1u);
    EXPECT_EQ(Describe(toggles.heard[0]), "{enabled=true,id=0}");
    Column(0, {{u"Greetings", 1, 0}, {u"Emotes", 2, 0}});
    EXPECT_EQ(Shown("_root.shown.menu"), (std::vector<std::string>{"Greetings", "Emotes"}));
    // The first row lies 28 to 48 pixels below the menu's top (220) and across its width from 12.
    PressAt(100.0f, 256.0f);
    ASSERT_EQ(toggles.heard.size(), 2u);
    EXPECT_EQ(Describe(toggles.heard[1]), "{enabled=true,id=1}");
    Column(1, {{u"Hello!", 10, 1}, {u"Thanks!", 12, 1}});
    EXPECT_EQ(Shown("_root.shown.menu"), (std::vector<std::string>{"Hello!", "Thanks!"}));
    UISendMessage key("SCHotKeyPressed");
    key.args.GetOrCreateMember("keyVal").SetInt(1);
    supervisor->iSendMessage(&key);
    ASSERT_EQ(played.heard.size(), 1u);
    EXPECT_EQ(Describe(played.heard[0]), "{emoteID=12}");
    ASSERT_EQ(toggles.heard.size(), 3u);
    EXPECT_EQ(Describe(toggles.heard[2]), "{enabled=false,id=0}");
    EXPECT_TRUE(Shown("_root.shown.menu").empty());
}

// The chat window lists each line with its channel's tag: the program's own lines (notices, command answers,
// the world editor's, on channel 0) untagged and never as errors, a chat line with who said it.
TEST_F(ShippedHudTest, ChatLinesShowWithTheirChannelAndSpeaker)
{
    const struct
    {
        const char* message;
        double channel;
        const char16_t* sender;
        const char16_t* text;
        const char* shown;
    } kCases[] = {
        {"SendChat", 0, nullptr, u"==== KVAudio is set up! ====", "==== KVAudio is set up! ===="},
        {"SendChat", 0, nullptr, u"Object Mode ACTIVE", "Object Mode ACTIVE"},
        {"SendChatString_GametoUI", 0, nullptr, u"Quillmark active", "Quillmark active"},
        {"SendChat", 1, nullptr, u"/loc", "/loc"},
        {"SendChat", 12, nullptr, u"The server restarts soon.", "[System] The server restarts soon."},
        {"SendChatString_GametoUI", 4, u"Alpha", u"hello world", "Alpha says: hello world"},
        {"SendChatString_GametoUI", 8, u"Echo", u"over here", "[Team] Echo: over here"},
        {"SendChatString_GametoUI", 7, u"Bob", u"psst", "[whispers] Bob: psst"},
    };
    for (const auto& c : kCases)
    {
        UISendMessage line(c.message);
        line.args.GetOrCreateMember("chatChannel").SetNumber(c.channel);
        line.args.GetOrCreateMember("chatVal").SetStringW(c.text);
        if (c.sender != nullptr)
            line.args.GetOrCreateMember("wsSenderName").SetStringW(c.sender);
        supervisor->iSendMessage(&line);
        GFxValue shown;
        ASSERT_TRUE(Movie().GetVariable(&shown, "_root.shown.line"));
        EXPECT_EQ(std::string(c.shown), shown.GetString()) << c.shown;
    }
    // "/clearchat": the window's lines go.
    Push("ClearChatbox");
    GFxValue shown;
    ASSERT_TRUE(Movie().GetVariable(&shown, "_root.shown.line"));
    EXPECT_EQ(std::string(), shown.GetString());
    for (const std::string& text : VisibleTexts())
        EXPECT_EQ(text.find("over here"), std::string::npos) << text;
}

// The bar counts the player's coins as the game tells them: the count on entering the world, then each change
// (a purchase at the vendor takes two of 38).
TEST_F(ShippedHudTest, TheBarCountsThePlayersCoins)
{
    ASSERT_NE(nullptr, Element("coins"));
    EXPECT_EQ("", WStringToUTF8(Element("coins")->text));
    for (const auto& [currency, delta, shown] :
         {std::tuple{"38", "0", "Coins 38"}, std::tuple{"36", "-2", "Coins 36"}})
    {
        UISendMessage update("SetCurrency");
        update.args.GetOrCreateMember("currency").SetString(currency);
        update.args.GetOrCreateMember("currencyDelta").SetString(delta);
        update.args.GetOrCreateMember("source").SetString("none");
        supervisor->iSendMessage(&update);
        EXPECT_EQ(shown, WStringToUTF8(Element("coins")->text));
        EXPECT_TRUE(Element("coins")->visible);
    }
}

// The chat window takes the pointer, so the scene keeps the wheel and the clicks over it from the world, and
// its wheel scrolls the history: up goes back to older lines, down to the newest, no further either way; the
// wheel elsewhere leaves the window alone.
TEST_F(ShippedHudTest, TheWheelOverTheChatWindowScrollsItsHistory)
{
    for (int i = 1; i <= 15; ++i)
    {
        UISendMessage line("SendChat");
        line.args.GetOrCreateMember("chatChannel").SetNumber(0);
        line.args.GetOrCreateMember("chatVal").SetStringW(UTF8ToWString("line " + std::to_string(i)).c_str());
        supervisor->iSendMessage(&line);
    }
    const auto windowX = [this](float x) { return WindowPoint(x, 0.0f).first; };
    const auto windowY = [this](float y) { return WindowPoint(0.0f, y).second; };
    EXPECT_TRUE(Movie().HitTest(windowX(200), windowY(500), GFxMovieView::HitTest_ShapesNoInvisible));

    const struct
    {
        float x, y;
        float steps;
        const char* lastRow;
    } kCases[] = {
        {200, 500, 0.5f, "line 15"},                           // half a notch of a fine wheel: not yet a line
        {200, 500, 0.5f, "line 14"},                           // the second half makes one
        {200, 500, -1, "line 15"},   {200, 500, 2, "line 13"}, // up over the window: two lines back
        {700, 300, 3, "line 13"},                              // over the world: the window stays
        {200, 600, 50, "line 9"},   // no further back than the oldest line in the first row
        {200, 600, -3, "line 12"},  // down again
        {200, 600, -50, "line 15"}, // and no further than the newest
    };
    for (const auto& c : kCases)
    {
        GFxEvent wheel;
        wheel.type = GFxEvent::MouseWheel;
        wheel.x = windowX(c.x);
        wheel.y = windowY(c.y);
        wheel.scrollAmount = c.steps;
        Movie().HandleEvent(wheel);
        EXPECT_EQ(c.lastRow, WStringToUTF8(Element("chatLine9")->text))
            << c.steps << " at " << c.x << "," << c.y;
    }
    // Scrolled back, a new line keeps the rows the player reads.
    Movie().HandleEvent(
        [&]
        {
            GFxEvent wheel;
            wheel.type = GFxEvent::MouseWheel;
            wheel.x = windowX(200);
            wheel.y = windowY(500);
            wheel.scrollAmount = 1.0f;
            return wheel;
        }());
    UISendMessage line("SendChat");
    line.args.GetOrCreateMember("chatChannel").SetNumber(0);
    line.args.GetOrCreateMember("chatVal").SetStringW(u"line 16");
    supervisor->iSendMessage(&line);
    EXPECT_EQ("line 14", WStringToUTF8(Element("chatLine9")->text));
}

// Once the pet is named and the naming box closes, the keys go back to the game: the chat field neither shows
// its caret nor takes the letters typed (W walks again).
TEST_F(ShippedHudTest, ClosingThePetNamingGivesTheKeysBackToTheGame)
{
    for (const bool shown : {true, false})
    {
        UISendMessage naming("TogglePetNaming");
        naming.args.GetOrCreateMember("bDisplay").SetBoolean(shown);
        supervisor->iSendMessage(&naming);
        EXPECT_EQ(shown, Element("caret")->visible) << shown;
    }
    GFxEvent typed;
    typed.type = GFxEvent::TextInput;
    typed.text = "w";
    Movie().HandleEvent(typed);
    EXPECT_EQ("", WStringToUTF8(Element("chatFieldText")->text));
}

// The scene's hit test of the HUD counts hidden elements that take hits, and a click the HUD takes is no
// click on the world: in play, nothing hidden takes hits, before the pet naming, while it shows (its OK
// button does) and after it.
TEST_F(ShippedHudTest, NothingHiddenTakesTheClicksOnTheWorld)
{
    const auto hiddenHits = [this]
    {
        std::vector<std::string> names;
        for (const GFxDisplayElement& element : Movie().GetDisplayList())
            if (element.hit && !element.visible)
                names.push_back(element.name);
        return names;
    };
    // The middle of the OK button, in the window's pixels.
    const GFxDisplayElement* ok = Element("petOK");
    ASSERT_NE(ok, nullptr);
    const auto [x, y] = WindowPoint(ok->x + ok->width / 2.0f, ok->y + ok->height / 2.0f);
    EXPECT_EQ(hiddenHits(), std::vector<std::string>{});
    EXPECT_FALSE(Movie().HitTest(x, y, GFxMovieView::HitTest_Shapes));
    for (const bool shown : {true, false})
    {
        UISendMessage naming("TogglePetNaming");
        naming.args.GetOrCreateMember("bDisplay").SetBoolean(shown);
        supervisor->iSendMessage(&naming);
        EXPECT_EQ(hiddenHits(), std::vector<std::string>{}) << shown;
        EXPECT_EQ(shown, Movie().HitTest(x, y, GFxMovieView::HitTest_Shapes)) << shown;
    }
}

// Without the window's focus the chat field takes no keys: its caret goes, and comes back with the focus.
TEST_F(ShippedHudTest, TheChatFieldsCaretFollowsTheWindowsFocus)
{
    UISendMessage open("AssignFocusToChatBoxTextField");
    supervisor->iSendMessage(&open);
    ASSERT_TRUE(Element("caret")->visible);
    for (const bool focus : {false, true})
    {
        UISendMessage update("UpdateGameFocus");
        update.args.GetOrCreateMember("bHasFocus").SetBoolean(focus);
        supervisor->iSendMessage(&update);
        EXPECT_EQ(focus, Element("caret")->visible) << focus;
    }
}

// A movement key's hint says what the default settings bind the key to: a key bound to walking left walks
// left, one bound to turning turns; every action the key is bound to says the same; a key bound to no
// movement has no hint.
TEST_F(ShippedHudTest, MovementHintsSayWhatTheDefaultBindingsDo)
{
    const std::map<std::string, std::string> kSays = {
        {"FORWARD_DIR", "walks forward"}, {"BACKWARD_DIR", "walks back"}, {"MOVE_TOWARDS", "walks back"},
        {"MOVE_LEFT", "walks left"},      {"STRAFE_LEFT", "walks left"},  {"MOVE_RIGHT", "walks right"},
        {"STRAFE_RIGHT", "walks right"},  {"ROTATE_LEFT", "turns"},       {"ROTATE_RIGHT", "turns"}};
    std::ifstream defaults(KYN_SOURCE_DIR "/kyn.cfg.default");
    ASSERT_TRUE(defaults.good());
    std::map<std::string, std::set<std::string>> saidOfKey;
    for (std::string line; std::getline(defaults, line);)
    {
        const size_t equals = line.find("=0:");
        const auto says = equals == std::string::npos ? kSays.end() : kSays.find(line.substr(0, equals));
        if (says == kSays.end())
            continue;
        std::istringstream keys(line.substr(equals + 3));
        for (std::string key; std::getline(keys, key, '|');)
        {
            // "VK_A" is the HUD's "A", "VK_LEFT" its "Left".
            std::string name = key.substr(3);
            std::transform(name.begin() + 1, name.end(), name.begin() + 1,
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            saidOfKey[name].insert(says->second);
        }
    }
    ASSERT_EQ(saidOfKey.size(), 8u) << "W, S, A, D and the four arrows";
    for (const auto& [key, said] : saidOfKey)
    {
        SCOPED_TRACE(key);
        ASSERT_EQ(said.size(), 1u) << "the key's actions disagree";
        Push("ControlInputPressed", "key", key.c_str());
        ASSERT_NE(Element("hint"), nullptr);
        EXPECT_EQ(WStringToUTF8(Element("hint")->text), key + " " + *said.begin());
    }
    // Q and E, which the HUD reports too, walk nowhere by the defaults (E uses what is offered): a press
    // shows no hint of a step.
    for (const std::string key : {"Q", "E"})
    {
        SCOPED_TRACE(key);
        ASSERT_EQ(saidOfKey.count(key), 0u);
        Push("ControlInputPressed", "key", key.c_str());
        EXPECT_EQ(WStringToUTF8(Element("hint")->text), "");
    }
}
