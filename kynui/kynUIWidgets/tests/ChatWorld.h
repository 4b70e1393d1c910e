#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kynUIWidgets/CSpeedChatSystem.h"
#include "kynUIWidgets/KynChatBox.h"

#include "client/KYNMainStateMachine.h"
#include "client/KYNTranslator.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetEmoteLockState.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/ParseChatMessage.h"
#include "gamemessages/PlayEmote.h"
#include "gamemessages/SetName.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kyngame/components/character/SlashCommandDoor.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PhysicsGetWorldMsg.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A zone's world whose area query answers the objects placed in it whose bounds (a cube of their radius about
// their place) touch the query's box; the view-cone test that decides the tac arc is the world's own.
class ChatGameWorld : public PeGameWorld
{
public:
    int32_t GetObjectsInArea(const NiPoint3& center, float radius, std::set<KYNOBJID>& objects, int32_t,
                             uint32_t) override
    {
        for (const auto& [id, at] : places)
        {
            const NiPoint3 offset = at - center;
            const auto bounds = radii.find(id);
            const float reach = radius + (bounds != radii.end() ? bounds->second : 0.0f);
            if (std::fabs(offset.x) <= reach && std::fabs(offset.y) <= reach && std::fabs(offset.z) <= reach)
            {
                objects.insert(id);
            }
        }
        return static_cast<int32_t>(objects.size());
    }
    std::map<KYNOBJID, NiPoint3> places;
    std::map<KYNOBJID, float> radii;
};

// The local player (object 1, "Hero", in client state 0) in a world of the speed-chat fixture rows, with its
// chat box on request: interface 5 is the game-object interface itself, whose tac-arc query runs as in a zone
// against a world that holds the objects entered (the query's own arc and range tests); the network's packets
// (10) are kept as their bytes and the UI's messages and registrations (14) in the kit's recording registry,
// and the slash commands' entry records its lines. The player answers its emote locks (only the emotes in
// unlocked are open), its death and where it stands and faces; other objects answer their place, faction and
// name.
class ChatWorld : public GameObjWorldTest
{
public:
    static constexpr KYNOBJID kPlayer = 1;

    // The game data of the speed-chat fixture and its texts, or other files (the sample zone's own data and
    // the shipped locale).
    explicit ChatWorld(const char* gameData = KYN_WIDGETS_TEST_DIR "/fixtures/speedchat.xml",
                       const char* locale = KYN_WIDGETS_TEST_DIR "/fixtures/speedchat_locale.xml")
        : registry(ui)
    {
        EXPECT_TRUE(GetKYNTranslator().LoadLocaleFile(UTF8ToWString(locale).c_str(), u"en_US")) << locale;
        settings.SetBool(u"USEDB", false);
        settings.SetWString(u"DBFILE", UTF8ToWString(gameData));
        settings.SetBool(u"LOADQVPDB", false);
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [](int) { ADD_FAILURE() << "the speed-chat rows did not load"; };
        GetKYNDataCacheService().CreateDataCache(environment);
        GetKYNTranslator().SetLocalizeDbStrings(false);
        auto machine = std::make_unique<KYNMainStateMachine>();
        machine->PushState(0);
        GetKYNMainStateMachine() = std::move(machine);
        SlashCommandDoor::Install([this](const SlashChatLine& line) { slashLines.push_back(line); });
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& send)
            {
                packets.emplace_back(send.packet, send.packet + send.length);
                return true;
            });
        // Emotes are played by the server: PlayEmote goes there rather than to the player's components.
        network.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == NetworkSendGameMessageMsg::kID)
            {
                const auto& send = static_cast<NetworkSendGameMessageMsg&>(message);
                if (send.message != nullptr && send.message->messageID == PlayEmote::kID)
                {
                    emotesPlayed.push_back(static_cast<PlayEmote*>(send.message)->emoteID);
                }
            }
        };
        physics.Answer<PhysicsGetWorldMsg>(
            [this](PhysicsGetWorldMsg& ask)
            {
                ask.world = &world;
                return true;
            });
        SetControlledObject(kPlayer);
        iface.answers[KYNMsg5004::kID] = [this](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = localPlayer;
            return true;
        };
        speedChat = std::make_unique<CSpeedChatSystem>(&table);
    }
    ~ChatWorld() override
    {
        DeleteAllObjects();
        SlashCommandDoor::Install(nullptr);
        GetKYNMainStateMachine().reset();
        GetKYNTranslator().SetLocalizeDbStrings(true);
    }

    // The player in the world; with a chat box, started as the object loader starts the local player's.
    KYNGameObject* EnterPlayer(bool withChatBox = true)
    {
        auto object = Make(kPlayer);
        object->SetIsLocalPlayer(true);
        SetName named;
        named.name = u"Hero";
        object->iSendMessage(named);
        TestComponent& probe = AddComponent(*object, "player");
        static const GetEmoteLockState lock;
        static const IsDead dead;
        static const GetPosition position;
        static const GetRotation rotation;
        static const DisplayChatBubble bubble;
        static const ParseChatMessage parse;
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &lock, &dead, &position, &rotation, &bubble, &parse})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerPlayer(message); };
        KYNGameObject* player = Enter(std::move(object));
        localPlayer = kPlayer;
        if (withChatBox)
        {
            auto owned = std::make_unique<KynChatBox>(&table, speedChat.get());
            chatBox = owned.get();
            player->AddComponent(std::move(owned));
            player->StartComponent(chatBox);
        }
        return player;
    }

    // Another object at a place, with a faction (0: none), a name and the radius of its bounds.
    void EnterOther(KYNOBJID id, const NiPoint3& at, int32_t faction, const std::u16string& name,
                    float radius = 0.5f)
    {
        auto object = Make(id);
        SetName named;
        named.name = name;
        object->iSendMessage(named);
        TestComponent& probe = AddComponent(*object, "other");
        static const GetPosition position;
        static const GetFaction factionQuery;
        static const GetBoundingInfo bounds;
        probe.Listen(position);
        probe.Listen(factionQuery);
        probe.Listen(bounds);
        probe.onHandle = [at, faction, radius](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetPosition::kID:
                static_cast<GetPosition&>(message).pos = at;
                break;
            case GetBoundingInfo::kID:
                static_cast<GetBoundingInfo&>(message).radius = radius;
                static_cast<GetBoundingInfo&>(message).height = 2.0f;
                break;
            default:
                static_cast<GetFaction&>(message).faction = faction;
                break;
            }
            return true;
        };
        world.places[id] = at;
        world.radii[id] = radius;
        Enter(std::move(object));
    }

    // A movie message, or a service with its reply, to the chat box as the HUD movie sends it.
    bool Call(const std::string& name, const GFxValue& arguments) { return registry.Call(name, arguments); }
    GFxValue Service(const std::string& name, const GFxValue& arguments)
    {
        GFxValue reply;
        registry.CallService(name, arguments, reply);
        return reply;
    }
    // The UI lines of the messages the chat box posted, in their order.
    std::vector<std::string> PostedLines() const
    {
        std::vector<std::string> lines;
        for (const RecordingInterface::Post& post : ui.posts)
        {
            if (post.message->msgID == UISendMessage::kID)
            {
                const auto& send = static_cast<const UISendMessage&>(*post.message);
                lines.push_back(std::string(send.name.GetString()) + DescribeUIValue(send.args));
            }
        }
        return lines;
    }
    RecordingUIRegistry registry;
    std::unique_ptr<CSpeedChatSystem> speedChat;
    KynChatBox* chatBox = nullptr;
    // What the game-object interface answers as the local player's id: none until the player entered.
    KYNOBJID localPlayer = 0;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<SlashChatLine> slashLines;
    std::set<int32_t> unlocked;
    std::vector<int32_t> lockQueries;
    bool dead = false;
    NiPoint3 playerPosition{0.0f, 0.0f, 0.0f};
    // The player's rotation w, x, y, z: facing +z.
    float playerRotation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    ChatGameWorld world;
    // The objects the world's area query finds, by id.
    std::map<KYNOBJID, NiPoint3>& places = world.places;
    std::vector<std::u16string> bubbles;
    std::vector<int32_t> emotesPlayed;
    // The lines that reached the player as ParseChatMessage, with their client states.
    std::vector<std::pair<std::u16string, int32_t>> parsed;

private:
    bool AnswerPlayer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetEmoteLockState::kID:
        {
            auto& lock = static_cast<GetEmoteLockState&>(message);
            lockQueries.push_back(lock.emoteID);
            lock.bLocked = unlocked.count(lock.emoteID) == 0;
            return true;
        }
        case IsDead::kID:
            static_cast<IsDead&>(message).bDead = dead;
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = playerPosition;
            return true;
        case GetRotation::kID:
        {
            auto& rotation = static_cast<GetRotation&>(message);
            rotation.w = playerRotation[0];
            rotation.x = playerRotation[1];
            rotation.y = playerRotation[2];
            rotation.z = playerRotation[3];
            return true;
        }
        case DisplayChatBubble::kID:
            bubbles.push_back(static_cast<DisplayChatBubble&>(message).wsText);
            return true;
        case ParseChatMessage::kID:
        {
            const auto& parse = static_cast<ParseChatMessage&>(message);
            parsed.emplace_back(parse.wsString, parse.iClientState);
            return true;
        }
        default:
            return false;
        }
    }
};
