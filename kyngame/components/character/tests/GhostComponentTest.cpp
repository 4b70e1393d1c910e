/*
 * Exercises the life of a replicated object's ghosts: asking for one on entering the world, taking
 * and losing them, and going to the delete queue and back. The fixture stands between a real ghost
 * manager and the component, answers the network, interface and UI requests, and writes what it
 * sees into string logs that the cases compare. Some cases hand ghosts over by message, while the
 * end-to-end ones let the manager answer the assignment itself. Queue moves and scope changes are
 * checked after a frame has run, so the place of the RunFrame calls matters.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5034.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyngame/components/character/CharacterComponentCreators.h"
#include "kyngame/components/character/KYNGhostComponent.h"
#include "kynnetclient/KynClientGhostManager.h"
#include "kynnetclient/NetGhostObject.h"
#include "kynnetclient/NetworkAssignGhostObjectMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UISendMessage.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/BitStream.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChatboxIsInit.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/FetchGhost.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/GetNumViewersScopingThis.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/QueryStandbyMode.h"
#include "gamemessages/ReadyForUpdates.h"
#include "gamemessages/SetGhostDirtyFlags.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/ToggleGMInvis.h"
#include "gamemessages/UpdateFromGhost.h"
#include "gamemessages/WSTeamCheckForPlayerID.h"
#include "kynutil/GFxValue.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Ids of objects the server replicates (the high word outside the client's own ranges).
constexpr KYNOBJID kReplicated = 0x0800000000000000ull;
// Lies in the replicated range too, so Short prints it as 900; case offsets must stay clear of
// that number.
constexpr KYNOBJID kLocalCharacter = kReplicated + 900;

// A component that writes down the replica data its object is given.
class ReplicaProbe : public KYNComponent
{
public:
    explicit ReplicaProbe(std::vector<std::string>& log) : mLog(log) {}
    // Reads the one 32-bit value that Construct writes last, or that a case writes as an update.
    // The prefix records whether the data came as the initial state or as a later change.
    void Unserialize(BitStream& stream, bool initialUpdate) override
    {
        uint32_t value = 0;
        stream.Read(value);
        mLog.push_back(std::string(initialUpdate ? "initial " : "update ") + std::to_string(value));
    }

private:
    std::vector<std::string>& mLog;
};

// Objects with a ghost component in a world whose network interface answers the ghost requests (no
// replica waits unless a case says so), with the ghost manager of the network client at hand.
class GhostComponentTest : public GameObjWorldTest
{
protected:
    GhostComponentTest()
    {
        // The answer tells the component whether a replica waits for its object. With endToEnd
        // set, the manager decides and may hand its ghost over during this call; otherwise
        // replicaWaits is returned and the case delivers ghosts through Arrive.
        network.Answer<NetworkAssignGhostObjectMsg>(
            [this](NetworkAssignGhostObjectMsg& assign)
            {
                protocol.push_back("assign " + Short(assign.objectID));
                return endToEnd ? ghosts.AssignGhost(assign.objectID) : replicaWaits;
            });
        // Queue moves go into the same list as the assignments, so a comparison also checks their
        // order. The yes or no is whether the message was answered, which tells a real move from a
        // request that had no effect.
        iface.onGameMessageAnswered = [this](GameMsgWrapperBase& wrapper, bool answered)
        {
            const std::string name = wrapper.GetGameMessage().getName();
            if (name == "MoveToDeleteQueue" || name == "RestoreFromDeleteQueue")
            {
                protocol.push_back(name + " " + Short(wrapper.targetID) + (answered ? " yes" : " no"));
            }
        };
        // Names the local character, through which a component sends its readiness to the server.
        iface.answers[KYNMsg5004::kID] = [](BaseMessage& message)
        {
            static_cast<KYNMsg5004&>(message).localCharacterID = kLocalCharacter;
            return true;
        };
        ui.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == UISendMessage::kID)
            {
                const auto& send = static_cast<UISendMessage&>(message);
                const GFxValue* line = send.args.FindMember("chatVal");
                // A message without a chat value gives an empty text instead of reading through
                // null. Narrowing unit by unit below suits the plain ASCII keys used here.
                const std::u16string text =
                    line != nullptr && line->GetStringW() != nullptr ? line->GetStringW() : u"";
                chat.push_back(std::string(send.name.GetString()) + " " +
                               std::string(text.begin(), text.end()));
            }
        };
    }
    // The ghost manager is a member of this class and is destroyed before the inherited interface
    // that holds the objects, so the objects have to be deleted here, while the manager still
    // exists.
    ~GhostComponentTest() override
    {
        // The objects let their ghosts go before the ghost manager deletes what it still has.
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
    }

    // Meant for ids from kReplicated upwards; a smaller one would wrap round to a huge number.
    static std::string Short(KYNOBJID id) { return std::to_string(id - kReplicated); }

    // Builds an object with a probe, an optional replica reader and the ghost component, then
    // enters it into the world. Entering is what makes a component that is not the local player's
    // ask for a replica, so the flags that steer the answer must be set before this call. The
    // returned reference is owned by the object and ends with it.
    KYNGhostComponent& Ghosted(KYNOBJID offset, bool local = false,
                               const KynNameValue& config = KynNameValue(), bool replicaProbe = false)
    {
        auto object = Make(kReplicated + offset, 0, -1, config);
        object->SetIsLocalPlayer(local);
        TestComponent& probe = AddComponent(*object, "owner");
        static const SetTransparency transparency;
        probe.Listen(transparency);
        // Casts without looking at the message id, which holds while SetTransparency is the one
        // message listened for. A case that makes the probe listen for more must replace this
        // handler, as the sort priority test does.
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            char alpha[32];
            std::snprintf(alpha, sizeof(alpha), "alpha %.1f",
                          static_cast<double>(static_cast<SetTransparency&>(message).fAlphaValue));
            chat.push_back(alpha);
            return true;
        };
        // The reader is in place before the object enters the world, because in the end-to-end
        // cases the initial state arrives during that entry.
        if (replicaProbe)
        {
            auto reader = std::make_unique<ReplicaProbe>(replicaLog);
            KYNComponent* started = reader.get();
            object->AddComponent(std::move(reader));
            object->StartComponent(started);
        }
        auto owned = std::make_unique<KYNGhostComponent>(&table);
        KYNGhostComponent& ghost = *owned;
        // The configuration is loaded before start-up, so a saved invisibility flag is already
        // known when the component starts and can be shown then.
        ghost.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&ghost);
        // The raw pointer is taken before the object is moved into the world, which owns it from
        // then on. The entry dangles once the object is deleted.
        objects[offset] = object.get();
        Enter(std::move(object));
        return ghost;
    }

    // A ghost the ghost manager built for a construction of the object.
    NetGhostObject* Construct(KYNOBJID offset, uint32_t state = 0)
    {
        BitStream construction;
        construction.Write(kReplicated + offset);
        construction.Write(ZIM{21});
        KYNReplicaWString::Write(construction, u"");
        // The object's own part first: no possessor.
        construction.Write(false);
        construction.Write(state);
        return ghosts.OnReceiveConstruction(construction, 1);
    }

    // Delivers the ghost by message, without the manager's own assignment. The offset names the
    // receiving object and need not be the one the ghost was constructed for.
    void Arrive(KYNOBJID offset, NetGhostObject* ghost)
    {
        GameMsgWrapper<UpdateFromGhost> update(kReplicated + offset);
        update.msg.pGhost = ghost;
        Send(update);
    }

    bool InDeleteQueue(KYNOBJID offset) { return iface.GetDeleteQueue().count(kReplicated + offset) != 0; }

    // Asks the game object interface for its total, so the figure covers the whole world and not
    // one component.
    int32_t GhostedCount()
    {
        KYNMsg5034 count;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &count, KYN_MSG_SITE);
        return count.ghostCount;
    }

    // Declared in this class, so it ends before the inherited world; the destructor above depends
    // on that.
    KynClientGhostManager ghosts{table};
    std::vector<std::string> protocol;
    std::vector<std::string> chat;
    std::vector<std::string> replicaLog;
    std::map<KYNOBJID, KYNGameObject*> objects;
    bool replicaWaits = false;
    bool endToEnd = false;
};

TEST_F(GhostComponentTest, AnObjectWithoutAReplicaWaitsInTheDeleteQueueUntilItsGhostsComeAndGo)
{
    // Has to be in the world first: the readiness message checked below is sent through this
    // object.
    Enter(kLocalCharacter, "local character");
    KYNGhostComponent& component = Ghosted(1);
    KYNGameObject* object = objects[1];
    // Start-up put it out of scope; arriving in the world asked for a replica, and none waits.
    EXPECT_FALSE(object->IsInScope());
    // Just the assignment is logged so far; the refusal leads to the delete queue in the next
    // frame, not at once.
    EXPECT_EQ(protocol, std::vector<std::string>{"assign 1"});
    RunFrame(0.1f);
    EXPECT_TRUE(InDeleteQueue(1));
    EXPECT_EQ(protocol, (std::vector<std::string>{"assign 1", "MoveToDeleteQueue 1 yes"}));

    // The first ghost takes it back (not counted: it came from the queue) and puts it in scope.
    protocol.clear();
    NetGhostObject* first = Construct(1);
    Arrive(1, first);
    EXPECT_EQ(protocol, std::vector<std::string>{"RestoreFromDeleteQueue 1 yes"});
    // Restored, it tells the server through the local character that it is ready for updates.
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kLocalCharacter});
    EXPECT_FALSE(InDeleteQueue(1));
    RunFrame(0.1f);
    EXPECT_TRUE(object->IsInScope());
    EXPECT_EQ(component.GetCurrentGhost(), first);
    EXPECT_EQ(first->GetGhostComponent(), &component);
    EXPECT_EQ(GhostedCount(), 0);

    // A second ghost becomes current without a restore or a count.
    protocol.clear();
    // Constructed under id 2 but handed to object 1, which gives one component two separate
    // ghosts.
    NetGhostObject* second = Construct(2);
    Arrive(1, second);
    EXPECT_TRUE(protocol.empty());
    EXPECT_EQ(component.GetCurrentGhost(), second);
    EXPECT_EQ(component.GetGhosts().size(), 2u);
    EXPECT_EQ(GhostedCount(), 0);

    // The current one destroyed with another left: the other takes over, nothing else happens.
    BitStream none;
    // Destruction of the current ghost makes the component choose again from its set, and first is
    // what is left. No RestoreFromDeleteQueue or scope change follows, since the object never runs
    // out of ghosts.
    second->ReceiveDestruction(none, nullptr, 0);
    EXPECT_EQ(component.GetCurrentGhost(), first);
    RunFrame(0.1f);
    EXPECT_TRUE(object->IsInScope());
    EXPECT_FALSE(InDeleteQueue(1));

    // A non-current one destroyed only leaves the set.
    NetGhostObject* third = Construct(3);
    Arrive(1, third);
    // The set goes from {first, third} to {third}, while the current ghost stays third.
    first->ReceiveDestruction(none, nullptr, 0);
    EXPECT_EQ(component.GetCurrentGhost(), third);
    EXPECT_EQ(component.GetGhosts().size(), 1u);

    // The last one gone: out of scope and into the delete queue.
    protocol.clear();
    third->ReceiveDestruction(none, nullptr, 0);
    EXPECT_EQ(component.GetCurrentGhost(), nullptr);
    RunFrame(0.1f);
    EXPECT_FALSE(object->IsInScope());
    EXPECT_TRUE(InDeleteQueue(1));
    EXPECT_EQ(protocol, std::vector<std::string>{"MoveToDeleteQueue 1 yes"});
    // The three destructions have also removed the ghosts from the manager, so none of the
    // pointers may be used from here on.
    EXPECT_EQ(ghosts.GetGhostCount(), 0u);
}

// The object loader lets go of its hold on an object before the object enters the world; the local
// character's readiness goes to the server through the local character itself, so it waits until then.
TEST_F(GhostComponentTest, TheLocalCharactersReadinessReachesTheServerOnceItIsInTheWorld)
{
    auto object = Make(kLocalCharacter);
    object->SetIsLocalPlayer(true);
    // The object is built by hand because the hold must be taken before the component starts and
    // released before the object enters the world, an order Ghosted does not offer.
    object->AddLoadHold();
    auto owned = std::make_unique<KYNGhostComponent>(&table);
    KYNGhostComponent* ghost = owned.get();
    object->AddComponent(std::move(owned));
    object->StartComponent(ghost);
    object->ReleaseLoadHold();
    EXPECT_TRUE(network.sentToServer.empty());
    Enter(std::move(object));
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kLocalCharacter});
    // Once is enough.
    GameMsgWrapper<AddedtoWorld> again(kLocalCharacter);
    Send(again);
    EXPECT_EQ(network.sentToServer, std::vector<KYNOBJID>{kLocalCharacter});
}

TEST_F(GhostComponentTest, AGhostForAnObjectInTheWorldCountsItOnce)
{
    // A positive answer keeps the object in the world while it waits for its ghost. That is the
    // difference from the first test: a ghost that finds its object here is counted, one that
    // fetches it from the delete queue is not.
    replicaWaits = true;
    KYNGhostComponent& component = Ghosted(2);
    RunFrame(0.1f);
    EXPECT_FALSE(InDeleteQueue(2));
    Arrive(2, Construct(2));
    EXPECT_TRUE(component.IsCounted());
    EXPECT_EQ(GhostedCount(), 1);
    Arrive(2, Construct(3));
    EXPECT_EQ(GhostedCount(), 1);

    // Leaving the world releases the current ghost and shows the object; coming back asks again.
    protocol.clear();
    // Both ghosts are held at this point, so the later check of one less shows that a single ghost
    // was released.
    const size_t held = ghosts.GetGhostCount();
    GameMsgWrapper<ChangeObjectWorldState> attached(kReplicated + 2);
    attached.msg.newState = WorldState::WORLDSTATE_ATTACHED;
    Send(attached);
    // No other ghost is promoted here, although one is still in the set; the takeover seen in the
    // first test belongs to destruction, not to leaving the world.
    EXPECT_EQ(component.GetCurrentGhost(), nullptr);
    EXPECT_EQ(component.GetGhosts().size(), 1u);
    EXPECT_EQ(ghosts.GetGhostCount(), held - 1);
    EXPECT_TRUE(objects[2]->IsInScope());
    attached.msg.newState = WorldState::WORLDSTATE_INWORLD;
    Send(attached);
    EXPECT_EQ(protocol, std::vector<std::string>{"assign 2"});

    // The object's end lets go of every ghost and of its count.
    KYNDeleteAllGameObjects all;
    iface.iSendMessage(&all);
    EXPECT_EQ(GhostedCount(), 0);
    EXPECT_EQ(ghosts.GetGhostCount(), 0u);
}

// A dropped connection or a world change clears every ghost in the ghost manager before the objects go: the
// component forgets the ghosts it held, and the objects' end deletes none of them again.
TEST_F(GhostComponentTest, GhostsTheManagerClearsAreForgottenByTheirComponent)
{
    replicaWaits = true;
    KYNGhostComponent& component = Ghosted(4);
    RunFrame(0.1f);
    Arrive(4, Construct(4));
    Arrive(4, Construct(5));
    ASSERT_EQ(component.GetGhosts().size(), 2u);
    ghosts.Clear();
    EXPECT_EQ(component.GetCurrentGhost(), nullptr);
    EXPECT_TRUE(component.GetGhosts().empty());
    EXPECT_EQ(ghosts.GetGhostCount(), 0u);
    // The count has to fall to 0 even though the component no longer holds a ghost when its object
    // ends.
    KYNDeleteAllGameObjects all;
    iface.iSendMessage(&all);
    EXPECT_EQ(GhostedCount(), 0);
}

TEST_F(GhostComponentTest, MessagesThatNeedAGhostDoNothingWithoutOne)
{
    KYNGhostComponent& component = Ghosted(3);
    GameMsgWrapper<FetchGhost> fetch(kReplicated + 3);
    Send(fetch);
    EXPECT_EQ(fetch.msg.pGhost, nullptr);
    GameMsgWrapper<GetNumViewersScopingThis> viewers(kReplicated + 3);
    // A marker value: without a ghost the message leaves it at 7, and with one it is overwritten
    // by the real number of viewers.
    viewers.msg.ulNumViewers = 7;
    Send(viewers);
    EXPECT_EQ(viewers.msg.ulNumViewers, 7u);

    NetGhostObject* ghost = Construct(3);
    Arrive(3, ghost);
    // The fixture's address serves merely as a distinct viewer to be counted.
    ghost->AddViewer(this);
    Send(viewers);
    EXPECT_EQ(viewers.msg.ulNumViewers, 1u);
    Send(fetch);
    EXPECT_EQ(fetch.msg.pGhost, ghost);
    GameMsgWrapper<SetGhostDirtyFlags> dirty(kReplicated + 3);
    dirty.msg.ulDirtyFlags = 0x40;
    Send(dirty);
    // Sending 0 after 0x40 must not clear the flags already set.
    dirty.msg.ulDirtyFlags = 0;
    Send(dirty);
    EXPECT_EQ(ghost->GetDirtyFlags(), 0x40u);

    GameMsgWrapper<EnterStandbyMode> standby(kReplicated + 3);
    Send(standby);
    GameMsgWrapper<QueryStandbyMode> query(kReplicated + 3);
    Send(query);
    EXPECT_TRUE(query.msg.bInStandby);
    EXPECT_TRUE(component.IsInStandby());

    GFxValue root;
    // The report adds its entry to this value, so it is made a list first; one entry is expected
    // from the component.
    root.SetPairList(true);
    GameMsgWrapper<GetObjectReportInfo> report(kReplicated + 3);
    report.msg.info = &root;
    Send(report);
    EXPECT_EQ(root.GetSize(), 1u);
}

// The table isolates the parts of the priority. Each earlier send adds 10, an enemy 50, a
// character 100 and a team mate 500. Nearness gives 200 at distance 0, 150 at 100 and nothing from
// 200 on, so it does not fall in a straight line. Example: characters on one team at distance 300
// with a count of 1 give 100 + 500 + 10 = 610.
TEST_F(GhostComponentTest, TheSortPriorityWeighsCharactersTheViewerEnemiesNearnessAndTeams)
{
    KYNGhostComponent& viewer = Ghosted(10);
    KYNGhostComponent& watched = Ghosted(11);
    struct Case
    {
        const char* name;
        bool characters;
        bool enemy;
        bool team;
        float distance;
        uint32_t count;
        float expected;
    };
    const Case cases[] = {
        {"plain at the viewer's place", false, false, false, 0.0f, 0, 200.0f},
        {"half the extents", false, false, false, 100.0f, 0, 150.0f},
        {"at the extents", false, false, false, 200.0f, 0, 0.0f},
        {"beyond them", false, false, false, 300.0f, 3, 30.0f},
        {"enemy", false, true, false, 300.0f, 0, 50.0f},
        {"team mates", true, false, true, 300.0f, 1, 100.0f + 500.0f + 10.0f},
        {"team answer without characters", false, false, true, 300.0f, 0, 0.0f},
    };
    // Ghosted does not return its probe, so it is looked up by type among the watched object's
    // components.
    TestComponent* answering = nullptr;
    for (size_t i = 0; i < objects[11]->GetComponents().size(); ++i)
    {
        if (auto* probe = dynamic_cast<TestComponent*>(objects[11]->GetComponents()[i].get()))
        {
            answering = probe;
        }
    }
    ASSERT_NE(answering, nullptr);
    static const IsEnemy enemy;
    static const GetPosition position;
    static const WSTeamCheckForPlayerID team;
    answering->Listen(enemy);
    answering->Listen(position);
    answering->Listen(team);
    for (const Case& c : cases)
    {
        // Both objects get the same flag, because the team answer counts between characters; the
        // last row answers yes for two objects that are not characters and still expects 0.
        objects[10]->SetIsCharacter(c.characters);
        objects[11]->SetIsCharacter(c.characters);
        answering->onHandle = [&c](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case IsEnemy::kID:
                static_cast<IsEnemy&>(message).enemy = c.enemy;
                return true;
            case GetPosition::kID:
                // The watched object is placed along x from the origin, which acts as the viewer's
                // place: the row at 0 earns the full nearness of 200.
                static_cast<GetPosition&>(message).pos = NiPoint3(c.distance, 0.0f, 0.0f);
                return true;
            case WSTeamCheckForPlayerID::kID:
                static_cast<WSTeamCheckForPlayerID&>(message).bResult = c.team;
                return true;
            default:
                return true;
            }
        };
        EXPECT_FLOAT_EQ(watched.GetSortPriorityValue(&viewer, c.count), c.expected) << c.name;
        // The integer form is compared with the truncated expectation; the values in the table are
        // whole numbers, so nothing is lost.
        EXPECT_EQ(watched.GetSortPriority(&viewer, static_cast<int32_t>(c.count)),
                  static_cast<int32_t>(c.expected))
            << c.name;
    }
    // The viewer's own object, and no viewer at all.
    objects[10]->SetIsCharacter(true);
    // 100 for a character, 100000 for being the viewer's own object and 2 * 10 for the count.
    // Nearness adds nothing here.
    EXPECT_FLOAT_EQ(viewer.GetSortPriorityValue(&viewer, 2), 100.0f + 100000.0f + 20.0f);
    EXPECT_FLOAT_EQ(viewer.GetSortPriorityValue(nullptr, 0), 100.0f);
    // A negative count bypasses the sum and gives the highest priority there is.
    EXPECT_EQ(viewer.GetSortPriority(nullptr, -1), INT32_MAX);
}

TEST_F(GhostComponentTest, GMInvisibilityShowsOnlyForTheLocalPlayerAndIsAlwaysSaved)
{
    KynNameValue invisible;
    invisible.SetBool(u"gminvis", true);
    KYNGhostComponent& local = Ghosted(20, true, invisible);
    EXPECT_TRUE(local.IsGMInvisible());
    // The local player never asks for a ghost.
    EXPECT_TRUE(protocol.empty());
    // Start-up alone, with the flag loaded from the configuration, dims the object and sends the
    // chat line.
    EXPECT_EQ(chat, (std::vector<std::string>{"alpha 0.6", "SendChat GM_YOU_ARE_INVISIBLE"}));
    chat.clear();
    GameMsgWrapper<ToggleGMInvis> toggle(kReplicated + 20);
    Send(toggle);
    EXPECT_FALSE(toggle.msg.bStateOut);
    // The chat box coming up repeats the chat line while the player is invisible and does nothing
    // while visible. Of the five lines below, the first toggle gives two, the first chat box
    // message none, the second toggle two and the second chat box message one, without a new
    // alpha.
    GameMsgWrapper<ChatboxIsInit> chatbox(kReplicated + 20);
    Send(chatbox);
    Send(toggle);
    Send(chatbox);
    EXPECT_EQ(chat,
              (std::vector<std::string>{"alpha 1.0", "SendChat GM_YOU_ARE_NOT_INVISIBLE", "alpha 0.6",
                                        "SendChat GM_YOU_ARE_INVISIBLE", "SendChat GM_YOU_ARE_INVISIBLE"}));

    // Another object flips and reports the flag and shows nothing.
    chat.clear();
    KYNGhostComponent& other = Ghosted(21);
    GameMsgWrapper<ToggleGMInvis> otherToggle(kReplicated + 21);
    Send(otherToggle);
    EXPECT_TRUE(otherToggle.msg.bStateOut);
    EXPECT_TRUE(other.IsGMInvisible());
    EXPECT_TRUE(chat.empty());

    // Both objects are invisible by now, the first after two toggles and the second after one.
    for (KYNOBJID offset : {KYNOBJID{20}, KYNOBJID{21}})
    {
        GameMsgWrapper<GetConfigData> save(kReplicated + offset);
        Send(save);
        EXPECT_TRUE(save.msg.configData.HasKey(u"gminvis")) << offset;
    }
    // Never toggled, so it must save the key with false instead of leaving it out; hence the check
    // for the key as well as for the value.
    Ghosted(22);
    GameMsgWrapper<GetConfigData> save(kReplicated + 22);
    Send(save);
    EXPECT_TRUE(save.msg.configData.HasKey(u"gminvis"));
    EXPECT_FALSE(save.msg.configData.GetBool(u"gminvis"));
}

TEST_F(GhostComponentTest, TheGhostManagerHandsAGhostOverEndToEnd)
{
    endToEnd = true;
    // Constructed before its object exists, so the ghost waits in the manager until the object
    // below asks for it.
    NetGhostObject* ghost = Construct(30, 1234);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghosts.GetWaitingCount(), 1u);
    // Entering the world sends the assignment, and the manager hands the ghost over within this
    // call; the checks that follow need no frame.
    KYNGhostComponent& component = Ghosted(30, false, KynNameValue(), true);
    EXPECT_EQ(ghosts.GetWaitingCount(), 0u);
    EXPECT_EQ(component.GetCurrentGhost(), ghost);
    EXPECT_EQ(replicaLog, std::vector<std::string>{"initial 1234"});
    EXPECT_TRUE(component.IsCounted());
    RunFrame(0.1f);
    EXPECT_TRUE(objects[30]->IsInScope());

    // The server's updates reach the object through its ghost.
    BitStream update;
    update.Write(uint32_t{99});
    // A later update reaches the same reader without the initial mark and without a new
    // construction.
    ghost->Deserialize(update, 0, 0, nullptr);
    EXPECT_EQ(replicaLog, (std::vector<std::string>{"initial 1234", "update 99"}));

    // The kit weighs the ghost through its component.
    EXPECT_GE(ghost->GetSortPriority(nullptr, 1), 10);

    BitStream none;
    ghost->ReceiveDestruction(none, nullptr, 0);
    RunFrame(0.1f);
    EXPECT_FALSE(objects[30]->IsInScope());
    EXPECT_TRUE(InDeleteQueue(30));
    EXPECT_EQ(ghosts.GetGhostCount(), 0u);
}

// The server destroys an object and makes it again, once after the old one has gone to the delete queue (it
// left the viewer's scope and came back) and once in one go, before the old one has left the world: each time
// one object holds the id, with the newest ghost and its initial state.
TEST_F(GhostComponentTest, AnObjectTheServerMakesAgainTakesTheOldOnesPlace)
{
    endToEnd = true;
    ObjectComponentRegistry registry;
    CharacterComponentCreators::Register(registry, &table);
    // Puts a replica reader on each object the loader builds, so the log shows which initial
    // states arrived and how often.
    registry.RegisterEveryObject([this](const ObjectComponentRegistry::Context&)
                                 { return std::make_unique<ReplicaProbe>(replicaLog); });
    ObjectLoader2 loader{table, registry};
    // Closes the loop: the manager's request for an object goes through the resource manager to
    // the loader, and the loaded object then asks the manager for its ghost.
    resources.Answer<ResMgrLoadObjectMsg>([&loader](ResMgrLoadObjectMsg& load)
                                          { return loader.LoadObject(load); });
    constexpr KYNOBJID kOffset = 50;
    // Looks the ghost up by id each time, because the object behind the id is replaced during the
    // test and a kept pointer would go stale. No object answering gives null.
    auto ghostOf = [this]() -> NetGhostObject*
    {
        GameMsgWrapper<FetchGhost> fetch(kReplicated + kOffset);
        return Send(fetch) ? static_cast<NetGhostObject*>(fetch.msg.pGhost) : nullptr;
    };
    auto inScope = [this]()
    {
        GameMsgWrapper<GetGameObjectPointer> pointer(kReplicated + kOffset);
        Send(pointer);
        return pointer.msg.pGameObj != nullptr && pointer.msg.pGameObj->IsInScope();
    };
    BitStream none;

    NetGhostObject* first = Construct(kOffset, 1);
    ghosts.RequestObjects(0);
    RunFrame(0.1f);
    ASSERT_EQ(ghostOf(), first);
    EXPECT_TRUE(inScope());
    first->ReceiveDestruction(none, nullptr, 0);
    RunFrame(0.1f);
    ASSERT_TRUE(InDeleteQueue(kOffset));

    // The old object is still in the delete queue under the same id; the new one must take its
    // place there as well as in the world. The count of 1 below shows that the replaced object is
    // not counted along with it.
    NetGhostObject* second = Construct(kOffset, 2);
    ghosts.RequestObjects(0);
    RunFrame(0.1f);
    EXPECT_FALSE(InDeleteQueue(kOffset));
    EXPECT_EQ(ghostOf(), second);
    EXPECT_TRUE(inScope());
    EXPECT_EQ(GhostedCount(), 1);

    // No frame runs between this destruction and the new construction, so the old object still
    // occupies the id. The first request therefore leaves the third ghost waiting; after a frame
    // the second request can bring in its object.
    second->ReceiveDestruction(none, nullptr, 0);
    NetGhostObject* third = Construct(kOffset, 3);
    ghosts.RequestObjects(0);
    EXPECT_EQ(ghosts.GetWaitingCount(), 1u);
    RunFrame(0.1f);
    ghosts.RequestObjects(0);
    RunFrame(0.1f);
    EXPECT_EQ(ghosts.GetWaitingCount(), 0u);
    EXPECT_FALSE(InDeleteQueue(kOffset));
    EXPECT_EQ(ghostOf(), third);
    EXPECT_TRUE(inScope());
    EXPECT_EQ(GhostedCount(), 1);
    // One entry for each construction: no state was lost, and none was delivered twice by the
    // repeated request.
    EXPECT_EQ(replicaLog, (std::vector<std::string>{"initial 1", "initial 2", "initial 3"}));
}

TEST_F(GhostComponentTest, TheObjectLoaderGivesAGhostToReplicatedObjectsOnly)
{
    ObjectComponentRegistry registry;
    CharacterComponentCreators::Register(registry, &table);
    ObjectLoader2 loader{table, registry};
    struct Case
    {
        KYNOBJID id;
        bool displayOnly;
        bool ghost;
    };
    // A ghost is expected where the id is in the replicated range and the object is not for
    // display; the same range with displayOnly set gets none.
    const Case cases[] = {
        {kReplicated + 40, false, true},       {kReplicated + 41, true, false},
        {0x0400000000000042ull, false, false}, // a client-side id
        {0x0000000000000043ull, false, false}, {0x0000000100000044ull, false, false},
    };
    for (const Case& c : cases)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = c.id;
        request.displayOnly = c.displayOnly;
        ASSERT_TRUE(loader.LoadObject(request));
        GameMsgWrapper<GetGameObjectPointer> pointer(c.id);
        Send(pointer);
        KYNGameObject* object = pointer.msg.pGameObj;
        // An object that was refused a replica can be in the delete queue instead of the world, so
        // both places are searched. The count is checked first because at() throws for a missing
        // id.
        if (object == nullptr)
        {
            object =
                iface.GetDeleteQueue().count(c.id) != 0 ? iface.GetDeleteQueue().at(c.id).get() : nullptr;
        }
        ASSERT_NE(object, nullptr);
        bool found = false;
        for (const auto& component : object->GetComponents())
        {
            found = found || dynamic_cast<KYNGhostComponent*>(component.get()) != nullptr;
        }
        EXPECT_EQ(found, c.ghost) << std::hex << c.id;
    }
}
} // namespace
