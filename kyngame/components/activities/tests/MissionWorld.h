/*
 * Drives a mission component by sending game messages to a player object, then lets a test read
 * what the component answered, sent on or showed in the UI. The constructor loads the rows and
 * puts the two givers in the world; Start adds the player and has to run before the helpers that
 * message the player or return the book. Messages heard by a probe pass through Answer, which
 * writes them to trace and fills in replies from the public fields. Those fields are read when a
 * question arrives, so a test sets them before the send that needs them.
 */
#pragma once

#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "client/KYNTranslator.h"
#include "kyngame/MissionOfferDataCache.h"
#include "kyngame/components/activities/KYNMissionComponent.h"
#include "kynlevel/LevelGetCurrentZoneIDMsg.h"

#include "gamemessages/CanPickup.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EndCinematic.h"
#include "gamemessages/GetCurrency.h"
#include "gamemessages/GetMaxCurrency.h"
#include "gamemessages/GetMissionState.h"
#include "gamemessages/GetPlayerInteraction.h"
#include "gamemessages/MissionDialogueCancelled.h"
#include "gamemessages/MissionDialogueOK.h"
#include "gamemessages/MissionFailure.h"
#include "gamemessages/ModifyPlayerZoneStatistic.h"
#include "gamemessages/NotifyMission.h"
#include "gamemessages/NotifyMissionTask.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayCinematic.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/RequestLinkedMission.h"
#include "gamemessages/RespondToMission.h"
#include "gamemessages/SetMissionTypeState.h"
#include "gamemessages/TerminateInteraction.h"
#include "kynutil/KynStringConvert.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// The local player (object 1) with its mission book over the kit's mission data, and the givers as probes:
// the captain (object 2, template 500) and the mailbox (object 3, template 501). The probes on the player and
// the givers answer for the parts of the client that are not here (the player's interaction, inventory and
// wallet, the cinematics, the givers' follow-up offers) and note every game message they hear in one trace;
// the UI registry keeps the book's Flash handlers and services and its UI messages.
class MissionWorld : public GameObjWorldTest
{
public:
    static constexpr KYNOBJID kPlayer = 1;
    static constexpr KYNOBJID kCaptain = 2;
    static constexpr KYNOBJID kMailbox = 3;
    static constexpr uint16_t kMapID = 1100;

    MissionWorld() : registry(ui), translator(&table)
    {
        // The rows' own texts, as a client without a locale shows them.
        translator.SetLocalizeDbStrings(false);
        LoadGameData("missions.xml");
        // The cache is reached through a global accessor and so outlives one world. It is emptied
        // here and again in the destructor, so that offers cached in one test cannot show up in
        // the next.
        MissionOfferDataCache::Get().ClearCache();
        level.Answer<LevelGetCurrentZoneIDMsg>(
            [](LevelGetCurrentZoneIDMsg& zone)
            {
                zone.zoneID.mapID = kMapID;
                zone.zoneID.instanceID = 4;
                return true;
            });
        // Both givers are in the world before Start can run, so the book finds them there from its
        // first message on.
        Giver(kCaptain, 500, "captain");
        Giver(kMailbox, 501, "mailbox");
    }
    ~MissionWorld() override
    {
        // The objects go first, while the members are still alive: the book was given a pointer to
        // translator, and the probes' handlers write into trace through this.
        DeleteAllObjects();
        MissionOfferDataCache::Get().ClearCache();
    }

    // The player with a book that loaded the saved progress, in the world.
    KYNMissionComponent& Start(const KynNameValue& saved = KynNameValue())
    {
        auto object = Make(kPlayer, 0, 1);
        object->SetIsLocalPlayer(true);
        auto owned = std::make_unique<KYNMissionComponent>(&table, &translator);
        // The reference is taken before the move below, because owned is empty afterwards while
        // the component itself stays at the same address inside the object.
        KYNMissionComponent& book = *owned;
        // Saved progress is loaded before the book joins the object and starts, so it starts with
        // its missions already in place.
        book.LoadConfigData(saved);
        object->AddComponent(std::move(owned));
        object->StartComponent(&book);
        // The probe joins only after the book has started, so it does not exist yet while
        // StartComponent runs.
        TestComponent& probe = Probe(*object, "player");
        // The list type is spelled out because the elements point to different message classes and
        // no common type could be deduced. NotifyMission and NotifyMissionTask are absent, so the
        // notices sent by the helpers below leave no entry under "player".
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kGetPlayerInteraction, &kPlayFX, &kStatistic, &kTypeState, &kFailure, &kAudio, &kRespond,
                 &kEndCinematic, &kPlayCinematic, &kTerminate, &kCanPickup, &kCurrency, &kMaxCurrency})
        {
            probe.Listen(*heard);
        }
        player = Enter(std::move(object));
        mBook = &book;
        // Whatever the book sent or showed while entering the world is dropped, so a test sees
        // just what its own steps cause. A test about messages at startup would find nothing here.
        trace.clear();
        registry.lines.clear();
        return book;
    }

    // A game message to the player as the server or another object sends it; the send's result.
    template <typename Message> bool ToPlayer(const std::function<void(Message&)>& fill = {})
    {
        GameMsgWrapper<Message> wrapper(kPlayer);
        // Calling an empty std::function throws, so without a fill the message goes out with its
        // default fields.
        if (fill)
        {
            fill(wrapper.msg);
        }
        return Send(wrapper);
    }
    // The server's notices.
    void Notify(int32_t missionID, int32_t state, bool rewards = false)
    {
        // The message type has to be named, since it cannot be deduced from a lambda passed as a
        // std::function.
        ToPlayer<NotifyMission>(
            [&](NotifyMission& notify)
            {
                notify.missionID = missionID;
                notify.missionState = state;
                notify.sendingRewards = rewards;
            });
    }
    void NotifyTask(int32_t missionID, int32_t mask, std::vector<float> updates)
    {
        ToPlayer<NotifyMissionTask>(
            [&](NotifyMissionTask& notify)
            {
                notify.missionID = missionID;
                notify.taskMask = mask;
                notify.updates = updates;
            });
    }
    int32_t State(int32_t missionID)
    {
        // The player's probe does not listen for GetMissionState, so the answer comes from the
        // book. Send fills the wrapper's message in place, and if nothing answers, the message's
        // default state is returned.
        GameMsgWrapper<GetMissionState> get(kPlayer);
        get.msg.missionID = missionID;
        Send(get);
        return get.msg.missionState;
    }

    // A service's reply as the movie sees it.
    std::string Service(const std::string& name, const GFxValue& arguments)
    {
        GFxValue reply;
        // The reply is made an object before the call, so the service has something to set its
        // members on.
        reply.SetObject();
        // A failed call marks the test as failed and names the service, but does not stop it; the
        // description of the reply as it then stands is still returned.
        EXPECT_TRUE(registry.CallService(name, arguments, reply)) << name;
        return DescribeUIValue(reply);
    }
    static GFxValue Arguments(std::initializer_list<std::pair<const char*, double>> numbers)
    {
        GFxValue arguments;
        arguments.SetObject();
        for (const auto& [name, value] : numbers)
        {
            arguments.GetOrCreateMember(name).SetNumber(value);
        }
        return arguments;
    }

    // The trace entries of one probe.
    std::vector<std::string> Heard(const std::string& label) const
    {
        std::vector<std::string> found;
        for (const std::string& entry : trace)
        {
            // The colon is part of the comparison, so a label that is only the beginning of
            // another one does not match. For "captain" the first 8 characters must be "captain:",
            // and the text from index 8 on is returned.
            if (entry.compare(0, label.size() + 1, label + ":") == 0)
            {
                found.push_back(entry.substr(label.size() + 1));
            }
        }
        return found;
    }

    // Valid only after Start, as mBook is null until then, and only while the player object lives.
    KYNMissionComponent& Book() { return *mBook; }
    // Keeps the order in which the container iterates, so comparisons with a vector also check
    // that order.
    static std::vector<int32_t> IDs(const KYNMissionComponent::Missions& missions)
    {
        std::vector<int32_t> ids;
        for (const auto& entry : missions)
        {
            ids.push_back(entry.first);
        }
        return ids;
    }
    std::vector<int32_t> ActiveIDs() { return IDs(Book().GetActiveMissions()); }
    std::vector<int32_t> CompletedIDs() { return IDs(Book().GetCompletedMissions()); }

    RecordingUIRegistry registry;
    KYNTranslator translator;
    // Null until Start sets it.
    KYNGameObject* player = nullptr;
    // The player's answers.
    KYNOBJID interaction = 0;
    // Handed back as the result of handling CanPickup, whereas the other answers are written into
    // the message.
    bool room = true;
    int64_t currency = 0;
    int64_t walletSize = 1000;
    // Written into the result field of PlayCinematic. False lets a test see what the book does
    // when the cinematic does not start.
    bool cinematicPlays = true;
    // The givers' answer to RequestLinkedMission.
    bool linkedOffer = false;
    // Each message a probe heard: "label:Name" and, for some, its fields.
    std::vector<std::string> trace;

private:
    static std::string Describe(GameMessageBase& message)
    {
        std::string text = message.getName();
        // Each cast relies on messageID matching the case's class. A new case must cast to the
        // class whose kID it names.
        switch (message.messageID)
        {
        case NotifyMission::kID:
        {
            const auto& notify = static_cast<NotifyMission&>(message);
            return text + " " + std::to_string(notify.missionID) + " " + std::to_string(notify.missionState);
        }
        case PlayAnimation::kID:
            return text + " " + WStringToUTF8(static_cast<PlayAnimation&>(message).animationID);
        case DisplayChatBubble::kID:
            return text + " " + WStringToUTF8(static_cast<DisplayChatBubble&>(message).wsText);
        case MissionDialogueOK::kID:
        {
            const auto& ok = static_cast<MissionDialogueOK&>(message);
            // Mission 10 with state 2 and the complete flag set reads as the message name followed
            // by "10 2 complete".
            return text + " " + std::to_string(ok.missionID) + " " + std::to_string(ok.iMissionState) +
                   (ok.bIsComplete ? " complete" : "");
        }
        case MissionDialogueCancelled::kID:
            return text + " " + std::to_string(static_cast<MissionDialogueCancelled&>(message).iMissionState);
        case RespondToMission::kID:
        {
            const auto& respond = static_cast<RespondToMission&>(message);
            // The suffix shows whether the kKeepLocal bit was set, which tells a response kept on
            // this client from one without that flag.
            return text + " " + std::to_string(respond.missionID) + " " + std::to_string(respond.rewardItem) +
                   ((respond.flags & GameMessageBase::kKeepLocal) != 0 ? " local" : "");
        }
        case PlayCinematic::kID:
        {
            const auto& play = static_cast<PlayCinematic&>(message);
            char leadIn[32];
            // The %g format drops trailing zeros, so 0.5 is written "0.5" and 2 is written "2",
            // where std::to_string would give "0.500000" and "2.000000".
            std::snprintf(leadIn, sizeof(leadIn), "%g", static_cast<double>(play.leadIn));
            return text + " " + WStringToUTF8(play.pathName) + " " + leadIn;
        }
        case PlayKVAudioEmitter::kID:
            return text + " " + static_cast<PlayKVAudioEmitter&>(message).m_KVAudioEventGUID;
        case PlayFXEffect::kID:
        {
            const auto& effect = static_cast<PlayFXEffect&>(message);
            return text + " " + std::to_string(effect.effectID) + " " + WStringToUTF8(effect.effectType);
        }
        case ModifyPlayerZoneStatistic::kID:
        {
            const auto& stat = static_cast<ModifyPlayerZoneStatistic&>(message);
            return text + " " + std::to_string(stat.zoneID) + " " + WStringToUTF8(stat.statName) + " " +
                   std::to_string(stat.statValue);
        }
        case SetMissionTypeState::kID:
        {
            const auto& set = static_cast<SetMissionTypeState&>(message);
            return text + " " + set.type + "/" + set.subtype + " " + std::to_string(static_cast<int>(set.state));
        }
        case MissionFailure::kID:
            return text + " " + std::to_string(static_cast<MissionFailure&>(message).missionID);
        default:
            return text;
        }
    }

    bool Answer(const std::string& label, GameMessageBase& message)
    {
        // The interaction and wallet questions are answered without a trace entry, so how often
        // they are asked does not affect a comparison. CanPickup is excluded here because its own
        // case below writes an entry with the item count.
        if (message.messageID != GetPlayerInteraction::kID && message.messageID != CanPickup::kID &&
            message.messageID != GetCurrency::kID && message.messageID != GetMaxCurrency::kID)
        {
            trace.push_back(label + ":" + Describe(message));
        }
        // The replies do not depend on the label. Which object can give which answer is settled by
        // the messages its probe was told to listen for.
        switch (message.messageID)
        {
        case GetPlayerInteraction::kID:
            static_cast<GetPlayerInteraction&>(message).interaction = interaction;
            return true;
        case CanPickup::kID:
            trace.push_back(label + ":CanPickup " + std::to_string(static_cast<CanPickup&>(message).items.size()));
            return room;
        case GetCurrency::kID:
            static_cast<GetCurrency&>(message).currency = currency;
            return true;
        case GetMaxCurrency::kID:
            static_cast<GetMaxCurrency&>(message).walletSize = walletSize;
            return true;
        case PlayCinematic::kID:
            static_cast<PlayCinematic&>(message).result = cinematicPlays;
            return true;
        case RequestLinkedMission::kID:
            static_cast<RequestLinkedMission&>(message).bMissionOffered = linkedOffer;
            return true;
        default:
            return true;
        }
    }

    TestComponent& Probe(KYNGameObject& object, const std::string& label)
    {
        TestComponent& probe = AddComponent(object, label);
        // The label is copied because the handler outlives this call. The world is held by plain
        // pointer, which is why the destructor deletes the objects before the members go.
        probe.onHandle = [this, label](TestComponent&, GameMessageBase& message) { return Answer(label, message); };
        return probe;
    }

    void Giver(KYNOBJID id, ZIM templateID, const std::string& label)
    {
        auto object = Make(id, 0, templateID);
        TestComponent& probe = Probe(*object, label);
        // TerminateInteraction and RespondToMission are also on the player's list, so the label in
        // the trace is what tells who received them.
        for (const GameMessageBase* heard : std::initializer_list<const GameMessageBase*>{
                 &kNotify, &kBubble, &kAnimation, &kDialogueOK, &kDialogueCancelled, &kLinked, &kTerminate, &kRespond})
        {
            probe.Listen(*heard);
        }
        Enter(std::move(object));
    }

    // These instances are never sent; they serve only to tell Listen which message type is meant.
    // Being inline, they can be defined in a header that several sources include.
    inline static const GetPlayerInteraction kGetPlayerInteraction;
    inline static const PlayFXEffect kPlayFX;
    inline static const ModifyPlayerZoneStatistic kStatistic;
    inline static const SetMissionTypeState kTypeState;
    inline static const MissionFailure kFailure;
    inline static const PlayKVAudioEmitter kAudio;
    inline static const RespondToMission kRespond;
    inline static const EndCinematic kEndCinematic;
    inline static const PlayCinematic kPlayCinematic;
    inline static const TerminateInteraction kTerminate;
    inline static const CanPickup kCanPickup;
    inline static const GetCurrency kCurrency;
    inline static const GetMaxCurrency kMaxCurrency;
    inline static const NotifyMission kNotify;
    inline static const DisplayChatBubble kBubble;
    inline static const PlayAnimation kAnimation;
    inline static const MissionDialogueOK kDialogueOK;
    inline static const MissionDialogueCancelled kDialogueCancelled;
    inline static const RequestLinkedMission kLinked;

    // Does not own the book; the player object does.
    KYNMissionComponent* mBook = nullptr;
};
