/*
 * Checks a single game object without a world around it: its component list, the frame walk over
 * active components, resting, message dispatch, and the reading of config and templates.
 * Components write their runs, messages and shutdown steps as "label:event" into a vector, so one
 * comparison covers both what happened and in which order. Messages enter through the object,
 * which may answer them itself, pass them to its listeners, send them to the recording network, or
 * do several of these. Many cases change a list while it is being walked, and the expected vectors
 * pin down who still gets a turn.
 */
#include "kyngame/testing/GameObjTestFakes.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/GameMessageRegistry.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/GetConfigData.h"
#include "gamemessages/GetName.h"
#include "gamemessages/MoveInventoryBatch.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/ShowsNametag.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace
{
class GameObjectTest : public ::testing::Test
{
protected:
    GameObjectTest() : network(10), object(42, KynNameValue(), -1, 0, &table)
    {
        table.RegisterInterface(&network);
        // The captured log is shared by the whole process, so lines from an earlier test could
        // otherwise satisfy a check in this one.
        LogCapture::Get().Clear();
    }

    // Adds and starts a component of its own label; its events go to the shared log.
    TestComponent& Add(const std::string& label)
    {
        auto owned = std::make_unique<TestComponent>(label, &events);
        // Taken before the move; it stays valid because the component itself does not move when
        // its ownership passes to the object.
        TestComponent& component = *owned;
        object.AddComponent(std::move(owned));
        object.StartComponent(&component);
        return component;
    }

    // Names a component by its place in the object's list, counted from 1, and not by its own
    // label. The two agree only in tests that add "1", "2", "3" in that order.
    std::vector<std::string> Labels(const KYNGameObject::ActiveComponentList& list) const
    {
        std::vector<std::string> labels;
        for (KYNComponent* component : list)
        {
            for (size_t i = 0; i < object.GetComponents().size(); ++i)
            {
                if (object.GetComponents()[i].get() == component)
                {
                    labels.push_back(std::to_string(i + 1));
                }
            }
        }
        return labels;
    }

    // Declared before the object, which keeps its address, so the table is built first and
    // destroyed last.
    KYNInterfaceTable table;
    RecordingInterface network;
    KYNGameObject object;
    std::vector<std::string> events;
};

TEST_F(GameObjectTest, ActivationKeepsTheComponentsOrderAndAddsAComponentOnce)
{
    std::vector<TestComponent*> components;
    for (const char* label : {"1", "2", "3", "4", "5"})
    {
        components.push_back(&Add(label));
    }
    components[0]->Activate();
    components[4]->Activate();
    components[2]->Activate();
    // Activated as 1, 5, 3 but listed as 1, 3, 5: the active list follows the order in which the
    // components were added.
    EXPECT_EQ(Labels(object.GetActiveComponents()), (std::vector<std::string>{"1", "3", "5"}));

    components[2]->Activate();
    // Asks the object directly as well as through the component; neither way adds a second entry.
    object.ActivateComponent(components[2]);
    EXPECT_EQ(object.GetActiveComponents().size(), 3u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Component already activated for -1:(-1)", 3));

    // Deactivating a component that was never active changes nothing, by either way.
    components[1]->Deactivate();
    object.DeactivateComponent(components[1]);
    EXPECT_EQ(object.GetActiveComponents().size(), 3u);
}

TEST_F(GameObjectTest, AComponentActivatedBeforeItHasAnOwnerJoinsTheListWhenStarted)
{
    TestComponent& first = Add("1");
    first.Activate();
    auto owned = std::make_unique<TestComponent>("2", &events);
    TestComponent& early = *owned;
    // There is no owner to join yet, so the component can only remember the wish; StartComponent
    // then puts it on the active list.
    early.Activate();
    object.AddComponent(std::move(owned));
    object.StartComponent(&early);
    TestComponent& late = Add("3");
    late.onStartup = [](TestComponent& self) { self.Activate(); };
    EXPECT_EQ(Labels(object.GetActiveComponents()), (std::vector<std::string>{"1", "2"}));
}

// Each active component runs once per frame whatever the components do to the list while they run.
TEST_F(GameObjectTest, EveryActiveComponentRunsOncePerFrameWhileTheListChanges)
{
    struct Case
    {
        const char* what;
        // Component index -> what it does to the others when it runs.
        std::function<void(std::vector<TestComponent*>&, size_t)> edit;
        // Expected runs of one frame, in order.
        std::vector<std::string> runs;
    };
    const std::vector<Case> cases = {
        {"the first deactivates itself",
         [](auto& c, size_t i)
         {
             // Leaving shifts b into position 0, the one just walked; b must still get its turn.
             if (i == 0)
                 c[0]->Deactivate();
         },
         {"a:run", "b:run", "c:run"}},
        {"the first deactivates the third",
         [](auto& c, size_t i)
         {
             // The third is taken off before its turn, so it does not run in this frame at all.
             if (i == 0)
                 c[2]->Deactivate();
         },
         {"a:run", "b:run"}},
        {"the second deactivates the first",
         [](auto& c, size_t i)
         {
             // Removing a moves c from position 2 to 1, where b was. A walk that simply went on to
             // position 2 would miss c.
             if (i == 1)
                 c[0]->Deactivate();
         },
         {"a:run", "b:run", "c:run"}},
        {"the second deactivates itself and the first",
         [](auto& c, size_t i)
         {
             if (i == 1)
             {
                 // Two entries at or before the current position go in one run, so c moves from
                 // position 2 to 0 and still has to run.
                 c[1]->Deactivate();
                 c[0]->Deactivate();
             }
         },
         {"a:run", "b:run", "c:run"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new object for each case, since the edits leave the active list changed.
        KYNGameObject fresh(7, KynNameValue(), -1, 0, &table);
        std::vector<std::string> runs;
        std::vector<TestComponent*> components;
        for (const char* label : {"a", "b", "c"})
        {
            auto owned = std::make_unique<TestComponent>(label, &runs);
            components.push_back(owned.get());
            fresh.AddComponent(std::move(owned));
            fresh.StartComponent(components.back());
            components.back()->Activate();
        }
        for (size_t i = 0; i < components.size(); ++i)
        {
            // The index is captured by value, as the loop variable is gone when the hook runs; the
            // vector and the case outlive the frame and are held by reference.
            components[i]->onRun = [&components, &c, i](TestComponent&) { c.edit(components, i); };
        }
        fresh.Run(100, 0.1f);
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(GameObjectTest, AComponentActivatedByAnotherWhileRunningRunsInTheSameFrame)
{
    TestComponent& a = Add("a");
    TestComponent& b = Add("b");
    a.Activate();
    // The component b comes after a in the component order, so the walk has not passed its place
    // yet and reaches it in the same frame.
    a.onRun = [&b](TestComponent&) { b.Activate(); };
    object.Run(10, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:run", "b:run"}));
}

// A component that rests after each run while told to: its clock carried by the owner, woken by a count.
class RestingComponent : public TestComponent
{
public:
    using TestComponent::TestComponent;
    // A plain static function, so its address can be handed to Rest as the counter to watch for a
    // change.
    static uint64_t Count() { return sCount; }
    void Run(uint32_t timeMs, float frameTime) override
    {
        // The clock moves on before the base class runs the test's hook, and the request to rest
        // comes last, so the hook still sees an awake component with this frame counted.
        clock += frameTime;
        TestComponent::Run(timeMs, frameTime);
        if (restAfterRun)
        {
            // Hands over the counter with its present value and the address of the clock; the
            // result tells whether the owner accepted.
            rested = Rest(&Count, sCount, &clock);
        }
    }
    // Null in place of the counter or the clock asks for a rest that does not use the owner's
    // place for it, which lets the refusals be tested one by one.
    bool RestWith(bool count, bool withClock)
    {
        return Rest(count ? &Count : nullptr, sCount, withClock ? &clock : nullptr);
    }
    // Reads the time carried by the owner while resting, without waking the component.
    float Clock() const { return CarriedClock(clock); }
    // The owner gives the carried time back here, and the count shows that this happens once for a
    // rest.
    void ResumeFromRest(float carried) override
    {
        clock = carried;
        ++resumed;
    }

    // Static, so it keeps its value from one case and test to the next; that does no harm, because
    // each rest passes the value current at that moment.
    static inline uint64_t sCount = 1;
    float clock = 0.0f;
    bool restAfterRun = true;
    bool rested = false;
    int resumed = 0;
};

// A resting component is left out of the frame's walk while its owner carries its clock on, frame by frame as
// its runs would; each thing that wakes it puts it back, and it runs in the frame it woke in unless the walk
// had passed it already (then it counts as run: a resting run changes nothing), never twice in one frame.
TEST_F(GameObjectTest, ARestingComponentSitsOutOfTheWalkUntilWokenAndKeepsItsClock)
{
    // Each case runs five frames: one run before resting, one frame at rest, the frame with the
    // wake, and two more to see whether the component is back.
    struct Case
    {
        const char* what;
        // Done in the third frame by the component before the resting one (0), the one after it (2), or
        // before the frame (-1).
        int by;
        std::function<void(KYNGameObject&, std::vector<TestComponent*>&)> wake;
        // Whether the resting component runs in the third frame.
        bool runsInThatFrame;
    };
    // Waking from component 2 comes too late for the third frame, since the walk has already
    // passed the resting one. Activating the fourth component makes the walk start over, and even
    // then the resting one must not run in that frame.
    const std::vector<Case> cases = {
        {"woken before the frame", -1, [](auto&, auto& c) { c[1]->Wake(); }, true},
        {"woken by the component before it", 0, [](auto&, auto& c) { c[1]->Wake(); }, true},
        {"woken by the component after it", 2, [](auto&, auto& c) { c[1]->Wake(); }, false},
        {"woken after it, then the walk starts over after an activation", 2,
         [](auto&, auto& c)
         {
             c[1]->Wake();
             c[3]->Activate();
         },
         false},
        {"the walk starts over while it rests", 2, [](auto&, auto& c) { c[3]->Activate(); }, false},
        {"its count moves", -1, [](auto&, auto&) { ++RestingComponent::sCount; }, true},
        {"nothing wakes it", 0, [](auto&, auto&) {}, false},
        {"another component is activated before the frame", -1, [](auto&, auto& c) { c[3]->Activate(); },
         true},
        {"another component is deactivated before the frame", -1, [](auto&, auto& c) { c[0]->Deactivate(); },
         true},
        {"the object leaves its scope", -1, [](auto& o, auto&) { o.OnLeaveScope(); }, true},
        {"the object enters its scope", -1, [](auto& o, auto&) { o.OnEnterScope(); }, true},
        {"the object gives up its display elements", -1, [](auto& o, auto&) { o.ReleaseDisplayElements(); },
         true},
        {"the object reads its template again", -1,
         [](auto& o, auto&) { o.LoadDataFromTemplate(false, true); }, true},
    };
    // Uneven times, so that a clock built from one summed step or in another order could differ in
    // its last bits from the expected sum, which is compared exactly.
    const float frames[] = {0.016f, 0.0173f, 0.0331f, 0.0089f, 0.02f};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        KYNGameObject fresh(7, KynNameValue(), -1, 0, &table);
        std::vector<std::string> runs;
        std::vector<TestComponent*> components;
        for (const char* label : {"a", "r", "c", "d"})
        {
            // Only "r" is of the resting type, which makes the cast of component 1 below valid.
            std::unique_ptr<TestComponent> owned = std::string(label) == "r"
                                                       ? std::make_unique<RestingComponent>(label, &runs)
                                                       : std::make_unique<TestComponent>(label, &runs);
            components.push_back(owned.get());
            fresh.AddComponent(std::move(owned));
            fresh.StartComponent(components.back());
        }
        // The fourth component, "d", stays inactive so that a case can activate it.
        for (size_t i = 0; i < 3; ++i)
        {
            components[i]->Activate();
        }
        auto& resting = static_cast<RestingComponent&>(*components[1]);
        float expected = 0.0f;
        fresh.Run(1000, frames[0]);
        expected += frames[0];
        fresh.Run(1016, frames[1]);
        expected += frames[1];
        EXPECT_TRUE(resting.rested);
        EXPECT_TRUE(resting.IsResting());
        // The resting one runs in the first frame and is left out of the second.
        EXPECT_EQ(runs, (std::vector<std::string>{"a:run", "r:run", "c:run", "a:run", "c:run"}));
        // Includes the second frame's time, although the component did not run in it.
        EXPECT_EQ(resting.Clock(), expected);

        // The third frame: the wake, by whom the case says.
        runs.clear();
        // Once woken it is to stay awake, so that the next frames can show it running normally.
        resting.restAfterRun = false;
        if (c.by < 0)
        {
            c.wake(fresh, components);
        }
        else
        {
            // The hook stays in place for the later frames, so the flag limits the wake to the
            // third one.
            components[static_cast<size_t>(c.by)]->onRun = [&, done = false](TestComponent&) mutable
            {
                if (!done)
                {
                    done = true;
                    c.wake(fresh, components);
                }
            };
        }
        fresh.Run(1033, frames[2]);
        expected += frames[2];
        // True only for exactly one run; the check for at most one run below tells a double run
        // from none.
        const bool ran = std::count(runs.begin(), runs.end(), "r:run") == 1;
        EXPECT_EQ(ran, c.runsInThatFrame);
        EXPECT_LE(std::count(runs.begin(), runs.end(), "r:run"), 1);
        // Holds also where the component was woken too late to run: its time for this frame must
        // still be counted, and only once.
        EXPECT_EQ(resting.Clock(), expected);

        // Awake, it runs every frame from the next on with its clock as if it had never rested, unless
        // nothing woke it.
        runs.clear();
        fresh.Run(1066, frames[3]);
        expected += frames[3];
        // The case is recognised by its text, so the two strings must stay the same. In all other
        // cases it is awake by now, also where the only event was the activation of another
        // component.
        const bool woken = std::string(c.what) != "nothing wakes it";
        EXPECT_EQ(std::count(runs.begin(), runs.end(), "r:run"), woken ? 1 : 0);
        EXPECT_EQ(resting.IsResting(), !woken);
        EXPECT_EQ(resting.resumed, woken ? 1 : 0);
        EXPECT_EQ(resting.Clock(), expected);
        // Ends the rest in the one case where it still lasts; for the others there is nothing left
        // to hand back and the clock must not change.
        resting.Wake();
        EXPECT_EQ(resting.clock, expected);
        fresh.Run(1075, frames[4]);
        EXPECT_EQ(resting.clock, expected + frames[4]);
    }
}

TEST_F(GameObjectTest, RestIsRefusedWhereTheOwnerCannotKeepIt)
{
    // Has no owner, so there is nobody to carry its clock or to leave it out of a walk.
    RestingComponent loose("loose");
    EXPECT_FALSE(loose.RestWith(true, true));
    EXPECT_FALSE(loose.IsResting());

    std::vector<RestingComponent*> components;
    // Two more than the 32 components that can rest, to reach the limit from both sides.
    for (int i = 0; i < 34; ++i)
    {
        auto owned = std::make_unique<RestingComponent>(std::to_string(i), &events);
        components.push_back(owned.get());
        components.back()->restAfterRun = false;
        object.AddComponent(std::move(owned));
        object.StartComponent(components.back());
    }
    // Not on the active list: it has no run to leave.
    EXPECT_FALSE(components[0]->RestWith(false, false));
    for (RestingComponent* component : components)
    {
        component->Activate();
    }
    // Takes the object's one counter and one clock, so the next component that asks for either of
    // them is refused.
    EXPECT_TRUE(components[0]->RestWith(true, true));
    // The object keeps one count and one clock.
    EXPECT_FALSE(components[1]->RestWith(true, false));
    EXPECT_FALSE(components[1]->RestWith(false, true));
    // A rest that needs neither is still possible while component 0 holds both.
    EXPECT_TRUE(components[1]->RestWith(false, false));
    // Index 31 is the last that can rest; index 32, the thirty-third component, is refused and
    // goes on running.
    EXPECT_TRUE(components[31]->RestWith(false, false));
    EXPECT_FALSE(components[32]->RestWith(false, false));
    events.clear();
    object.Run(10, 0.1f);
    // Components 0, 1 and 31 rest, which leaves 34 - 3 = 31 runs.
    EXPECT_EQ(events.size(), 31u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "0:run"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "31:run"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "32:run"), 1);
    // The count and the clock are free again once their holder woke.
    components[0]->Wake();
    // The one frame of 0.1 that it sat out was carried for it and handed back on waking.
    EXPECT_FLOAT_EQ(components[0]->clock, 0.1f);
    EXPECT_TRUE(components[2]->RestWith(true, true));
}

TEST_F(GameObjectTest, TimeSinceCreatedAdvancesFromTheSecondRun)
{
    // The first run only sets the starting point, however large its time is; the second adds 5250
    // - 5000 = 250.
    object.Run(5000, 0.1f);
    EXPECT_EQ(object.GetTimeSinceCreated(), 0u);
    object.Run(5250, 0.1f);
    EXPECT_EQ(object.GetTimeSinceCreated(), 250u);

    KynNameValue config;
    // The age reported by the server is the starting value: 1000 plus the 20 ms between the two
    // runs gives 1020.
    config.SetUInt32(u"time_since_created_on_server", 1000u);
    KYNGameObject server(8, config, -1, 0, &table);
    server.Run(10, 0.1f);
    server.Run(30, 0.1f);
    EXPECT_EQ(server.GetTimeSinceCreated(), 1020u);
}

TEST_F(GameObjectTest, PrepareForDeletionWarnsEveryComponentLastFirstBeforeAnyShutdown)
{
    TestComponent& a = Add("a");
    Add("b");
    TestGameMessage prototype;
    a.Listen(prototype);
    object.PrepareForDeletion();
    // Two full passes, both from the last component to the first. While a component gets its
    // warning, no other one has been shut down yet.
    EXPECT_EQ(events, (std::vector<std::string>{"b:pending", "a:pending", "b:shutdown", "a:shutdown"}));
    // The object has dropped its listener entries, so messages sent through it no longer reach the
    // component.
    EXPECT_EQ(object.CountListeners(TestGameMessage::kID), 0);
    // The handlers stay for direct calls.
    EXPECT_TRUE(a.IsMessageRegistered(TestGameMessage::kID));
    TestGameMessage direct;
    EXPECT_TRUE(a.iSendMessage(direct));
}

TEST_F(GameObjectTest, GroupNamesAreJoinedBySemicolons)
{
    object.AddGroupName(u"A");
    object.AddGroupName(u"B");
    EXPECT_EQ(object.GetGroupNames(), u"A;B");
}

TEST_F(GameObjectTest, RegistrationBeforeStartupIsIgnored)
{
    TestComponent loose("x", &events);
    TestGameMessage prototype;
    // Without an owner the registration is dropped entirely: no handler is kept for a direct call
    // and no listener entry is made.
    loose.Listen(prototype);
    EXPECT_FALSE(loose.IsMessageRegistered(TestGameMessage::kID));
    EXPECT_EQ(loose.CountOwnerListeners(TestGameMessage::kID), 0);
    TestGameMessage message;
    EXPECT_FALSE(loose.iSendMessage(message));
}

TEST_F(GameObjectTest, ListenersOfOneIdAreCalledFirstThenNewestToOldest)
{
    TestComponent& a = Add("a");
    TestComponent& b = Add("b");
    TestComponent& c = Add("c");
    // The 0x40 flag lets one id have several listeners; a later test uses 0x00, where a second one
    // is refused.
    TestGameMessage several(0x40);
    a.Listen(several);
    b.Listen(several);
    c.Listen(several);
    EXPECT_EQ(a.CountOwnerListeners(TestGameMessage::kID), 3);
    TestGameMessage message(0x40);
    EXPECT_EQ(object.iSendMessage(message), 3);
    // Registered as a, b, c but called as a, c, b: the first keeps its place and the rest follow
    // from the newest back.
    EXPECT_EQ(events, (std::vector<std::string>{"a:got1000", "c:got1000", "b:got1000"}));
}

TEST_F(GameObjectTest, ASingleListenerIdRefusesASecondComponent)
{
    TestComponent& a = Add("a");
    TestComponent& b = Add("b");
    TestGameMessage single(0x00);
    a.Listen(single);
    b.Listen(single);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Message 'TestGameMessage' Registered Twice, Object , ObjID: 42, ZIM: -1", 4));
    // The second registration is refused with a warning, and the first listener keeps its place.
    EXPECT_EQ(object.CountListeners(TestGameMessage::kID), 1);
    // Registering again for the same id keeps one entry and still warns.
    LogCapture::Get().Clear();
    a.Listen(single);
    EXPECT_EQ(object.CountListeners(TestGameMessage::kID), 1);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Registered Twice", 4));

    TestComponent& c = Add("c");
    TestGameMessage other(0x40, 1001);
    c.Listen(other, true);
    c.Listen(other, true);
    // The same component registering twice for an id that allows several listeners is still
    // entered once.
    EXPECT_EQ(object.CountListeners(1001), 1);
    // Taking out an id the component never had still asks the object.
    b.UnregisterMessage(1001);
    EXPECT_EQ(object.CountListeners(1001), 1);
    c.UnregisterMessage(1001);
    EXPECT_EQ(object.CountListeners(1001), 0);
}

// Handlers change the listeners of the id they are called for; the walk neither breaks nor calls a component
// that left.
TEST_F(GameObjectTest, HandlersMayRegisterAndUnregisterDuringDispatch)
{
    // All four are started up front, but d is not listening yet; only a's handler brings it in.
    TestComponent& a = Add("a");
    TestComponent& b = Add("b");
    TestComponent& c = Add("c");
    TestComponent& d = Add("d");
    TestGameMessage several(0x40);
    a.Listen(several);
    b.Listen(several);
    c.Listen(several);
    // Order: a, c, b. a takes c off and adds d; c must not be called, d joins from the next message on.
    a.onHandle = [&](TestComponent&, GameMessageBase&)
    {
        // The component c is next in line when it is taken off, so the running walk has to notice
        // that the entry is gone.
        c.UnregisterMessage(TestGameMessage::kID);
        d.Listen(several);
        for (int i = 0; i < 20; ++i)
        {
            // Grows the list well past any inline room.
            d.UnregisterMessage(TestGameMessage::kID);
            d.Listen(several);
        }
        return true;
    };
    TestGameMessage message(0x40);
    // Only a and b are counted: c left before its turn and d joined too late for this message.
    EXPECT_EQ(object.iSendMessage(message), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"a:got1000", "b:got1000"}));
    events.clear();
    // Without the hook the list stays as it is, so the second message shows the order reached: a
    // first, then d as the newest, then b.
    a.onHandle = nullptr;
    EXPECT_EQ(object.iSendMessage(message), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"a:got1000", "d:got1000", "b:got1000"}));
}

// Routing by kind and by the keep-local and from-network bits.
TEST_F(GameObjectTest, RoutingByKindAndFlagBits)
{
    struct Case
    {
        uint32_t flags;
        bool sent;
        bool delivered;
        int32_t count;
    };
    // Below the 0x40 flag stands the kind: 2 is only sent, 3 and 5 are sent and delivered, and the
    // others here are only delivered. The from-network bit stops 3 and 5 from going out again but
    // does not stop 2. The keep-local bit stops all three, so a kept 2 goes nowhere and still
    // counts 1.
    const std::vector<Case> cases = {
        {0x40 | 0, false, true, 1},
        {0x40 | 1, false, true, 1},
        {0x40 | 4, false, true, 1},
        {0x40 | 6, false, true, 1},
        {0x40 | 63, false, true, 1},
        {0x40 | 2, true, false, 1},
        {0x40 | 2 | GameMessageBase::kFromNetwork, true, false, 1},
        {0x40 | 2 | GameMessageBase::kKeepLocal, false, false, 1},
        {0x40 | 3, true, true, 1},
        {0x40 | 5, true, true, 1},
        {0x40 | 3 | GameMessageBase::kFromNetwork, false, true, 1},
        {0x40 | 5 | GameMessageBase::kFromNetwork, false, true, 1},
        {0x40 | 3 | GameMessageBase::kKeepLocal, false, true, 1},
        {0x40 | 5 | GameMessageBase::kKeepLocal, false, true, 1},
    };
    TestComponent& listener = Add("a");
    TestGameMessage prototype(0x40);
    listener.Listen(prototype);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "flags 0x" << std::hex << c.flags);
        events.clear();
        network.sentToServer.clear();
        TestGameMessage message(c.flags);
        EXPECT_EQ(object.iSendMessage(message), c.count);
        EXPECT_EQ(network.sentToServer.size(), c.sent ? 1u : 0u);
        if (c.sent)
        {
            // The network notes the id of the object that the message was sent for.
            EXPECT_EQ(network.sentToServer[0], 42u);
        }
        EXPECT_EQ(events.size(), c.delivered ? 1u : 0u);
    }
}

// Build mode's batch move goes to the server and to the inventory; the server's own batch move is only
// delivered, or the server would get its answer back.
TEST_F(GameObjectTest, ABatchMoveFromTheServerIsDeliveredAndNotSentBack)
{
    TestComponent& inventory = Add("inventory");
    inventory.Listen(MoveInventoryBatch());
    MoveInventoryBatch local;
    EXPECT_EQ(object.iSendMessage(local), 1);
    EXPECT_EQ(network.sentToServer, (std::vector<KYNOBJID>{42}));

    network.sentToServer.clear();
    events.clear();
    BitStream payload;
    // A message written out and created again through the registry arrives as one from the server
    // would, with whatever marks the registry puts on it, instead of having a flag set by hand.
    MoveInventoryBatch().serialize(payload);
    auto received = GameMessageRegistry::Instance().CreateFromNetwork(MoveInventoryBatch::kID, 42, payload);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(object.iSendMessage(received->GetGameMessage()), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"inventory:got868"}));
    // Nothing goes back out, while the inventory did get the message.
    EXPECT_TRUE(network.sentToServer.empty());
}

TEST_F(GameObjectTest, MessagesTheObjectAnswersItself)
{
    // One component listens for all three messages, so an empty event list means that the object
    // kept the message to itself.
    TestComponent& listener = Add("a");
    GetName nameProbe;
    listener.Listen(nameProbe);
    ShowsNametag nametag;
    listener.Listen(nametag);
    ChangeObjectWorldState state;
    listener.Listen(state);

    // GetName never reaches a component.
    GetName name;
    EXPECT_EQ(object.iSendMessage(name), 1);
    EXPECT_TRUE(events.empty());

    // ShowsNametag is filled but counts only the components' answers.
    listener.onHandle = [](TestComponent&, GameMessageBase&) { return false; };
    ShowsNametag shows;
    // Set to the opposite of the expected answer, so that false can only come from the object
    // having written it.
    shows.bShow = true;
    // The listener returns false and the object does not count its own filling of the field, which
    // leaves 0.
    EXPECT_EQ(object.iSendMessage(shows), 0);
    EXPECT_FALSE(shows.bShow);

    // A change to the state the object is in does nothing at all.
    events.clear();
    ChangeObjectWorldState same;
    // The new message asks for the state that the object already has, so not even the listening
    // component is called.
    EXPECT_EQ(object.iSendMessage(same), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(network.sentToServer.empty());

    // The components see a real change while the object still has the old state.
    int32_t seenState = -1;
    listener.onHandle = [&](TestComponent&, GameMessageBase&)
    {
        seenState = object.GetObjectWorldState();
        return true;
    };
    ChangeObjectWorldState change;
    change.newState = WorldState::WORLDSTATE_INVENTORY;
    // Counts the component and the object itself.
    EXPECT_EQ(object.iSendMessage(change), 2);
    // The variable began at -1, so 0 proves that the handler ran and saw the old state; the new
    // one, 2, is in place only after the dispatch.
    EXPECT_EQ(seenState, 0);
    EXPECT_EQ(object.GetObjectWorldState(), 2);
}

TEST_F(GameObjectTest, GetConfigDataCarriesTheVersionAndTheComponentsKeys)
{
    TestComponent& listener = Add("a");
    GetConfigData probe;
    listener.Listen(probe);
    listener.onHandle = [](TestComponent&, GameMessageBase& message)
    {
        // Writes into the same message that the object fills, so the caller finds this key next to
        // the object's own.
        static_cast<GetConfigData&>(message).configData.SetInt32(u"extra", 9);
        return true;
    };
    GetConfigData config;
    // One for the object's own answer and one for the component's.
    EXPECT_EQ(object.iSendMessage(config), 2);
    EXPECT_EQ(config.configData.GetUInt32(u"V"), 2u);
    EXPECT_EQ(config.configData.GetInt32(u"template"), -1);
    EXPECT_EQ(config.configData.GetUInt64(u"objid"), 42u);
    EXPECT_TRUE(config.configData.HasKey(u"name"));
    EXPECT_EQ(config.configData.GetInt32(u"extra"), 9);
}

TEST_F(GameObjectTest, AnObjectWithoutTemplateKeepsItsDefaults)
{
    int loaded = 0;
    struct Loading : TestComponent
    {
        // Holds the counter by reference, so the test can read it after the component has been
        // moved into the object.
        explicit Loading(int& count) : TestComponent("l"), mCount(count) {}
        bool LoadDataFromTemplate(bool) override
        {
            ++mCount;
            return true;
        }
        int& mCount;
    };
    // Added but not started: loading from the template asks the components in the list whether or
    // not they have been started.
    object.AddComponent(std::make_unique<Loading>(loaded));
    // Having no template counts as success, and the component is still asked exactly once.
    EXPECT_TRUE(object.LoadDataFromTemplate(false, false));
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(object.GetName().empty());
    EXPECT_TRUE(object.GetType().empty());
    // The default distance stays in force, as there is no template to replace it.
    EXPECT_FLOAT_EQ(object.GetInteractionDistance(), 16.0f);
}
} // namespace

namespace
{
TEST_F(GameObjectTest, EditorAttributesArePushedIntoTheObjectAndPulledBack)
{
    KynNameValue config;
    config.SetWString(u"CheckPrecondition", u"12");
    config.SetBool(u"loadOnClientOnly", true);
    KYNGameObject configured(9, config, -1, 0, &table);
    // The config was only stored by the constructor; the precondition and the client-only flag are
    // checked after this call has read them.
    EXPECT_TRUE(configured.LoadConfigData());
    EXPECT_EQ(configured.GetPrecondition(), u"12");
    EXPECT_TRUE(configured.GetLoadOnClientOnly());

    QMAttributesPush push;
    // Names only one attribute. The pull below still finds the other two as the config set them,
    // so a push leaves alone what it does not mention.
    push.attributes.SetFloat(u"interaction_distance", 4.5f);
    EXPECT_EQ(configured.iSendMessage(push), 1);
    QMAttributesPull pull;
    EXPECT_EQ(configured.iSendMessage(pull), 1);
    EXPECT_FLOAT_EQ(pull.attributes.GetFloat(u"interaction_distance"), 4.5f);
    EXPECT_TRUE(pull.attributes.GetBool(u"loadOnClientOnly"));
    EXPECT_EQ(pull.attributes.GetWString(u"CheckPrecondition"), u"12");

    // Nobody answers IsDead; an object without a template has no components to build.
    EXPECT_FALSE(configured.IsDead());
    EXPECT_TRUE(configured.getRequiredComponentDefinition().empty());
}
} // namespace
