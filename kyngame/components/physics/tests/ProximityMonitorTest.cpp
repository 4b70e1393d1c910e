/*
 * Drives a KYNProximityMonitorComponent on one object through game messages and checks the
 * phantoms it asks for, the updates it sends and the report it writes. A fake factory stands in
 * for the physics layer: the tests edit a phantom's overlap set by hand and send the contact
 * notices themselves, while RunFrame supplies the time that makes the monitor poll. A probe on the
 * monitored object feeds the monitor its position and turns each ProximityUpdate into a line of
 * text for the expectations. Two ways of detection are covered: names without a field of view are
 * announced from notices, names with one from polls that ask distance and view.
 */
#include "ProximityWorld.h"
#include "ReportTree.h"

#include "kyngame/components/physics/KYNProximityMonitorComponent.h"
#include "kyngame/testing/GameObjWorldFixture.h"

#include "gamemessages/ClearProximityRadius.h"
#include "gamemessages/CollisionProximity.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetProximityObjects.h"
#include "gamemessages/GetType.h"
#include "gamemessages/IsObjectInFOV.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/OffCollisionProximity.h"
#include "gamemessages/ProximityUpdate.h"
#include "gamemessages/RequestInfoForPhysDebugger.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetProximityRadius.h"
#include "gamemessages/UnsetProximityRadius.h"
#include "kynutil/KynStringConvert.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// Probes register for a message by being given an instance of it; these two are samples for Listen
// and are not sent.
const GetPosition kGetPosition;
const ProximityUpdate kProximityUpdate;

// The monitored object (100) at a position a case chooses, with a probe that answers its position and the
// field-of-view question and notes every ProximityUpdate; other objects answer their positions and types.
class ProximityMonitorTest : public GameObjWorldTest
{
protected:
    // The log text expected in the thousand-radii case spells this id out, so the two must change
    // together.
    static constexpr KYNOBJID kOwner = 100;

    // The hook is in place before any object exists, and the monitor is added and started before
    // the object enters the world. Each case therefore begins with a running monitor that has no
    // radii.
    ProximityMonitorTest()
    {
        // The object answers the field-of-view question itself, from the physics world, which is not here.
        // The objects' types come from their template rows, not here either.
        iface.onGameMessageAnswered = [this](GameMsgWrapperBase& wrapper, bool)
        {
            // An id that Place never recorded leaves the GetType message as it was, so such an
            // object has no type to tell.
            if (wrapper.GetGameMessage().messageID == GetType::kID && types.count(wrapper.targetID) != 0)
            {
                static_cast<GetType&>(wrapper.GetGameMessage()).objType = types.at(wrapper.targetID);
            }
            // Only questions put to the owner are noted and answered below; everything else leaves
            // here untouched.
            if (wrapper.GetGameMessage().messageID != IsObjectInFOV::kID || wrapper.targetID != kOwner)
            {
                return;
            }
            auto& fov = static_cast<IsObjectInFOV&>(wrapper.GetGameMessage());
            // The message's radius field carries the angle and maxRange the monitored radius: a
            // name set with radius 10 and field of view 90 gives "201 90.000000 0.000000
            // 10.000000" for object 201.
            fovAsked.push_back(std::to_string(fov.target) + " " + std::to_string(fov.radius) + " " +
                               std::to_string(fov.minRange) + " " + std::to_string(fov.maxRange));
            // Out of view is the default: a test must list an object in inView for a polled name
            // to count it.
            fov.result = inView.count(fov.target) != 0;
        };
        auto object = Make(kOwner);
        TestComponent& probe = AddComponent(*object, "owner");
        for (const GameMessageBase* heard :
             std::initializer_list<const GameMessageBase*>{&kGetPosition, &kProximityUpdate})
        {
            probe.Listen(*heard);
        }
        probe.onHandle = [this](TestComponent&, GameMessageBase& message)
        {
            switch (message.messageID)
            {
            case GetPosition::kID:
                // Read afresh at each question, so a test moves the owner just by assigning
                // ownerAt.
                static_cast<GetPosition&>(message).pos = ownerAt;
                return true;
            default:
            {
                // The cast holds because the probe listens to two messages only and GetPosition is
                // handled above. A third one added to the loop would need its own case.
                auto& update = static_cast<ProximityUpdate&>(message);
                // Gives "ENTER alpha 201 " with the type last. The expected strings end in a blank
                // because the updates carry no type, even for objects placed with one.
                updates.push_back(std::string(update.status == ProximityStatus::ENTER ? "ENTER " : "LEAVE ") +
                                  WStringToString(update.name) + " " + std::to_string(update.objId) + " " +
                                  WStringToString(update.objType));
                // Runs while the monitor is still in the middle of sending, which lets a test
                // change radii from inside the walk. The update is noted first, so the one that
                // triggers the change still shows in the list.
                if (onUpdate)
                {
                    onUpdate(update);
                }
                return true;
            }
            }
        };
        auto owned = std::make_unique<KYNProximityMonitorComponent>(&table, &factory);
        // The object takes ownership on the next line; this plain pointer is good only until
        // DeleteAllObjects runs.
        monitor = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(monitor);
        owner = Enter(std::move(object));
    }
    ~ProximityMonitorTest() override
    {
        // The hook captures this fixture and reads its maps, and the monitor was given a pointer
        // to the factory. Both are members of this class and are gone before the base destructor
        // runs, so the hook is cleared and the objects deleted here.
        iface.onGameMessageAnswered = nullptr;
        DeleteAllObjects();
    }

    // An object standing somewhere, of a type.
    void Place(KYNOBJID id, const NiPoint3& at, const std::u16string& type = u"")
    {
        auto object = Make(id);
        TestComponent& probe = AddComponent(*object, "object");
        probe.Listen(kGetPosition);
        // The position is captured by value because the handler outlives this call. No check of
        // the message id is needed, as this probe listens to GetPosition alone.
        probe.onHandle = [at](TestComponent&, GameMessageBase& message)
        {
            static_cast<GetPosition&>(message).pos = at;
            return true;
        };
        types[id] = type;
        Enter(std::move(object));
    }

    // Callers name the message type explicitly, since it cannot be deduced from a lambda passed as
    // a std::function.
    template <typename Message> bool ToOwner(const std::function<void(Message&)>& fill = {})
    {
        GameMsgWrapper<Message> wrapper(kOwner);
        // Messages without fields to fill are sent with no function, and calling an empty
        // std::function would throw.
        if (fill)
        {
            fill(wrapper.msg);
        }
        return Send(wrapper);
    }
    // The field of view decides how the name is served: at zero it is announced from notices,
    // above zero it is polled.
    void Set(const std::u16string& name, float radius, float fov = 0.0f)
    {
        ToOwner<SetProximityRadius>(
            [&](SetProximityRadius& set)
            {
                set.name = name;
                set.radius = radius;
                set.FOVradius = fov;
            });
    }
    void Unset(const std::u16string& name)
    {
        ToOwner<UnsetProximityRadius>([&](UnsetProximityRadius& unset) { unset.name = name; });
    }
    // Sends the notice alone and leaves the phantom's overlap set as it is, so a test can make the
    // two disagree. Pass keeps them in step.
    template <typename Collision> void Collide(KYNOBJID who, uint32_t index)
    {
        ToOwner<Collision>(
            [&](Collision& collision)
            {
                collision.objectID = who;
                collision.proximityIndex = index;
                collision.senderID = who;
            });
    }
    // What the physics layer's phantom does as an object comes or goes: its set first, then its notice.
    void Pass(KYNOBJID who, uint32_t index, bool entered)
    {
        // Throws if the index has no live phantom, so a radius too small for one must be driven
        // with Collide instead.
        std::set<KYNOBJID>& overlaps = factory.live.at(index)->overlaps;
        if (entered)
        {
            // The set must change before the notice goes out: the monitor checks it and drops an
            // enter notice for an object the phantom does not list.
            overlaps.insert(who);
            Collide<CollisionProximity>(who, index);
        }
        else
        {
            overlaps.erase(who);
            Collide<OffCollisionProximity>(who, index);
        }
    }
    // Without a type the objects of all types come back; with one, only those whose GetType answer
    // matches.
    std::set<KYNOBJID> Objects(const std::u16string& name, const std::u16string& type = u"")
    {
        GameMsgWrapper<GetProximityObjects> get(kOwner);
        get.msg.name = name;
        get.msg.objType = type;
        EXPECT_TRUE(Send(get));
        return get.msg.objects;
    }
    // Throws for a name that is not set, so a test asking for the index also proves the name is
    // there.
    uint32_t IndexOf(const std::u16string& name) const { return monitor->GetRadiusNames().at(name).index; }
    // Hands over the list and leaves it empty, so each expectation sees only the updates since the
    // last take.
    std::vector<std::string> TakeUpdates() { return std::exchange(updates, {}); }

    FakeProximityFactory factory;
    KYNProximityMonitorComponent* monitor = nullptr;
    KYNGameObject* owner = nullptr;
    NiPoint3 ownerAt = NiPoint3(0.0f, 0.0f, 0.0f);
    std::set<KYNOBJID> inView;
    std::map<KYNOBJID, std::u16string> types;
    std::vector<std::string> fovAsked;
    std::vector<std::string> updates;
    std::function<void(ProximityUpdate&)> onUpdate;
};

TEST_F(ProximityMonitorTest, NamesOfOneRadiusShareAnEntryAndItsPhantom)
{
    EXPECT_FALSE(monitor->IsActive());
    // Must come before the first Set, because the phantom is requested with the position the owner
    // has at that moment.
    ownerAt = NiPoint3(1.0f, 2.0f, 3.0f);
    Set(u"a", 10.0f);
    Set(u"b", 10.0f);
    EXPECT_TRUE(monitor->IsActive());
    EXPECT_EQ(IndexOf(u"a"), 0u);
    EXPECT_EQ(IndexOf(u"b"), 0u);
    // Two names on radius 10 lead to one request; the second joins the entry of the first.
    ASSERT_EQ(factory.requests.size(), 1u);
    const ProximityPhantomFactory::Request& made = factory.requests[0];
    EXPECT_EQ(made.owner, kOwner);
    EXPECT_EQ(made.radius, 10.0f);
    EXPECT_EQ(made.index, 0u);
    EXPECT_EQ(made.position, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(made.shapeKind, 3);
    EXPECT_EQ(made.mode, 1);
    EXPECT_EQ(made.collisionInfo, 0x44000a04u);
    EXPECT_EQ(made.spare, 4.0f);
    EXPECT_EQ(made.kind, 2);
    EXPECT_EQ(factory.live.at(0)->colours, std::vector<std::string>{"144,255,0,65"});
    // The debugger's request colours the live phantom again, which adds a second entry to its
    // list.
    ToOwner<RequestInfoForPhysDebugger>();
    EXPECT_EQ(factory.live.at(0)->colours.size(), 2u);

    // A second radius takes the next index; setting a name again with another radius moves it there, and the
    // entry it leaves goes when it was the last name on it.
    Set(u"c", 20.0f);
    EXPECT_EQ(IndexOf(u"c"), 1u);
    // Entry 0 still holds "b", so its phantom stays until that name moves too.
    Set(u"a", 20.0f);
    EXPECT_EQ(IndexOf(u"a"), 1u);
    EXPECT_TRUE(factory.destroyed.empty());
    Set(u"b", 20.0f);
    EXPECT_EQ(factory.destroyed, std::vector<uint32_t>{0});
    EXPECT_EQ(monitor->GetRadii().size(), 1u);
    // The freed index is taken again; the same radius keeps its entry.
    Set(u"d", 5.0f);
    EXPECT_EQ(IndexOf(u"d"), 0u);
    Set(u"d", 5.0f, 90.0f);
    // The three requests are for radii 10, 20 and 5. Setting "d" again at radius 5 replaced its
    // field of view and asked for nothing new.
    EXPECT_EQ(factory.requests.size(), 3u);
    EXPECT_EQ(monitor->GetRadiusNames().at(u"d").fov, 90.0f);

    Unset(u"a");
    // "b" and "c" still stand on entry 1. Unsetting an unknown name below changes nothing, and the
    // phantom goes with the last of its names.
    EXPECT_EQ(factory.live.count(1), 1u);
    Unset(u"nobody");
    Unset(u"b");
    Unset(u"c");
    EXPECT_EQ(factory.live.count(1), 0u);
    EXPECT_EQ(monitor->GetRadiusNames().size(), 1u);

    ToOwner<ClearProximityRadius>();
    EXPECT_FALSE(monitor->IsActive());
    EXPECT_TRUE(factory.live.empty());
    EXPECT_TRUE(monitor->GetRadiusNames().empty());
    Set(u"e", 7.0f);
    EXPECT_EQ(IndexOf(u"e"), 0u);
    EXPECT_TRUE(monitor->IsActive());
}

TEST_F(ProximityMonitorTest, RadiiAndFieldsOfViewAreCheckedAsTheyArrive)
{
    struct Case
    {
        float radius;
        float fov;
        // Whether the name is there after the message; phantom tells separately whether the
        // factory was asked for one.
        bool kept;
        float fovKept;
        bool phantom;
    };
    // A field of view below 0 or above 360 is stored as 0 and the radius still accepted, while a
    // radius of zero or less is refused with its name. A radius of 1.1920929e-7 is kept but gets
    // no phantom; 2e-7 gets one.
    const Case cases[] = {
        {10.0f, 90.0f, true, 90.0f, true},        {10.0f, 360.0f, true, 360.0f, true},
        {10.0f, -1.0f, true, 0.0f, true},         {10.0f, 360.5f, true, 0.0f, true},
        {0.0f, 0.0f, false, 0.0f, false},         {-3.0f, 0.0f, false, 0.0f, false},
        {1.1920929e-7f, 0.0f, true, 0.0f, false}, {2e-7f, 0.0f, true, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.fov));
        // Each case needs a clean start: a name left from the case before would hide a refusal,
        // and the entry must land on index 0 for the lookup below. The factory's request list
        // survives a clear, so it is emptied by hand.
        ToOwner<ClearProximityRadius>();
        factory.requests.clear();
        Set(u"r", c.radius, c.fov);
        ASSERT_EQ(monitor->GetRadiusNames().count(u"r"), c.kept ? 1u : 0u);
        if (c.kept)
        {
            EXPECT_EQ(monitor->GetRadiusNames().at(u"r").fov, c.fovKept);
            EXPECT_EQ(monitor->GetRadii().at(0).phantom != nullptr, c.phantom);
        }
        EXPECT_EQ(factory.requests.size(), c.phantom ? 1u : 0u);
    }
}

TEST_F(ProximityMonitorTest, AThousandRadiiAreTheMostAndTheNextIsRefused)
{
    for (int i = 0; i < 1000; ++i)
    {
        // The radii run from 1 to 1000, all different, so no name joins another's entry and r0 to
        // r999 take indices 0 to 999.
        Set(u"r" + StringToWString(std::to_string(i)), static_cast<float>(i + 1));
    }
    EXPECT_EQ(IndexOf(u"r999"), 999u);
    // Emptied so that the match below can come only from the refusal.
    LogCapture::Get().Clear();
    Set(u"new", 5000.0f);
    EXPECT_EQ(monitor->GetRadiusNames().count(u"new"), 0u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"KYNProximityMonitorComponent: object 100 already has 1000 "
                                           u"proximity radii; radius 5000.000000 for new "
                                           u"refused",
                                           3));
    // A name moved to a radius that cannot be had keeps the one it had.
    Set(u"r5", 6000.0f);
    EXPECT_EQ(IndexOf(u"r5"), 5u);
    EXPECT_EQ(monitor->GetRadii().at(5).names.count(u"r5"), 1u);
    // Joining a radius already there needs no index.
    Set(u"r6", 1.0f);
    EXPECT_EQ(IndexOf(u"r6"), 0u);
    EXPECT_EQ(monitor->GetRadii().count(6), 0u);
}

TEST_F(ProximityMonitorTest, OverlapsWithoutAFieldOfViewAreAnnouncedToEveryNameInOrder)
{
    Set(u"zeta", 10.0f);
    Set(u"alpha", 10.0f);
    // Shares the phantom of the other two but has a field of view, so the notices below must not
    // announce it.
    Set(u"watch", 10.0f, 45.0f);
    Set(u"far", 30.0f);
    Pass(201, 0, true);
    Pass(201, 0, false);
    // No entry has index 7, so this notice is dropped.
    Collide<CollisionProximity>(201, 7);
    // "zeta" was set first, yet "alpha" comes first: the names are walked in sorted order.
    EXPECT_EQ(TakeUpdates(), (std::vector<std::string>{"ENTER alpha 201 ", "ENTER zeta 201 ",
                                                       "LEAVE alpha 201 ", "LEAVE zeta 201 "}));

    // Only the phantoms' notices announce these radii: the polls announce no object a second time, nor one
    // the phantom lists without having told of it.
    Pass(202, 0, true);
    Pass(203, 1, true);
    EXPECT_EQ(TakeUpdates(),
              (std::vector<std::string>{"ENTER alpha 202 ", "ENTER zeta 202 ", "ENTER far 203 "}));
    // Slipped into the set without a notice. The two frames each bring a poll, which moves the
    // phantom but announces nothing for the names without a field of view.
    factory.live.at(0)->overlaps.insert(201);
    RunFrame(0.31f);
    RunFrame(0.31f);
    EXPECT_TRUE(TakeUpdates().empty());
    EXPECT_EQ(factory.live.at(0)->moves, 2);
    // The query still lists 201, though no update followed its silent return.
    EXPECT_EQ(Objects(u"alpha"), (std::set<KYNOBJID>{201, 202}));
    EXPECT_EQ(Objects(u"far"), (std::set<KYNOBJID>{203}));
}

// A character's own contacts tell of the proximity phantoms it touches as well, a little before or after the
// phantom does: the phantom's set decides, and each object is announced once each way.
TEST_F(ProximityMonitorTest, NoticesFromOtherRoadsAnnounceNoObjectTwice)
{
    Set(u"talk", 10.0f);
    // The phantom does not list 201 yet, so the early notice is ignored and the enter waits for
    // the phantom's own.
    Collide<CollisionProximity>(201, 0);
    EXPECT_TRUE(TakeUpdates().empty());
    Pass(201, 0, true);
    Collide<CollisionProximity>(201, 0);
    EXPECT_EQ(TakeUpdates(), std::vector<std::string>{"ENTER talk 201 "});
    // The same the other way round: 201 is still in the set, so it has not left.
    Collide<OffCollisionProximity>(201, 0);
    EXPECT_TRUE(TakeUpdates().empty());
    Pass(201, 0, false);
    Collide<OffCollisionProximity>(201, 0);
    EXPECT_EQ(TakeUpdates(), std::vector<std::string>{"LEAVE talk 201 "});

    // A radius too small for a phantom has only the notices to go by.
    Set(u"tiny", 1e-8f);
    ASSERT_EQ(IndexOf(u"tiny"), 1u);
    // With no phantom to consult, the monitor goes by what it has already announced: the second
    // enter and the second leave are dropped as repeats.
    Collide<CollisionProximity>(202, 1);
    Collide<CollisionProximity>(202, 1);
    Collide<OffCollisionProximity>(202, 1);
    Collide<OffCollisionProximity>(202, 1);
    EXPECT_EQ(TakeUpdates(), (std::vector<std::string>{"ENTER tiny 202 ", "LEAVE tiny 202 "}));
}

TEST_F(ProximityMonitorTest, PollsCountObjectsStrictlyInsideTheRadiusAndTheFieldOfView)
{
    ownerAt = NiPoint3(10.0f, 0.0f, 0.0f);
    // From the owner at x = 10 the distances are 5 for 201, 10 for 202, 9 for 203 and 1 for 204.
    Place(201, NiPoint3(15.0f, 0.0f, 0.0f), u"npc");
    Place(202, NiPoint3(10.0f, 0.0f, 10.0f), u"npc"); // exactly at the radius
    Place(203, NiPoint3(10.0f, 9.0f, 0.0f), u"chest");
    Place(204, NiPoint3(9.0f, 0.0f, 0.0f), u"npc"); // near, but out of view
    // 202 and 205 are in view on purpose, so that only the distance or the missing position can
    // keep them out.
    inView = {201, 202, 203, 205};
    Set(u"view", 10.0f, 90.0f);
    factory.live.at(0)->overlaps = {201, 202, 203, 204, 205}; // 205 is no object and answers nothing
    // A name with a field of view has no objects until its first poll.
    EXPECT_TRUE(Objects(u"view").empty());

    RunFrame(0.29f);
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(factory.live.at(0)->moves, 0);
    // Brings the time to 0.31 seconds, past the first poll, which also moves the phantom to where
    // the owner stands.
    RunFrame(0.02f);
    EXPECT_EQ(factory.live.at(0)->moves, 1);
    EXPECT_EQ(factory.live.at(0)->at, ownerAt);
    EXPECT_EQ(TakeUpdates(), (std::vector<std::string>{"ENTER view 201 ", "ENTER view 203 "}));
    // The distance is tested first: 202 and 205 are never asked about, and 204 is asked about and
    // turned down.
    EXPECT_EQ(fovAsked, (std::vector<std::string>{"201 90.000000 0.000000 10.000000",
                                                  "203 90.000000 0.000000 10.000000",
                                                  "204 90.000000 0.000000 10.000000"}));
    EXPECT_EQ(Objects(u"view"), (std::set<KYNOBJID>{201, 203}));
    EXPECT_EQ(Objects(u"view", u"chest"), (std::set<KYNOBJID>{203}));

    inView.erase(201);
    inView.insert(204);
    RunFrame(0.3f);
    // One poll sends its enters before its leaves, though 201 has the lower id.
    EXPECT_EQ(TakeUpdates(), (std::vector<std::string>{"ENTER view 204 ", "LEAVE view 201 "}));
}

TEST_F(ProximityMonitorTest, StandbyChangesThePollIntervalAndTheRemainderIsKept)
{
    Set(u"r", 10.0f);
    FakeProximityFactory::Phantom& phantom = *factory.live.at(0);
    struct Step
    {
        const char* mode;
        float seconds;
        // Polls since the start of the test, counted by the phantom's moves, not those of this
        // step alone.
        int moves;
    };
    // In standby the interval is 0.5: 0.49 + 0.02 polls once and leaves 0.01, then 0.01 + 0.48
    // falls short and 0.02 more gives the second poll with 0.01 left. Out of standby it is 0.25:
    // 0.01 + 0.23 falls short, 0.02 more polls, and 0.01 + 0.25 polls again.
    const Step steps[] = {{"enter", 0.49f, 0}, {"", 0.02f, 1}, {"", 0.48f, 1}, {"", 0.02f, 2},
                          {"leave", 0.23f, 2}, {"", 0.02f, 3}, {"", 0.25f, 4}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.mode) + " " + std::to_string(step.seconds));
        if (std::string(step.mode) == "enter")
        {
            ToOwner<EnterStandbyMode>();
            EXPECT_EQ(monitor->GetUpdateInterval(), 0.5f);
        }
        else if (std::string(step.mode) == "leave")
        {
            ToOwner<LeaveStandbyMode>();
            EXPECT_EQ(monitor->GetUpdateInterval(), 0.25f);
        }
        RunFrame(step.seconds);
        EXPECT_EQ(phantom.moves, step.moves);
    }
}

// The notices go out while the radii are walked, and a handler may change them: the walk goes on over what
// was there when it began, leaves out the names that are gone, and the phantoms go only once it ends.
TEST_F(ProximityMonitorTest, AHandlerMayUnsetOrClearRadiiWhileTheyAreWalked)
{
    Set(u"a", 10.0f);
    Set(u"b", 10.0f);
    Set(u"c", 10.0f);
    bool phantomDuringWalk = false;
    onUpdate = [&](ProximityUpdate& update)
    {
        // The handler unsets the name being announced as well as the two still to come, which
        // empties the entry under the walk.
        if (update.name == u"a")
        {
            Unset(u"a");
            Unset(u"b");
            Unset(u"c");
            // True only if the phantom outlives its last name for as long as the walk goes on.
            phantomDuringWalk = factory.destroyed.empty();
        }
    };
    Pass(201, 0, true);
    EXPECT_EQ(TakeUpdates(), std::vector<std::string>{"ENTER a 201 "});
    EXPECT_TRUE(phantomDuringWalk);
    EXPECT_EQ(factory.destroyed, std::vector<uint32_t>{0});
    EXPECT_TRUE(monitor->GetRadii().empty());

    // A polled radius unset on its first entry announces no more, and a clear in the middle of a poll ends
    // it.
    ownerAt = NiPoint3(0.0f, 0.0f, 0.0f);
    Place(201, NiPoint3(1.0f, 0.0f, 0.0f));
    Place(202, NiPoint3(2.0f, 0.0f, 0.0f));
    inView = {201, 202};
    // Both names take the freed index 0 and are polled in sorted order, "self" before "then".
    Set(u"self", 10.0f, 30.0f);
    Set(u"then", 10.0f, 30.0f);
    factory.live.at(0)->overlaps = {201, 202};
    onUpdate = [&](ProximityUpdate& update)
    {
        if (update.name == u"self")
        {
            Unset(u"self");
        }
        else
        {
            // Clearing and setting again inside the poll: "after" has to get a fresh entry at
            // index 0 that the end of the walk leaves alone.
            ToOwner<ClearProximityRadius>();
            Set(u"after", 3.0f);
        }
    };
    RunFrame(0.31f);
    // Neither name reaches 202, because each is gone once its handler for 201 returns.
    EXPECT_EQ(TakeUpdates(), (std::vector<std::string>{"ENTER self 201 ", "ENTER then 201 "}));
    EXPECT_EQ(IndexOf(u"after"), 0u);
    EXPECT_EQ(monitor->GetRadii().size(), 1u);
    EXPECT_EQ(factory.live.size(), 1u);
}

TEST_F(ProximityMonitorTest, TheReportListsRadiiNamesAndObjects)
{
    Place(201, NiPoint3(0.0f, 0.0f, 0.0f));
    // The leading colons pick the message type from the global namespace.
    GameMsgWrapper<::SetName> name(201);
    name.msg.name = u"Crate";
    Send(name);
    const auto report = [this]
    {
        GFxValue info;
        info.SetObject();
        // The monitor writes into info through this pointer, and the lines are read from it only
        // after the send returns.
        ToOwner<GetObjectReportInfo>([&](GetObjectReportInfo& ask) { ask.info = &info; });
        std::vector<std::string> lines;
        DumpReport(info, "", lines);
        return lines;
    };
    EXPECT_EQ(report(),
              std::vector<std::string>{
                  "/Proximity Monitor/Proximity Monitor is idle, no proximity radii active = \"\""});
    // One radius is reported as a sphere, and its phantom overlaps nothing yet.
    Set(u"near", 2.5f, 45.5f);
    EXPECT_EQ(report(), (std::vector<std::string>{
                            "/Proximity Monitor/Radius of 2.500000 units/near = \"45.5 degree FOV\"",
                            "/Proximity Monitor/No objects in this radius = ?",
                            "/Proximity Monitor/Proximity Type = \"Sphere\""}));
    Set(u"talk", 2.5f);
    // Adds a second radius, which turns the reported type to AABB with its extra line. It has no
    // phantom and gets no line about objects, not even that there are none, and its size prints as
    // 0.000000.
    Set(u"tiny", 1e-8f);
    // The report takes objects from the phantom's set, with no notice or poll needed, and shows
    // the name 201 was given above.
    factory.live.at(0)->overlaps = {201};
    EXPECT_EQ(report(), (std::vector<std::string>{
                            "/Proximity Monitor/Radius of 2.500000 units/near = \"45.5 degree FOV\"",
                            "/Proximity Monitor/Radius of 2.500000 units/talk = \"0 degree FOV\"",
                            "/Proximity Monitor/Radius of 2.500000 units/Object ID: 201, Name = \"Crate\"",
                            "/Proximity Monitor/Radius of 0.000000 units/tiny = \"0 degree FOV\"",
                            "/Proximity Monitor/Proximity Type = \"AABB\"",
                            "/Proximity Monitor/Object has more than one proximity, using AABB and "
                            "distance checking = \"\""}));
}
} // namespace
