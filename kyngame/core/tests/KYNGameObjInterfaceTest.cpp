/*
 * Drives the game-object interface through the messages it takes and the frames it runs, and
 * checks how objects are added, queued, restored, replaced and deleted, along with their groups,
 * timers, ids and posted messages. The fixture registers recording interfaces as its neighbours in
 * one table and starts it among them. Test components and the network interface write into one
 * shared event list, so a test can compare the order of what happened across them. Time is a
 * millisecond value passed to Run, so no test waits for a delay to pass. Component pointers kept
 * by the fixture hold only as long as their objects live.
 */
#include "kyngame/testing/GameObjTestFakes.h"

#include "kyngame/DataCacheBase.h"
#include "kyngame/DataCacheRegistry.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNCancelTimerMsg.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNMessageCallback.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5006.h"
#include "kyngame/KYNMsg5009.h"
#include "kyngame/KYNMsg5010.h"
#include "kyngame/KYNMsg5012.h"
#include "kyngame/KYNMsg5013.h"
#include "kyngame/KYNMsg5016.h"
#include "kyngame/KYNMsg5019.h"
#include "kyngame/KYNMsg5031.h"
#include "kyngame/KYNMsg5032.h"
#include "kyngame/KYNMsg5038.h"
#include "kyngame/KYNMsg5042.h"
#include "kyngame/KYNMsg5043.h"
#include "kyngame/KYNMsg5044.h"
#include "kyngame/KYNMsg5045.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kyngame/KYNObjectIDGenerator.h"
#include "kyngame/KYNTimer.h"
#include "kyngame/NetworkMsg8022.h"
#include "kyngame/NetworkObjectChangedMsg.h"
#include "kyngame/NetworkSendPacketMsg.h"

#include "gamemessages/AddObject.h"
#include "gamemessages/AddObjectToGroup.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectInScope.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "gamemessages/GetPossessedObject.h"
#include "gamemessages/KVAudioPostSetUp.h"
#include "gamemessages/MoveToDeleteQueue.h"
#include "gamemessages/PlayerRenameRequest.h"
#include "gamemessages/RestoreFromDeleteQueue.h"
#include "gamemessages/RollCurrency.h"
#include "gamemessages/RollLoot.h"
#include "gamemessages/RollLootSpecial.h"
#include "gamemessages/SetActiveLocalCharacterID.h"
#include "gamemessages/TimerCancelled.h"
#include "gamemessages/TimerDone.h"
#include "gamemessages/UIMessageServerToAllClients.h"
#include "gamemessages/UpdateFromGhost.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>

namespace
{
// The game-object interface without the process's game data.
class TestGameObjInterface : public KYNGameObjInterface
{
public:
    using KYNGameObjInterface::KYNGameObjInterface;
    // Counts the call and builds nothing. The count also tells which of two instances was the one
    // to make the shared cache.
    void CreateDataCache() override { ++cachesMade; }
    int cachesMade = 0;
};

// The network is the one neighbour given the event list, which is why its messages turn up among
// the components' events as iface10 entries. What the other neighbours receive is looked up in the
// neighbours themselves.
class GameObjInterfaceTest : public ::testing::Test
{
protected:
    GameObjInterfaceTest()
        : config(0), resources(1), level(8), network(10, &events), script(11), ui(14), iface(&table)
    {
        // All neighbours are in the table before Startup, so whatever the interface sends while
        // starting has a receiver.
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &level, &network, &script, &ui, &iface})
        {
            table.RegisterInterface(neighbour);
        }
        iface.Startup();
        // Start-up may log lines of its own; they are dropped here so that a test sees just what
        // it caused.
        LogCapture::Get().Clear();
    }
    // The objects go while the interface still runs and the neighbours still exist, since deleting
    // an object sends messages to them. The members themselves are destroyed after this body.
    ~GameObjInterfaceTest() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Adds an object with one component that listens to the test message ids and to GetObjectInScope.
    KYNGameObject* Add(KYNOBJID id, const std::string& label, ZIM templateID = -1, bool localChar = false,
                       const std::u16string& groups = {})
    {
        auto object = std::make_unique<KYNGameObject>(id, KynNameValue(), templateID, 0, &table);
        auto component = std::make_unique<TestComponent>(label, &events);
        // The object takes ownership of the component, so a plain pointer is kept for the tests.
        // An earlier entry under the same id is overwritten even before the interface has accepted
        // the new object.
        TestComponent* raw = component.get();
        components[id] = raw;
        object->AddComponent(std::move(component));
        object->StartComponent(raw);
        raw->Listen(TestGameMessage(0x40));
        raw->Listen(TestGameMessage(0x40, 1001));
        GameMsgWrapper<AddObject> add(id);
        // Ownership travels with the message. The interface deletes an object it refuses and
        // clears this field, so the sender has nothing to free in either case.
        add.msg.object = object.release();
        add.msg.bLocalChar = localChar;
        add.msg.groups = groups;
        // Read before sending, because a refusal clears the field. After a refusal the copied
        // pointer is dead, and null is returned in its place.
        KYNGameObject* added = add.msg.object;
        return table.SendInterfaceMessage(5, &add, KYN_MSG_SITE) ? added : nullptr;
    }

    // Queues a message for an object. It is delivered by a later Run with time passing, not here
    // and not by a paused frame.
    void Post(KYNOBJID target, int32_t id)
    {
        auto wrapper = std::make_unique<GameMsgWrapper<TestGameMessage>>(target);
        wrapper->msg.messageID = id;
        table.PostInterfaceMessage(5, 1.0f, std::move(wrapper), KYN_MSG_SITE);
    }

    // A true answer does not prove that the object was queued: one that reports itself in scope
    // stays in the world and the request is still answered true.
    bool MoveToDeleteQueueOf(KYNOBJID id)
    {
        GameMsgWrapper<::MoveToDeleteQueue> move(id);
        return iface.iSendMessage(&move);
    }

    // The event list and the table come before the interfaces that keep their addresses, so they
    // are built first and destroyed last.
    std::vector<std::string> events;
    KYNInterfaceTable table;
    RecordingInterface config, resources, level, network, script, ui;
    TestGameObjInterface iface;
    std::map<KYNOBJID, TestComponent*> components;
};

TEST_F(GameObjInterfaceTest, ReseedingGivesTheGeneratorItsLargeStateFromTheClock)
{
    // The generator is shared by the whole process, so the test has to put its state size back at
    // the end or later tests would run with the large one.
    KynRandom& random = KynRandom::Get();
    iface.ReseedRandomGenerator();
    EXPECT_EQ(random.GetStateSize(), 200000u);
    std::vector<uint32_t> first;
    for (int i = 0; i < 8; ++i)
    {
        first.push_back(random.Draw());
    }
    // The clock moved on, so the seed did too.
    iface.ReseedRandomGenerator();
    std::vector<uint32_t> second;
    for (int i = 0; i < 8; ++i)
    {
        second.push_back(random.Draw());
    }
    // Eight draws are compared and not one, since two different seeds may well agree on a single
    // number.
    EXPECT_NE(first, second);
    random.SetStateSize(KynRandom::kDefaultStateWords);
}

TEST_F(GameObjInterfaceTest, RunOrderOfAFrame)
{
    KYNGameObject* character = Add(100, "char");
    character->SetIsCharacter(true);
    // Only an active component is run each frame. The leaving object is not activated, so it has
    // no run entry.
    components[100]->Activate();
    KYNGameObject* leaving = Add(200, "leaving");
    ASSERT_TRUE(MoveToDeleteQueueOf(200));
    // Frame times are counted from the object's own stamp, so the test does not depend on the
    // clock: 30001 is one millisecond past the wait of 30000, and the object is due in both frames
    // below.
    const uint32_t stamp = leaving->GetPendingDeletionTime();
    Post(100, TestGameMessage::kID);
    auto timer = std::make_unique<EventTimerCallback>(events);
    // With a delay of zero the timer is due at once, so nothing but the pause can hold it back.
    iface.GetTimer()->AddTimer(0.0f, std::move(timer));
    events.clear();

    // Paused: the objects run and are reported, nothing else happens.
    iface.Run(stamp + 30001, 0.0f);
    // The network hears 8038 once before the objects run and once after. The posted message, the
    // expired object and the timer are all due and stay untouched.
    EXPECT_EQ(events, (std::vector<std::string>{"iface10:8038", "char:run", "iface10:8038"}));
    events.clear();

    // The same moment with time passing: posted messages go first, then the delete queue, then the
    // timers. A message posted to an object that expires in this frame would thus still come
    // before its deletion.
    iface.Run(stamp + 30001, 0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"iface10:8038", "char:run", "iface10:8038", "char:got1000",
                                                "leaving:pending", "leaving:shutdown", "timer:fired"}));

    // Without the run of the components, the frame's closing report still goes out.
    KYNMsg5038 off;
    off.runComponents = false;
    // Answered false although it takes effect, as the next frame shows.
    EXPECT_FALSE(iface.iSendMessage(&off));
    events.clear();
    iface.Run(stamp + 30100, 0.016f);
    // One report and not two: the opening one is left out together with the run.
    EXPECT_EQ(events, (std::vector<std::string>{"iface10:8038"}));
}

TEST_F(GameObjInterfaceTest, TheDeleteQueueKeepsAnObjectFor30000MsAndDeletesItAfter)
{
    KYNGameObject* first = Add(1, "a");
    KYNGameObject* second = Add(2, "b");
    ASSERT_TRUE(MoveToDeleteQueueOf(1));
    ASSERT_TRUE(MoveToDeleteQueueOf(2));
    const uint32_t stamp = first->GetPendingDeletionTime();
    // One stamp serves for both objects below, so they must have been queued in the same
    // millisecond.
    ASSERT_EQ(second->GetPendingDeletionTime(), stamp);
    KYNMsg5013 waiting;
    waiting.objectID = 1;
    EXPECT_TRUE(iface.iSendMessage(&waiting));
    KYNObjectExistsMsg exists;
    exists.objectID = 1;
    // An object in the delete queue does not count as existing; the query for waiting objects is
    // the one that finds it.
    EXPECT_FALSE(iface.iSendMessage(&exists));

    // The limit is exclusive: at exactly 30000 ms both objects are still kept, and one millisecond
    // later both go.
    iface.Run(stamp + 30000, 0.1f);
    EXPECT_EQ(iface.GetDeleteQueue().size(), 2u);
    iface.Run(stamp + 30001, 0.1f);
    EXPECT_TRUE(iface.GetDeleteQueue().empty());
    EXPECT_FALSE(iface.iSendMessage(&waiting));
}

TEST_F(GameObjInterfaceTest, AnExpiredObjectMayTakeOthersOfTheQueueWithIt)
{
    for (KYNOBJID id : {1, 2, 3})
    {
        Add(id, "o" + std::to_string(id));
        ASSERT_TRUE(MoveToDeleteQueueOf(id));
    }
    // Lives outside the objects, because the components raise it while they are being destroyed.
    int deletions = 0;
    for (KYNOBJID id : {1, 2, 3})
    {
        components[id]->destroyed = &deletions;
    }
    const uint32_t stamp = iface.GetDeleteQueue().at(1)->GetPendingDeletionTime();
    // Whichever goes first deletes the others on its way out.
    struct Taker : TestComponent
    {
        explicit Taker(KYNGameObjInterface& owner) : TestComponent("taker"), iface(owner) {}
        // Asks for the deletion of all three ids, its own among them, while the interface is in
        // the middle of emptying the queue. That work therefore cannot count on any other entry
        // still being there when this returns.
        void OnPendingDeletion() override
        {
            for (KYNOBJID id : {1, 2, 3})
            {
                DeleteObjectMsg remove;
                remove.objectID = id;
                iface.iSendMessage(&remove);
            }
        }
        KYNGameObjInterface& iface;
    };
    for (KYNOBJID id : {1, 2, 3})
    {
        // The objects have left the world by now, so they are fetched from the delete queue.
        KYNGameObject& object = *iface.GetDeleteQueue().at(id);
        auto taker = std::make_unique<Taker>(iface);
        Taker* raw = taker.get();
        object.AddComponent(std::move(taker));
        object.StartComponent(raw);
    }
    iface.Run(stamp + 30001, 0.1f);
    EXPECT_TRUE(iface.GetDeleteQueue().empty());
    // Three objects and three deletions: none is left over and none is destroyed twice.
    EXPECT_EQ(deletions, 3);
}

TEST_F(GameObjInterfaceTest, AnObjectInScopeStaysInTheWorldAndARestoredOneComesBack)
{
    Add(1, "a", -1, false, u"g");
    components[1]->Listen(GetObjectInScope());
    // The object claims to be in scope, which is what keeps it in the world when the move is asked
    // for.
    components[1]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetObjectInScope::kID)
        {
            static_cast<GetObjectInScope&>(message).inscope = true;
        }
        return true;
    };
    EXPECT_TRUE(MoveToDeleteQueueOf(1));
    EXPECT_EQ(iface.GetWorldObjects().count(1), 1u);
    // An id that is not in the world is answered false, unlike the object that was merely kept.
    EXPECT_FALSE(MoveToDeleteQueueOf(99));

    // With nobody claiming scope, the same request now queues the object.
    components[1]->onHandle = nullptr;
    EXPECT_TRUE(MoveToDeleteQueueOf(1));
    EXPECT_EQ(iface.GetDeleteQueue().count(1), 1u);
    // Moving to the queue takes the object out of its groups. The group entries may remain, but
    // they have to be empty.
    for (const auto& group : iface.GetGroups())
    {
        EXPECT_TRUE(group.second.empty());
    }
    // A ghost update still reaches it; anything else is for an object that does not exist.
    events.clear();
    GameMsgWrapper<UpdateFromGhost> ghost(1);
    components[1]->Listen(UpdateFromGhost());
    EXPECT_TRUE(iface.iSendMessage(&ghost));
    GameMsgWrapper<TestGameMessage> other(1);
    EXPECT_FALSE(iface.iSendMessage(&other));
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"Message sent to object that doesn't exist:1:TestGameMessage", 2));

    GameMsgWrapper<RestoreFromDeleteQueue> restore(1);
    EXPECT_TRUE(iface.iSendMessage(&restore));
    EXPECT_EQ(iface.GetWorldObjects().count(1), 1u);
    // A restored object gets its groups back along with its place in the world.
    EXPECT_EQ(iface.GetGroups().count(u"g"), 1u);
    // The queue no longer holds the object, so a second restore finds nothing.
    EXPECT_FALSE(iface.iSendMessage(&restore));
}

TEST_F(GameObjInterfaceTest, DeletingAnObjectDiscardsOnlyItsQueuedWrappers)
{
    Add(1, "a");
    Add(2, "b");
    // The posts for the two objects alternate, so the deletion has to pick its wrappers out of the
    // middle of the queue and leave the rest in order.
    Post(1, 1000);
    Post(2, 1000);
    Post(1, 1001);
    Post(2, 1001);
    DeleteObjectMsg remove;
    remove.objectID = 1;
    EXPECT_TRUE(iface.iSendMessage(&remove));
    // The deletion sends message 11022 to the resource interface once.
    EXPECT_EQ(resources.Count(11022), 1u);
    events.clear();
    iface.Run(10, 0.1f);
    // The messages of object 2 arrive in the order they were posted. Neither component was
    // activated, so no run shows up.
    EXPECT_EQ(events, (std::vector<std::string>{"iface10:8038", "b:got1000", "b:got1001"}));
    // The object is already gone, so deleting it again is answered false.
    EXPECT_FALSE(iface.iSendMessage(&remove));

    // Deleting id 0 is refused with the sender's site and answered true.
    remove.objectID = 0;
    // Sent through the table with a made-up site, because the log line must name the sender's
    // file, function and line and not the place that logs it.
    EXPECT_TRUE(table.SendInterfaceMessage(5, &remove, "sender.cpp", 77, "Sender"));
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Attempting to delete an KYNOBJID_EMPTY object! [sender.cpp][Sender][77]", 3));
}

// Every way out of the world: the object is still found under its id while its components hear of their
// deletion, and a deletion that this sets off again for the same object deletes it only once.
TEST_F(GameObjInterfaceTest, AnObjectIsFoundUnderItsIdWhileItsDeletionRunsAndGoesOnce)
{
    struct Case
    {
        const char* name;
        // Says whether the object is moved to the delete queue before remove is called.
        bool queued;
        std::function<void()> remove;
    };
    auto byID = [this]()
    {
        DeleteObjectMsg remove;
        remove.objectID = 5;
        EXPECT_TRUE(iface.iSendMessage(&remove));
    };
    auto all = [this]()
    {
        KYNDeleteAllGameObjects remove;
        iface.iSendMessage(&remove);
    };
    // This message removes objects whose ids were not made locally, and the plain id 5 is one of
    // those.
    auto servers = [this]()
    {
        KYNMsg5012 remove;
        iface.iSendMessage(&remove);
    };
    const Case cases[] = {
        {"by id from the world", false, byID},
        {"by id from the delete queue", true, byID},
        {"all from the world", false, all},
        {"all from the delete queue", true, all},
        {"server objects from the world", false, servers},
        {"server objects from the delete queue", true, servers},
        {"expired in the delete queue", true,
         [this]() { iface.Run(iface.GetDeleteQueue().at(5)->GetPendingDeletionTime() + 30001, 0.1f); }},
    };
    // Notes where its object is found while it hears of the deletion, and asks for the deletion again.
    struct Asker : TestComponent
    {
        Asker(KYNGameObjInterface& owner, std::string& found)
            : TestComponent("asker"), iface(owner), where(found)
        {
        }
        // Runs while the deletion is under way. The object must be found in exactly one place, as
        // finding it in both would give "worldqueue" and in neither an empty text. The deletion
        // asked for again is answered true but must not destroy anything a second time.
        void OnPendingDeletion() override
        {
            KYNObjectExistsMsg inWorld;
            inWorld.objectID = 5;
            KYNMsg5013 inQueue;
            inQueue.objectID = 5;
            where = std::string(iface.iSendMessage(&inWorld) ? "world" : "") +
                    (iface.iSendMessage(&inQueue) ? "queue" : "");
            DeleteObjectMsg again;
            again.objectID = 5;
            EXPECT_TRUE(iface.iSendMessage(&again));
        }
        KYNGameObjInterface& iface;
        std::string& where;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case uses id 5 again, so the object of the case before must have gone completely
        // for this to succeed.
        KYNGameObject* object = Add(5, "o");
        ASSERT_NE(object, nullptr);
        int destroyed = 0;
        // Differs from the empty text that an object found nowhere would give, so a callback that
        // did not run can be told apart.
        std::string where = "not asked";
        auto asker = std::make_unique<Asker>(iface, where);
        Asker* raw = asker.get();
        // The counter belongs to the component, so it rises when the object is really destroyed
        // and not when its deletion is merely asked for.
        raw->destroyed = &destroyed;
        object->AddComponent(std::move(asker));
        object->StartComponent(raw);
        if (c.queued)
        {
            ASSERT_TRUE(MoveToDeleteQueueOf(5));
        }
        c.remove();
        EXPECT_EQ(where, c.queued ? "queue" : "world");
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(iface.GetWorldObjects().empty());
        EXPECT_TRUE(iface.GetDeleteQueue().empty());
    }
}

TEST_F(GameObjInterfaceTest, DeletingTheLocalCharacterClearsItAndItsTimers)
{
    Add(7, "me", -1, true);
    GameMsgWrapper<SetActiveLocalCharacterID> local(0);
    local.msg.playerID = 7;
    // Answered false although it took effect.
    EXPECT_FALSE(iface.iSendMessage(&local));
    KYNMsg5004 who;
    iface.iSendMessage(&who);
    EXPECT_EQ(who.localCharacterID, 7u);
    // Timers are kept under the object's id and a name, which is how the deletion below can find
    // this one.
    iface.GetTimer()->AddTimer(5.0f, std::make_unique<KYNMessageCallback>(7, "t", &table));
    std::u16string status;
    iface.AppendStatusText(status);
    EXPECT_NE(status.find(u"Name: "), std::u16string::npos);

    DeleteObjectMsg remove;
    remove.objectID = 7;
    iface.iSendMessage(&remove);
    iface.iSendMessage(&who);
    EXPECT_EQ(who.localCharacterID, 0u);
    // A remaining time of zero is the answer for a timer that does not exist; before the deletion
    // there were up to five seconds left.
    EXPECT_FLOAT_EQ(iface.GetTimer()->GetTimeRemaining(7, "t"), 0.0f);
    status.clear();
    iface.AppendStatusText(status);
    // Without a local character the status has no name line, and the character is given as 0.
    EXPECT_EQ(status, u"Current character: 0\nNum objects: 0\n");
}

TEST_F(GameObjInterfaceTest, ARefusedObjectIsDeletedByTheInterfaceAndTheFirstOneKeepsItsTimers)
{
    Add(42, "first", 9);
    // Kept under the id 42, which the refused twin shares. Deleting the twin must not sweep it
    // away.
    iface.GetTimer()->AddTimer(5.0f, std::make_unique<KYNMessageCallback>(42, "t", &table));
    int destroyed = 0;
    auto twin = std::make_unique<KYNGameObject>(42, KynNameValue(), 9, 0, &table);
    auto component = std::make_unique<TestComponent>("twin", &events);
    component->destroyed = &destroyed;
    TestComponent* raw = component.get();
    twin->AddComponent(std::move(component));
    twin->StartComponent(raw);
    GameMsgWrapper<AddObject> add(42);
    add.msg.object = twin.release();
    EXPECT_FALSE(iface.iSendMessage(&add));
    // Cleared, so that the sender cannot go on using the deleted object.
    EXPECT_EQ(add.msg.object, nullptr);
    EXPECT_EQ(destroyed, 1);
    // The twin is shut down properly before it is destroyed, although it was never part of the
    // world.
    EXPECT_NE(std::find(events.begin(), events.end(), "twin:shutdown"), events.end());
    EXPECT_TRUE(LogCapture::Get().Contains(u"Attempted to add object to world twice! (42 / 9)", 4));
    // The time left shows that the first object's timer survived the twin's deletion.
    EXPECT_GT(iface.GetTimer()->GetTimeRemaining(42, "t"), 0.0f);
    EXPECT_EQ(iface.GetWorldObjects().size(), 1u);

    // While the interface shuts down: refused without a line, and deleted as well.
    LogCapture::Get().Clear();
    iface.SetShuttingDown();
    auto late = std::make_unique<KYNGameObject>(43, KynNameValue(), -1, 0, &table);
    GameMsgWrapper<AddObject> addLate(43);
    addLate.msg.object = late.release();
    EXPECT_FALSE(iface.iSendMessage(&addLate));
    EXPECT_EQ(addLate.msg.object, nullptr);
    // The log was emptied before, so this shows that refusing an object during shutdown is silent.
    EXPECT_TRUE(LogCapture::Get().lines.empty());
    EXPECT_EQ(iface.GetWorldObjects().size(), 1u);
}

// A server may make an id again while the object it destroyed still waits in the delete queue: the new object
// takes its place at once, the old one is deleted, and what the interface keeps under the id (timers, posted
// messages) is the new one's from then on.
TEST_F(GameObjInterfaceTest, AnIdMadeAgainWhileItsObjectWaitsInTheDeleteQueueTakesItsPlace)
{
    Add(5, "old", 9, false, u"g");
    int destroyed = 0;
    // Set while the map still points to the old component; the second Add replaces that entry.
    components[5]->destroyed = &destroyed;
    ASSERT_TRUE(MoveToDeleteQueueOf(5));
    // The timer and the message are both made while the old object waits, and both are expected to
    // pass to the new one.
    iface.GetTimer()->AddTimer(5.0f, std::make_unique<KYNMessageCallback>(5, "t", &table));
    Post(5, 1000);
    events.clear();

    KYNGameObject* again = Add(5, "new", 9);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "old:shutdown"), events.end());
    EXPECT_TRUE(iface.GetDeleteQueue().empty());
    ASSERT_EQ(iface.GetWorldObjects().count(5), 1u);
    // The entry has to be the very object that was added and not the old one brought back.
    EXPECT_EQ(iface.GetWorldObjects().at(5).get(), again);
    // The new object was added without groups and does not inherit those of the old one.
    EXPECT_TRUE(iface.GetGroups().at(u"g").empty());
    EXPECT_GT(iface.GetTimer()->GetTimeRemaining(5, "t"), 0.0f);

    // Nothing is left to restore, and a ghost update or a posted message reaches the new object.
    GameMsgWrapper<RestoreFromDeleteQueue> restore(5);
    // The old object must not come back over the new one, so the restore is answered false.
    EXPECT_FALSE(iface.iSendMessage(&restore));
    EXPECT_EQ(iface.GetWorldObjects().at(5).get(), again);
    components[5]->Listen(UpdateFromGhost());
    GameMsgWrapper<UpdateFromGhost> ghost(5);
    EXPECT_TRUE(iface.iSendMessage(&ghost));
    events.clear();
    iface.Run(10, 0.1f);
    // The message posted before the new object existed is delivered to it, since posted messages
    // are bound to the id.
    EXPECT_NE(std::find(events.begin(), events.end(), "new:got1000"), events.end());
}

TEST_F(GameObjInterfaceTest, OnlyObjectsWithoutTheLocalIdPatternAreAnnouncedToTheNetwork)
{
    struct Case
    {
        KYNOBJID id;
        bool announced;
    };
    // The first id has bit 58 set, as ids made locally do, and is not announced. The second has
    // bit 46 set as well, which breaks the pattern, so it is announced like the plain 5.
    for (const Case& c :
         {Case{0x0400000000000007ull, false}, Case{0x0400400000000007ull, true}, Case{5, true}})
    {
        SCOPED_TRACE(c.id);
        // Emptied for each id, so the count below belongs to this object alone.
        network.received.clear();
        ASSERT_NE(Add(c.id, "x"), nullptr);
        EXPECT_EQ(network.Count(NetworkMsg8022::kID), c.announced ? 1u : 0u);
    }
    // The object with the reserved id becomes the zone control object; a local character is told to the UI.
    Add(KYNGameObjInterface::kZoneControlID, "zone", -1, true);
    EXPECT_EQ(iface.GetZoneControlID(), KYNGameObjInterface::kZoneControlID);
    // The objects added before were not local characters, so the one message comes from this last
    // one.
    EXPECT_EQ(ui.Count(14076), 1u);
}

TEST_F(GameObjInterfaceTest, GroupsCollectTheirObjects)
{
    Add(1, "a", -1, false, u"red;blue");
    Add(2, "b", -1, false, u"red");
    // The wrapper's target is the object that asks, and it is the one that ignoreSelf leaves out.
    GameMsgWrapper<GetObjectsInGroup> query(1);
    query.msg.group = u"red";
    EXPECT_TRUE(iface.iSendMessage(&query));
    EXPECT_EQ(query.msg.objects, (std::list<KYNOBJID>{1, 2}));
    query.msg.ignoreSelf = true;
    EXPECT_TRUE(iface.iSendMessage(&query));
    // The query is reused and holds 2 alone, so the list is replaced by each answer and not added
    // to.
    EXPECT_EQ(query.msg.objects, (std::list<KYNOBJID>{2}));
    query.msg.group = u"none";
    EXPECT_FALSE(iface.iSendMessage(&query));
    // An unknown group empties the list as well, so a caller does not read the answer of an
    // earlier query.
    EXPECT_TRUE(query.msg.objects.empty());

    GameMsgWrapper<AddObjectToGroup> join(2);
    join.msg.group = u"green";
    EXPECT_TRUE(iface.iSendMessage(&join));
    // Joining twice is answered true both times, but the name is entered once: the object ends
    // with "red;green".
    EXPECT_TRUE(iface.iSendMessage(&join));
    EXPECT_EQ(iface.GetWorldObjects().at(2)->GetGroupNames(), u"red;green");
    DeleteObjectMsg remove;
    remove.objectID = 2;
    iface.iSendMessage(&remove);
    // Groups stay for the interface's life, also when they run empty.
    EXPECT_TRUE(iface.GetGroups().at(u"green").empty());
    // Deleting object 2 takes it out of each group it was in, whether it came with the group or
    // joined later.
    EXPECT_EQ(iface.GetGroups().at(u"red"), (std::set<KYNOBJID>{1}));
}

TEST_F(GameObjInterfaceTest, ARenameRequestSendsTheFirst32CharactersInAnEightyOneBytePacket)
{
    std::vector<uint8_t> packet;
    // The message carries just a pointer and a length, so the bytes are copied while the send is
    // still going on.
    network.onMessage = [&packet](BaseMessage& message)
    {
        if (message.msgID == NetworkSendPacketMsg::kID)
        {
            auto& send = static_cast<NetworkSendPacketMsg&>(message);
            packet.assign(send.packet, send.packet + send.length);
        }
    };
    GameMsgWrapper<PlayerRenameRequest> rename(0);
    rename.msg.characterID = 0x0102030405060708ull;
    // Eight characters more than the packet has room for, so the name has to be cut.
    rename.msg.newName = std::u16string(40, u'Z');
    EXPECT_TRUE(iface.iSendMessage(&rename));
    // 15 bytes of header and 33 characters of two bytes each: 15 + 66 = 81. The 33rd character is
    // the terminator.
    ASSERT_EQ(packet.size(), 81u);
    // The character id starts at the eighth byte with its lowest byte first, so 0x0102030405060708
    // reads 8, 7, 6 down to 1.
    const std::vector<uint8_t> header = {4, 0, 7, 0, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(std::vector<uint8_t>(packet.begin(), packet.begin() + 15), header);
    EXPECT_EQ(packet[15], 'Z');
    // Offset 15 + 62 = 77 is the 32nd and last character kept. The zero pair after it at 79 and 80
    // ends the name even when it fills the field.
    EXPECT_EQ(packet[15 + 31 * 2], 'Z');
    EXPECT_EQ(packet[15 + 32 * 2], 0);
    EXPECT_EQ(packet[16 + 32 * 2], 0);
}

TEST_F(GameObjInterfaceTest, ObjectIdsAndSceneIds)
{
    KYNGetNewObjectIDMsg id;
    // Kind 0 gives ids with the local pattern and kind 3 gives plain ones, each counting from 1.
    // Kind 1 is answered true as well, but with id 0.
    for (auto [kind, first] : {std::pair<int32_t, KYNOBJID>{0, 0x0400000000000001ull}, {3, 1}, {1, 0}})
    {
        SCOPED_TRACE(kind);
        id.kind = kind;
        EXPECT_TRUE(iface.iSendMessage(&id));
        EXPECT_EQ(id.newID, first);
    }
    id.kind = 0;
    iface.iSendMessage(&id);
    // Kind 0 goes on from its own last number; the id drawn for kind 3 in between did not move it.
    EXPECT_EQ(id.newID, 0x0400000000000002ull);

    KYNMsg5009 highest;
    highest.highestID = 41;
    iface.iSendMessage(&highest);
    KYNMsg5010 next;
    iface.iSendMessage(&next);
    // The next id is two above the highest one reported: 41 gives 43.
    EXPECT_EQ(next.nextID, 43u);
    highest.highestID = 49;
    iface.iSendMessage(&highest);
    highest.highestID = 41;
    // With this flag a lower value does not replace the higher one: 49 stays, and the next id is
    // 51. Without it the value would be overwritten by 41.
    highest.keepIfHigher = true;
    iface.iSendMessage(&highest);
    iface.iSendMessage(&next);
    EXPECT_EQ(next.nextID, 51u);
}

TEST_F(GameObjInterfaceTest, SharedServicesAreMadeOnceAndGoWithTheLastShutdown)
{
    // A second interface on the same table. It is not registered there, so messages sent through
    // the table still go to the first.
    TestGameObjInterface second(&table);
    second.Startup();
    EXPECT_EQ(KYNGameObjInterface::GetInstanceCount(), 2);
    // The data cache is shared and the first interface has already made it, so the second does not
    // make one.
    EXPECT_EQ(second.cachesMade, 0);
    EXPECT_EQ(iface.cachesMade, 1);
    // The timer, unlike the shared services, belongs to each interface.
    EXPECT_NE(second.GetTimer(), iface.GetTimer());
    second.Shutdown();
    // One interface is still running, so the shared generator must survive the second one's
    // shutdown, while the second one's own timer is gone.
    EXPECT_NE(KYNGameObjInterface::GetObjectIDGenerator(), nullptr);
    EXPECT_EQ(second.GetTimer(), nullptr);
    EXPECT_EQ(KYNGameObjInterface::GetInstanceCount(), 1);
}

// Between two frames the world gains, loses, queues, restores and replaces objects; each frame runs the
// objects the world holds then, once each, and none that has gone.
TEST_F(GameObjInterfaceTest, EachFrameRunsTheWorldAsTheFramesBetweenLeftIt)
{
    // Runs one frame and returns the labels that ran. They are sorted because the order in which
    // objects run is not promised, and a label that ran twice would show up twice.
    auto runs = [this](uint32_t timeMs)
    {
        events.clear();
        iface.Run(timeMs, 0.016f);
        std::vector<std::string> ran;
        for (const std::string& e : events)
        {
            // The length is checked first, because subtracting 4 from the size of a shorter text
            // would wrap around to a huge position.
            if (e.size() > 4 && e.compare(e.size() - 4, 4, ":run") == 0)
            {
                ran.push_back(e.substr(0, e.size() - 4));
            }
        }
        std::sort(ran.begin(), ran.end());
        return ran;
    };
    auto addActive = [this](KYNOBJID id, const std::string& label)
    {
        ASSERT_NE(Add(id, label), nullptr);
        // An object that is not activated would not run, and the lists below would miss it.
        components[id]->Activate();
    };
    using Names = std::vector<std::string>;
    addActive(1, "a");
    addActive(2, "b");
    EXPECT_EQ(runs(10), (Names{"a", "b"}));
    // A second frame with no change in between must run the same objects again.
    EXPECT_EQ(runs(20), (Names{"a", "b"}));
    addActive(3, "c");
    EXPECT_EQ(runs(30), (Names{"a", "b", "c"}));
    DeleteObjectMsg remove;
    remove.objectID = 1;
    EXPECT_TRUE(iface.iSendMessage(&remove));
    EXPECT_EQ(runs(40), (Names{"b", "c"}));
    ASSERT_TRUE(MoveToDeleteQueueOf(2));
    // A queued object does not run, although it has not been deleted yet.
    EXPECT_EQ(runs(50), (Names{"c"}));
    GameMsgWrapper<RestoreFromDeleteQueue> restore(2);
    ASSERT_TRUE(iface.iSendMessage(&restore));
    EXPECT_EQ(runs(60), (Names{"b", "c"}));
    // Another object under a gone one's id: the new one runs, at the old one's place or another.
    remove.objectID = 3;
    // Nothing runs between this deletion and the next add, so the coming frame must not take the
    // new object under id 3 for the old one.
    EXPECT_TRUE(iface.iSendMessage(&remove));
    addActive(3, "c2");
    EXPECT_EQ(runs(70), (Names{"b", "c2"}));
    // A refused second object under a live id changes nothing.
    auto twice = std::make_unique<KYNGameObject>(2, KynNameValue(), -1, 0, &table);
    GameMsgWrapper<AddObject> add(2);
    add.msg.object = twice.release();
    EXPECT_FALSE(iface.iSendMessage(&add));
    EXPECT_EQ(runs(80), (Names{"b", "c2"}));
    KYNDeleteAllGameObjects all;
    iface.iSendMessage(&all);
    EXPECT_EQ(runs(90), Names{});
}

TEST_F(GameObjInterfaceTest, AnObjectMayDeleteAnotherWhileTheObjectsRun)
{
    for (KYNOBJID id : {1, 2, 3})
    {
        Add(id, "o" + std::to_string(id));
        components[id]->Activate();
    }
    // Whichever runs first deletes the other two.
    auto deleteOthers = [this](KYNOBJID self)
    {
        // The id is captured by value, since the handler runs after this call has returned.
        return [this, self](TestComponent&)
        {
            for (KYNOBJID id : {1, 2, 3})
            {
                DeleteObjectMsg remove;
                remove.objectID = id;
                if (id != self)
                {
                    iface.iSendMessage(&remove);
                }
            }
        };
    };
    for (KYNOBJID id : {1, 2, 3})
    {
        components[id]->onRun = deleteOthers(id);
    }
    events.clear();
    iface.Run(10, 0.1f);
    // The first object to run deletes the other two before their turn, so a single run is recorded
    // whichever object it was.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e.find(":run") != std::string::npos; }),
              1);
    EXPECT_EQ(iface.GetWorldObjects().size(), 1u);
}

// Whichever object runs first in a frame of many does something to all the others; the rest of the frame
// runs what the world then holds of the frame's objects, and objects made during the frame wait for the next.
TEST_F(GameObjInterfaceTest, TheRestOfAFrameRunsWhatTheFirstObjectLeftOfTheOthers)
{
    // Ids 1 to 40 belong to the frame. Objects added beside them use 1001 to 1040, so the two
    // ranges do not meet.
    constexpr KYNOBJID kCount = 40;
    // The whole text is compared, so the runs of o1 do not include those of o10.
    auto runsOf = [this](const std::string& label)
    { return std::count(events.begin(), events.end(), label + ":run"); };
    struct Case
    {
        const char* name;
        // What the first object does to another one.
        std::function<void(KYNOBJID)> act;
        // The runs of each other object's old and new labels this frame, and of the new ones the next frame.
        int oldRuns;
        int newRuns;
        int newRunsNextFrame;
    };
    auto remove = [this](KYNOBJID id)
    {
        DeleteObjectMsg message;
        message.objectID = id;
        iface.iSendMessage(&message);
    };
    auto addNew = [this](KYNOBJID id)
    {
        Add(id, "new" + std::to_string(id));
        components[id]->Activate();
    };
    // The numbers follow from the ids the frame started with. A replacement under one of those ids
    // still gets its turn in the same frame, hence 0, 1, 1. An object under a new id waits for the
    // next frame while the old one runs as usual, hence 1, 0, 1.
    const std::vector<Case> cases = {
        {"nothing", [](KYNOBJID) {}, 1, 0, 0},
        {"deletes", remove, 0, 0, 0},
        {"moves to the delete queue", [this](KYNOBJID id) { MoveToDeleteQueueOf(id); }, 0, 0, 0},
        {"replaces under the same id",
         [&](KYNOBJID id)
         {
             remove(id);
             addNew(id);
         },
         0, 1, 1},
        {"adds one beside", [&](KYNOBJID id) { addNew(id + 1000); }, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (KYNOBJID id = 1; id <= kCount; ++id)
        {
            Add(id, "o" + std::to_string(id));
            components[id]->Activate();
        }
        // Zero means that no object has run yet in this case; the ids in use start at 1.
        KYNOBJID first = 0;
        for (KYNOBJID id = 1; id <= kCount; ++id)
        {
            // The id is copied because the loop goes on changing it. The rest is held by reference
            // and stays valid, as both frames and the final deletion happen within this pass.
            components[id]->onRun = [&, id](TestComponent&)
            {
                // Just the first object to run acts. The later ones return here, in this frame and
                // in the next.
                if (first != 0)
                {
                    return;
                }
                first = id;
                for (KYNOBJID other = 1; other <= kCount; ++other)
                {
                    if (other != id)
                    {
                        c.act(other);
                    }
                }
            };
        }
        events.clear();
        iface.Run(10, 0.1f);
        ASSERT_NE(first, 0u);
        EXPECT_EQ(runsOf("o" + std::to_string(first)), 1);
        for (KYNOBJID id = 1; id <= kCount; ++id)
        {
            if (id != first)
            {
                EXPECT_EQ(runsOf("o" + std::to_string(id)), c.oldRuns) << id;
                // The two labels are added up so that one check serves for a replacement under the
                // same id and for an object beside it. In a given case at most one of them exists.
                EXPECT_EQ(runsOf("new" + std::to_string(id)) + runsOf("new" + std::to_string(id + 1000)),
                          c.newRuns)
                    << id;
            }
        }
        events.clear();
        // The next frame shows that the new objects, including those that had to wait, now run
        // once each.
        iface.Run(20, 0.1f);
        for (KYNOBJID id = 1; id <= kCount; ++id)
        {
            if (id != first)
            {
                EXPECT_EQ(runsOf("new" + std::to_string(id)) + runsOf("new" + std::to_string(id + 1000)),
                          c.newRunsNextFrame)
                    << id;
            }
        }
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        // The objects have just been deleted, so the pointers kept for them are dead and must not
        // reach the next case.
        components.clear();
    }
}

TEST_F(GameObjInterfaceTest, InterfaceMessageCases)
{
    // 5006: the editor on answers false and leaves the id; no local character answers 0 and asks nobody.
    level.answer = true;
    KYNMsg5006 controlled;
    // A marker, to show that a refused request does not touch the field.
    controlled.controlledID = 9;
    EXPECT_FALSE(iface.iSendMessage(&controlled));
    EXPECT_EQ(controlled.controlledID, 9u);
    level.answer = false;
    controlled.controlledID = 0;
    events.clear();
    EXPECT_TRUE(iface.iSendMessage(&controlled));
    EXPECT_EQ(controlled.controlledID, 0u);

    // 5006 follows what the local character possesses.
    Add(7, "me");
    Add(8, "car");
    components[7]->Listen(GetPossessedObject());
    components[7]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        static_cast<GetPossessedObject&>(message).possessedObject = 8;
        return true;
    };
    GameMsgWrapper<SetActiveLocalCharacterID> local(0);
    local.msg.playerID = 7;
    // The answer is not checked, because this message is answered false even when it has taken
    // effect.
    iface.iSendMessage(&local);
    EXPECT_TRUE(iface.iSendMessage(&controlled));
    EXPECT_EQ(controlled.controlledID, 8u);
    // The flag follows the possession: the car is marked as controlled and the character that
    // possesses it is not.
    EXPECT_TRUE(iface.GetWorldObjects().at(8)->isControlledObject());
    EXPECT_FALSE(iface.GetWorldObjects().at(7)->isControlledObject());

    // 5030.
    KYNGetUserModelFileNamesMsg names;
    // The folder is made of the last three digits of the id, here 345, and the file name is the id
    // filled up with zeros on the left.
    names.modelID = 12345;
    EXPECT_TRUE(iface.iSendMessage(&names));
    EXPECT_EQ(names.renderFile, u"BrickModels\\UserMade\\345\\00000000000000012345.nif");
    EXPECT_EQ(names.physicsFile, u"BrickModels\\UserMade\\345\\00000000000000012345.hkx");
    EXPECT_EQ(names.modelFile, u"BrickModels\\UserMade\\345\\00000000000000012345.qbxml");

    // 5032 reaches only the registered characters.
    KYNMsg5031 character;
    character.objectID = 7;
    character.object = iface.GetWorldObjects().at(7).get();
    character.registerObject = true;
    EXPECT_TRUE(iface.iSendMessage(&character));
    events.clear();
    // The handler casts whatever it receives to GetPossessedObject, so it has to go before a test
    // message is sent.
    components[7]->onHandle = nullptr;
    TestGameMessage broadcast;
    KYNMsg5032 toCharacters;
    toCharacters.message = &broadcast;
    EXPECT_TRUE(iface.iSendMessage(&toCharacters));
    // The car listens to the same message but was not registered as a character, so it hears
    // nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"me:got1000"}));

    // 5012 keeps locally made ids.
    Add(0x0400000000000005ull, "local");
    Add(5, "server");
    KYNMsg5012 servers;
    EXPECT_TRUE(iface.iSendMessage(&servers));
    EXPECT_EQ(iface.GetWorldObjects().count(0x0400000000000005ull), 1u);
    EXPECT_EQ(iface.GetWorldObjects().count(5), 0u);
    KYNMsg5016 count;
    iface.iSendMessage(&count);
    // Objects 5, 7 and 8 are all gone; the one left has the locally made id.
    EXPECT_EQ(count.objectCount, 1);

    // 5042 to 5045: projectile records.
    KYNMsg5042 store;
    store.ownerID = 3;
    store.projectileKey = 11;
    // A projectile id of 0 is refused, so a record that is found holds a real id.
    store.projectileID = 0;
    EXPECT_FALSE(iface.iSendMessage(&store));
    store.projectileID = 99;
    EXPECT_TRUE(iface.iSendMessage(&store));
    KYNMsg5045 projectile;
    // A record is found by its owner and key together.
    projectile.ownerID = 3;
    projectile.projectileKey = 11;
    EXPECT_TRUE(iface.iSendMessage(&projectile));
    EXPECT_EQ(projectile.projectileID, 99u);
    KYNMsg5044 list;
    list.ownerID = 3;
    // Nothing was stored for this owner under key 12, so the request is answered false.
    list.projectileKey = 12;
    EXPECT_FALSE(iface.iSendMessage(&list));
    KYNMsg5043 forget;
    forget.ownerID = 3;
    forget.projectileKey = 11;
    EXPECT_TRUE(iface.iSendMessage(&forget));
    // The record is already gone, so forgetting it again is answered false, and so is looking it
    // up.
    EXPECT_FALSE(iface.iSendMessage(&forget));
    EXPECT_FALSE(iface.iSendMessage(&projectile));

    // Ids without a case.
    for (uint32_t unhandled : {5035u, 5036u, 5037u, 5048u, 4999u})
    {
        BaseMessage other(unhandled);
        EXPECT_FALSE(iface.iSendMessage(&other)) << unhandled;
    }
}

TEST_F(GameObjInterfaceTest, AMessageTimerTellsItsObjectAndReportsAMissingOne)
{
    Add(7, "me");
    components[7]->Listen(TimerDone());
    KYNMsg5019 add;
    // The interface takes ownership of the callback and clears the field, so the sender must
    // neither keep nor delete it.
    add.callback = new KYNMessageCallback(7, "ring", &table);
    add.delay = 1.0f;
    EXPECT_TRUE(iface.iSendMessage(&add));
    EXPECT_EQ(add.callback, nullptr);
    // Object 8 does not exist, so this timer has nobody to tell when it ends.
    iface.GetTimer()->AddTimer(1.0f, std::make_unique<KYNMessageCallback>(8, "lost", &table));
    events.clear();
    iface.Run(0, 0.1f);
    // Frame times are in milliseconds and delays in seconds: 1000 reaches the delay of 1.0.
    iface.Run(1000, 0.1f);
    EXPECT_NE(std::find(events.begin(), events.end(), "me:got275"), events.end());
    // The missing object causes a log line and does not keep the other timer from being delivered.
    EXPECT_TRUE(
        LogCapture::Get().Contains(u"TimerDone called for timer named lost\n to non-existent object", 3));
}

TEST_F(GameObjInterfaceTest, AMessageTimerTellsItsObjectWhenItIsCancelled)
{
    Add(7, "me");
    components[7]->Listen(TimerCancelled());
    iface.GetTimer()->AddTimer(5.0f, std::make_unique<KYNMessageCallback>(7, "ring", &table));
    iface.GetTimer()->AddTimer(5.0f, std::make_unique<KYNMessageCallback>(8, "lost", &table));
    events.clear();
    LogCapture::Get().Clear();
    for (KYNOBJID id : {KYNOBJID(7), KYNOBJID(8)})
    {
        KYNCancelTimerMsg cancel;
        cancel.objectID = id;
        cancel.name = id == 7 ? u"ring" : u"lost";
        iface.iSendMessage(&cancel);
    }
    // The cancellation is told at once, before any frame has run.
    EXPECT_EQ(std::count(events.begin(), events.end(), "me:got276"), 1);
    // A cancelled timer of an object that is gone has nobody to tell: no timer error for it.
    EXPECT_FALSE(LogCapture::Get().Contains(u"TIMER ERROR", 3));
    iface.Run(0, 0.1f);
    // Six seconds are past the delay of five, so a timer that was still running would have ended
    // by now. The object must not hear of an end after it has heard of the cancellation.
    iface.Run(6000, 0.1f);
    EXPECT_EQ(std::count(events.begin(), events.end(), "me:got275"), 0);
}
} // namespace

namespace
{
TEST_F(GameObjInterfaceTest, MessagesForTheUIAndForEveryObject)
{
    std::string name;
    ui.onMessage = [&name](BaseMessage& message)
    {
        if (message.msgID == UISendMessage::kID)
        {
            name = static_cast<UISendMessage&>(message).name.GetString();
        }
    };
    GameMsgWrapper<UIMessageServerToAllClients> server(0);
    server.msg.strMessageName = "ShowScore";
    EXPECT_TRUE(iface.iSendMessage(&server));
    // The message meant for all clients reaches the UI interface under the same name.
    EXPECT_EQ(name, "ShowScore");

    // The audio set-up reaches the objects waiting for deletion too.
    Add(1, "a");
    Add(2, "b");
    ASSERT_TRUE(MoveToDeleteQueueOf(2));
    components[1]->Listen(KVAudioPostSetUp());
    components[2]->Listen(KVAudioPostSetUp());
    events.clear();
    GameMsgWrapper<KVAudioPostSetUp> audio(0);
    EXPECT_TRUE(iface.iSendMessage(&audio));
    // The order between the world and the delete queue is not part of the test, so the events are
    // sorted before they are compared.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"a:got742", "b:got742"}));
}
} // namespace

namespace
{
// A typed game-data cache that counts how often it is emptied.
class CountingCache : public DataCacheBase
{
public:
    void ClearCache() override { ++cleared; }
    int cleared = 0;
};
} // namespace

TEST_F(GameObjInterfaceTest, TheInterfaceRollsLootItselfWhateverObjectTheRollNames)
{
    Add(5, "target");
    for (const int32_t id : {RollCurrency::kID, RollLoot::kID, RollLootSpecial::kID})
    {
        // The object would hear any of the three rolls if one were passed on, so an empty event
        // list shows that the interface kept it.
        components[5]->Listen(TestGameMessage(0x40, id));
    }
    struct Case
    {
        const char* what;
        std::function<bool(KYNOBJID)> roll;
    };
    const Case cases[] = {
        {"RollCurrency",
         [this](KYNOBJID target)
         {
             GameMsgWrapper<RollCurrency> roll(target);
             return iface.iSendMessage(&roll);
         }},
        {"RollLoot",
         [this](KYNOBJID target)
         {
             GameMsgWrapper<RollLoot> roll(target);
             return iface.iSendMessage(&roll);
         }},
        {"RollLootSpecial",
         [this](KYNOBJID target)
         {
             GameMsgWrapper<RollLootSpecial> roll(target);
             return iface.iSendMessage(&roll);
         }},
    };
    for (const Case& c : cases)
    {
        // No object, an object that exists and one that does not. For the last an ordinary message
        // would be logged as sent to a missing object, which must not happen for a roll.
        for (const KYNOBJID target : {KYNOBJID(0), KYNOBJID(5), KYNOBJID(77)})
        {
            events.clear();
            LogCapture::Get().Clear();
            EXPECT_TRUE(c.roll(target)) << c.what << " for " << target;
            EXPECT_TRUE(events.empty()) << c.what << " for " << target;
            EXPECT_FALSE(LogCapture::Get().Contains(u"Message sent to object that doesn't exist", 2))
                << c.what << " for " << target;
        }
    }
}

TEST_F(GameObjInterfaceTest, OnlyTheReloadOfAllGameDataEmptiesTheTypedCaches)
{
    // The cache is not handed to the interface anywhere: being constructed is enough for the
    // reload to reach it.
    CountingCache cache;
    // Neither half is enough alone: 5 with -1 and 0 with 7 leave the cache as it is, and just 0
    // together with -1 empties it.
    iface.ReloadFromDataCache(5, -1);
    iface.ReloadFromDataCache(0, 7);
    EXPECT_EQ(cache.cleared, 0);
    iface.ReloadFromDataCache(0, -1);
    EXPECT_EQ(cache.cleared, 1);
}

namespace
{
using GameObjInterfaceDeathTest = GameObjInterfaceTest;
} // namespace

// In a process of its own, where no lookup made any typed cache before: the interface's start-up makes all
// five, so the reload of all game data reaches each of them.
TEST_F(GameObjInterfaceDeathTest, StartUpMakesEveryTypedCacheSoTheReloadReachesThemAll)
{
    // In this style the child starts the test program afresh and runs this test alone, so caches
    // made by earlier tests are not in its registry. The fixture is built again there, which is
    // what starts the interface up.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The count is printed as well as turned into the exit code, so a failure shows how many
    // caches there were. The fixture's interface does not build the data cache itself, so the five
    // do not depend on it.
    EXPECT_EXIT(
        {
            const size_t held = GetDataCacheRegistry().GetCount();
            std::fprintf(stderr, "%zu caches\n", held);
            std::exit(held == 5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^5 caches\n$");
}
