/*
 * Builds the world for tests of mission givers: one local player, one captain with a real
 * KYNMissionOfferComponent, and probes that answer in place of everything else the giver talks to.
 * A test first sets the answer fields (states, chats, judgePasses, offscreen and so on), then
 * sends messages with Offer or ToGiver. The giver's own messages reach AnswerPlayer or
 * AnswerGiver, which read those fields at that moment and append a line to the shared trace.
 * TakeTrace hands the lines over in the order they were heard. The constructor and destructor also
 * change process-wide state, so their order matters.
 */
#pragma once

#include "PhysicsTestWorld.h"

#include "client/KYNTranslator.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/components/activities/KYNMissionOfferComponent.h"
#include "kynphysics/PeGameWorld.h"
#include "kynutil/KynStringConvert.h"
#include "platform/physics/hkBaseSystem.h"

#include "gamemessages/CheckAllPreconditions.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetMissionAnimation.h"
#include "gamemessages/GetMissionAudio.h"
#include "gamemessages/GetMissionChat.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/NotifyClientFailedPrecondition.h"
#include "gamemessages/OfferMission.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetPhysicsTextAndStateForDebug.h"
#include "gamemessages/SetProximityRadius.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/StopFXEffect.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One default-built instance of each message the probes can hear; Listen takes a message object,
// so these serve as its arguments and are never sent. They are inline so that several test sources
// can include this header and still share one definition of each.
inline const GetMissionState kGiverGetMissionState;
inline const GetMissionChat kGiverGetMissionChat;
inline const GetMissionAnimation kGiverGetMissionAnimation;
inline const GetMissionAudio kGiverGetMissionAudio;
inline const GetPlayerInteraction kGiverGetPlayerInteraction;
inline const PlayCinematic kGiverPlayCinematic;
inline const EndCinematic kGiverEndCinematic;
inline const CheckAllPreconditions kGiverCheckAll;
inline const NotifyClientFailedPrecondition kGiverNotify;
inline const SetRegistrationForUIUpdate kGiverRegistration;
inline const PlayFXEffect kGiverPlayFX;
inline const StopFXEffect kGiverStopFX;
inline const SetIconAboveHead kGiverIcon;
inline const RequestPickTypeUpdate kGiverPickUpdate;
inline const SetProximityRadius kGiverRadius;
inline const SetPhysicsTextAndStateForDebug kGiverDebugText;
inline const DisplayChatBubble kGiverBubble;
inline const PlayAnimation kGiverAnimation;
inline const SetTransparency kGiverTransparency;
inline const PlayKVAudioEmitter kGiverAudio;
inline const GetOffscreen kGiverOffscreen;
inline const GetPosition kGiverPosition;
inline const GetRotation kGiverRotation;
inline const IsEnemy kGiverIsEnemy;
inline const GetVisible kGiverGetVisible;
inline const GetFaction kGiverGetFaction;
inline const HasComponentType kGiverHasComponent;
inline const SetVisible kGiverSetVisible;

// The local player (object 1) and the captain (object 2, template 500) of the kit's mission data, the captain
// with its mission giver, on a stand-in physics world that the process's table answers, as the phantoms ask
// it. Probes stand in for the player's mission book and cinematics and for the captain's other components;
// every message they hear goes into one trace, "player:" or "giver:" and the message with its telling fields.
class GiverWorld : public PhysicsTestWorld
{
public:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kCaptain = 2;
    static constexpr ZIM kCaptainTemplate = 500;
    static constexpr ZIM kMailboxTemplate = 501;

    // The steps depend on each other: mission data is loaded before the cache is cleared, the
    // physics system starts before a world is made in it, and the player comes last because adding
    // it already sends a message through iface.
    GiverWorld() : translator(&table)
    {
        translator.SetLocalizeDbStrings(false);
        translator.LoadLocaleFile(KYN_GIVER_LOCALE, u"en_US");
        LoadGameData("missions.xml");
        // Offers cached by an earlier test in the same process would otherwise be returned by
        // GetMissions in AddGiver instead of those of the data just loaded.
        MissionOfferDataCache::Get().ClearCache();
        hkBaseSystem::init([](uint32_t, const char*) {});
        physicsWorld = std::make_unique<PeGameWorld>();
        physicsWorld->init(0.0f, 10000.0f);
        // A plain pointer: physicsWorld keeps the ownership, and the base's physics interface
        // answers from this world.
        physicsAnswers.world = physicsWorld.get();
        // The table belongs to the process and not to the test, so it is emptied before this
        // fixture's interfaces go in. They are members of this object, which is why the destructor
        // empties the table again.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        GetKYNInterfaceTable().RegisterInterface(&iface);
        AddPlayer();
    }
    ~GiverWorld() override
    {
        // Takes down in reverse. Objects go first, while the interface table and the physics world
        // can still answer the components being destroyed; the world goes before the physics
        // system it was created in.
        DeleteAllObjects();
        GetKYNInterfaceTable().Reset();
        physicsWorld.reset();
        hkBaseSystem::quit();
        MissionOfferDataCache::Get().ClearCache();
    }

    // The giver of a template with its missions from the cache, at a place, entered into the world.
    KYNMissionOfferComponent& AddGiver(KYNOBJID id = kCaptain, ZIM templateID = kCaptainTemplate,
                                       const KynNameValue& config = KynNameValue())
    {
        // Assembles the object in a fixed order: probe, giver component, configuration, start,
        // entry into the world. The probe is listening before the giver starts, so what the giver
        // asks while starting already gets an answer.
        auto object = Make(id, 0, templateID, config);
        TestComponent& probe = AddComponent(*object, "giver");
        // The list holds pointers because an initializer_list cannot hold references. A message
        // left out of it never reaches AnswerGiver, even if that method has a case for it.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGiverRegistration, &kGiverPlayFX, &kGiverStopFX, &kGiverIcon, &kGiverPickUpdate,
                 &kGiverRadius, &kGiverDebugText, &kGiverBubble, &kGiverAnimation, &kGiverTransparency,
                 &kGiverAudio, &kGiverOffscreen, &kGiverPosition, &kGiverRotation, &kGiverIsEnemy})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerGiver(message); };
        // The component takes plain ids, so they are pulled out of the cached offers, in the
        // cache's order.
        std::vector<int32_t> missions;
        for (const MissionOfferEntry& offer : MissionOfferDataCache::Get().GetMissions(templateID))
        {
            missions.push_back(offer.missionID);
        }
        auto owned = std::make_unique<KYNMissionOfferComponent>(missions, &table, &translator);
        // The reference is taken before the unique_ptr is moved into the object. It stays good for
        // the caller as long as the object lives, at the latest until the destructor deletes all
        // objects.
        KYNMissionOfferComponent& giver = *owned;
        // Both the object and the component get their configuration before StartComponent, so that
        // the start already sees it.
        object->LoadConfigData();
        giver.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&giver);
        Enter(std::move(object));
        // Sent by object id through the world, so it has to follow Enter.
        GameMsgWrapper<SetName> name(id);
        name.msg.name = u"Captain";
        Send(name);
        // Drops what starting and naming produced, so that a test's first TakeTrace begins with
        // its own actions. Lines gathered before this call go too, including those of a giver
        // added earlier.
        trace.clear();
        return giver;
    }

    // An object near the giver that answers the hiding questions; faction 2147483647: no answer.
    void AddBystander(KYNOBJID id, bool visible, bool character, int32_t faction, bool fights)
    {
        // The character flag is set on the object itself; the other traits exist only as answers
        // of the probe below.
        auto object = Make(id);
        object->SetIsCharacter(character);
        TestComponent& probe = AddComponent(*object, "bystander");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGiverGetVisible, &kGiverGetFaction, &kGiverHasComponent, &kGiverSetVisible})
        {
            probe.Listen(*heard);
        }
        // The traits are captured by value because the handler runs long after this call has
        // returned.
        probe.onHandle = [this, id, visible, faction, fights](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetVisible::kID:
                static_cast<GetVisible&>(message).visible = visible;
                return true;
            case GetFaction::kID:
                // The message still counts as handled in this case; only its faction field stays
                // as the sender left it.
                if (faction != 2147483647)
                {
                    static_cast<GetFaction&>(message).faction = faction;
                }
                return true;
            case HasComponentType::kID:
                // Just component type 1 is ever confirmed, and only for a bystander that fights.
                // For other types the field keeps the value the sender gave it.
                if (static_cast<HasComponentType&>(message).iComponent == 1 && fights)
                {
                    static_cast<HasComponentType&>(message).bHasComponent = true;
                }
                return true;
            // Of the four messages listened for, only SetVisible has no case, so the cast holds.
            // Listening for a fifth one needs a case of its own above. Hiding object 50 over one
            // second gives "50:SetVisible false 1".
            default:
            {
                const auto& set = static_cast<SetVisible&>(message);
                trace.push_back(std::to_string(id) + ":SetVisible " + (set.visible ? "true " : "false ") +
                                Number(set.fadeTime));
                return true;
            }
            }
        };
        Enter(std::move(object));
    }

    // Sends a message of the given type to the giver and returns what Send returns. The optional
    // fill sets fields before sending; without it the message goes out with its default values.
    // Message cannot be deduced from a lambda, so callers name it, as in ToGiver<GetPosition>().
    template <typename Message>
    bool ToGiver(const std::function<void(Message&)>& fill = {}, KYNOBJID id = kCaptain)
    {
        GameMsgWrapper<Message> wrapper(id);
        if (fill)
        {
            fill(wrapper.msg);
        }
        return Send(wrapper);
    }

    // The captain offers a mission, as the mission book asks it to.
    void Offer(int32_t missionID = 10)
    {
        // The captain is both the receiver and the offerer, so the giver is told of its own offer.
        // Tests that need the player to be talking with it set interaction before calling this.
        GameMsgWrapper<OfferMission> offer(kCaptain);
        offer.msg.offerer = kCaptain;
        offer.msg.missionID = missionID;
        Send(offer);
    }

    // Shortest text for trace lines: %g turns 1.0f into "1" and 0.5f into "0.5", where
    // std::to_string would write "1.000000". With six significant digits even "-1.17549e-38" fits
    // well within the 32 characters.
    static std::string Number(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return text;
    }
    // Returns the lines so far and leaves the trace empty, so two calls in a row cover separate
    // stretches of a test.
    std::vector<std::string> TakeTrace() { return std::exchange(trace, {}); }

    // Givers are handed its address, so it must outlive them; the destructor body deletes the
    // objects before members are destroyed.
    KYNTranslator translator;
    std::unique_ptr<PeGameWorld> physicsWorld;
    // Player, captain and bystanders share this one list, which keeps the order of messages
    // between different objects testable.
    std::vector<std::string> trace;

    // The player's answers.
    std::map<int32_t, int32_t> states;
    // Keyed by mission id. For a mission without an entry the request is still handled, but the
    // text in the message stays as it was; the animations below work the same way.
    std::map<int32_t, std::u16string> chats;
    std::map<int32_t, std::u16string> animations;
    // The object the player claims to be interacting with; 0, the default, names neither the
    // player nor the captain.
    KYNOBJID interaction = 0;
    // Whether the player's precondition judge answers, and how.
    bool judgeAnswers = true;
    // Read only while judgeAnswers is true. The verdict and the failed ids are independent, so a
    // test that wants a refusal with reasons sets both this and judgeFailed.
    bool judgePasses = true;
    std::vector<int32_t> judgeFailed;
    // The captain's answers.
    NiPoint3 giverAt = NiPoint3(10.0f, 0.0f, 20.0f);
    // Handed out together with giverAt whenever the captain is asked, so changing either one in
    // mid-test takes effect at the next question.
    NiQuaternion giverTurn = NiQuaternion::IDENTITY;
    bool offscreen = false;
    // Ids for which the captain answers IsEnemy with true; any other id gets an explicit false.
    std::set<KYNOBJID> enemies;

private:
    // The player is entered first and then named as the active local character. That message goes
    // straight to the interface with target 0, as it is not meant for one object.
    void AddPlayer()
    {
        auto object = Make(kPlayer, 0, 1);
        object->SetIsLocalPlayer(true);
        object->SetIsCharacter(true);
        TestComponent& probe = AddComponent(*object, "player");
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGiverGetMissionState, &kGiverGetMissionChat, &kGiverGetMissionAnimation,
                 &kGiverGetMissionAudio, &kGiverGetPlayerInteraction, &kGiverPlayCinematic,
                 &kGiverEndCinematic, &kGiverCheckAll, &kGiverNotify})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message) { return AnswerPlayer(message); };
        Enter(std::move(object));
        GameMsgWrapper<SetActiveLocalCharacterID> local(0);
        local.msg.playerID = kPlayer;
        iface.iSendMessage(&local);
    }

    // Returns whether the message counts as handled; only the precondition check can return false.
    // Questions about mission state, animation and interaction leave no trace line, so tests need
    // not expect them.
    bool AnswerPlayer(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetMissionState::kID:
        {
            auto& state = static_cast<GetMissionState&>(message);
            const auto found = states.find(state.missionID);
            // A mission that the test did not mention has state 0.
            state.missionState = found != states.end() ? found->second : 0;
            return true;
        }
        case GetMissionChat::kID:
        {
            auto& chat = static_cast<GetMissionChat&>(message);
            // Mission 10 in state 2, just accepted from its offerer, reads "player:GetMissionChat
            // 10 2 offerer accepted". The line is written whether or not a chat text is found.
            trace.push_back("player:GetMissionChat " + std::to_string(chat.missionID) + " " +
                            std::to_string(chat.missionState) +
                            (chat.bMissionOfferer ? " offerer" : " turn-in") +
                            (chat.bMissionJustAccepted ? " accepted" : ""));
            if (const auto found = chats.find(chat.missionID); found != chats.end())
            {
                chat.wsChat = found->second;
            }
            return true;
        }
        case GetMissionAnimation::kID:
        {
            auto& anim = static_cast<GetMissionAnimation&>(message);
            if (const auto found = animations.find(anim.missionID); found != animations.end())
            {
                anim.wsAnim = found->second;
            }
            return true;
        }
        case GetMissionAudio::kID:
        {
            auto& audio = static_cast<GetMissionAudio&>(message);
            trace.push_back("player:GetMissionAudio " + std::to_string(audio.m_MissionID) + " " +
                            std::to_string(audio.m_MissionAudioEventType));
            // A made-up id that carries its origin: mission 10 with event type 3 gives "{10.3}".
            // When the captain later traces PlayKVAudioEmitter with that text, the test can tell
            // which request it came from.
            audio.m_KVAudioEventGUID = "{" + std::to_string(audio.m_MissionID) + "." +
                                       std::to_string(audio.m_MissionAudioEventType) + "}";
            return true;
        }
        case GetPlayerInteraction::kID:
            static_cast<GetPlayerInteraction&>(message).interaction = interaction;
            return true;
        case PlayCinematic::kID:
        {
            const auto& play = static_cast<PlayCinematic&>(message);
            // Flags appear only when set, so an expected line without " lock" also checks that the
            // player is not locked. Any end behaviour other than WAIT is written as " return".
            trace.push_back("player:PlayCinematic " + WStringToString(play.pathName) + " lead-in " +
                            Number(play.leadIn) +
                            (play.endBehavior == PlayCinematicEndBehavior::WAIT ? " wait" : " return") +
                            (play.skipIfSamePath ? " skip-same" : "") + (play.lockPlayer ? " lock" : "") +
                            (play.hidePlayerDuringCine ? " hide-player" : ""));
            return true;
        }
        case EndCinematic::kID:
            trace.push_back("player:EndCinematic " +
                            WStringToString(static_cast<EndCinematic&>(message).pathName));
            return true;
        case CheckAllPreconditions::kID:
        {
            auto& check = static_cast<CheckAllPreconditions&>(message);
            // Written before judgeAnswers is looked at, so the question shows up even when nobody
            // answers it.
            trace.push_back("player:CheckAllPreconditions " + WStringToString(check.PreconditionsToCheck));
            if (!judgeAnswers)
            {
                // Unhandled, with bPass and the failed ids untouched: the giver has to cope with a
                // player whose preconditions nobody judges.
                return false;
            }
            check.bPass = judgePasses;
            check.iFailedPreconditionIDs.assign(judgeFailed.begin(), judgeFailed.end());
            return true;
        }
        // NotifyClientFailedPrecondition is the only one of the nine listened messages without a
        // case, which is what makes the cast below valid.
        default:
            trace.push_back(
                "player:NotifyClientFailedPrecondition " +
                std::to_string(static_cast<NotifyClientFailedPrecondition&>(message).PreconditionID));
            return true;
        }
    }

    // Handles every message it is given. Position, rotation and enemy questions are answered
    // without a trace line, while GetOffscreen is both answered and traced, so a test sees when
    // the giver asks it.
    bool AnswerGiver(GameMessageBase& message)
    {
        switch (message.messageID)
        {
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = giverAt;
            return true;
        case GetRotation::kID:
        {
            auto& turn = static_cast<GetRotation&>(message);
            turn.w = giverTurn.m_fW;
            turn.x = giverTurn.m_fX;
            turn.y = giverTurn.m_fY;
            turn.z = giverTurn.m_fZ;
            return true;
        }
        case GetOffscreen::kID:
            trace.push_back("giver:GetOffscreen");
            static_cast<GetOffscreen&>(message).isOffscreen = offscreen;
            return true;
        case IsEnemy::kID:
        {
            auto& enemy = static_cast<IsEnemy&>(message);
            enemy.enemy = enemies.count(enemy.targetID) != 0;
            return true;
        }
        case SetRegistrationForUIUpdate::kID:
        {
            const auto& set = static_cast<SetRegistrationForUIUpdate&>(message);
            // Registering type 3 for event 0 gives "giver:SetRegistrationForUIUpdate on 3 0"; the
            // event is an enum and is written as its number.
            trace.push_back(std::string("giver:SetRegistrationForUIUpdate ") +
                            (set.bRegister ? "on " : "off ") + std::to_string(set.iMinimapObjType) + " " +
                            std::to_string(static_cast<int32_t>(set.eEventType)));
            return true;
        }
        case PlayFXEffect::kID:
        {
            const auto& play = static_cast<PlayFXEffect&>(message);
            trace.push_back("giver:PlayFXEffect " + play.name + " " + std::to_string(play.effectID) + " " +
                            WStringToString(play.effectType));
            return true;
        }
        case StopFXEffect::kID:
            trace.push_back("giver:StopFXEffect " + static_cast<StopFXEffect&>(message).name);
            return true;
        case SetIconAboveHead::kID:
            trace.push_back("giver:SetIconAboveHead " +
                            std::to_string(static_cast<SetIconAboveHead&>(message).iconType));
            return true;
        case SetProximityRadius::kID:
        {
            const auto& set = static_cast<SetProximityRadius&>(message);
            trace.push_back("giver:SetProximityRadius " + WStringToString(set.name) + " " +
                            Number(set.radius) + " " + Number(set.FOVradius));
            return true;
        }
        case SetPhysicsTextAndStateForDebug::kID:
            trace.push_back("giver:SetPhysicsTextAndStateForDebug " +
                            static_cast<SetPhysicsTextAndStateForDebug&>(message).text);
            return true;
        case DisplayChatBubble::kID:
            trace.push_back("giver:DisplayChatBubble " +
                            WStringToString(static_cast<DisplayChatBubble&>(message).wsText));
            return true;
        case PlayAnimation::kID:
        {
            const auto& play = static_cast<PlayAnimation&>(message);
            trace.push_back("giver:PlayAnimation " + WStringToString(play.animationID) + " " +
                            Number(play.fPriority));
            return true;
        }
        case SetTransparency::kID:
            trace.push_back("giver:SetTransparency " +
                            Number(static_cast<SetTransparency&>(message).fAlphaValue));
            return true;
        case PlayKVAudioEmitter::kID:
            trace.push_back("giver:PlayKVAudioEmitter " +
                            static_cast<PlayKVAudioEmitter&>(message).m_KVAudioEventGUID);
            return true;
        // RequestPickTypeUpdate ends up here. Nothing is cast, so a message newly added to the
        // list in AddGiver is traced by its bare name until it gets its own case.
        default:
            trace.push_back("giver:" + std::string(message.getName()));
            return true;
        }
    }
};
