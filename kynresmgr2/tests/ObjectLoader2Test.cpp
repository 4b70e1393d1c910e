/*
 * Sends load, cancel, query and zone-name messages through an interface table to a resource
 * manager and checks what reaches the game-object world, the log and the level. The fixture wires
 * configuration, world, component registry and a hand-moved clock together, and its components
 * append to one shared list of steps, so a test can compare the order of the loader's calls. A
 * plain request is carried out inside the send. One with stampRequest set waits in a queue until a
 * later Run, where delay, expiry, cancellation and the time budget of a frame decide its fate.
 */
#include "ResMgrTestSupport.h"

#include "kyngame/KYNComponent.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGameObject.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7178.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrGetZoneFilenameMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrMsg11023.h"
#include "kynresmgr2/ResMgrMsg11036.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A component of the fixture set: records each step the loader takes with it.
class StepComponent : public KYNComponent
{
public:
    // The step list is held by reference and belongs to the fixture, so a component must not be
    // called once the fixture's list is gone. The label is the component's own copy.
    StepComponent(std::string label, int32_t componentID, std::vector<std::string>& steps)
        : KYNComponent(componentID), m_label(std::move(label)), m_steps(steps)
    {
    }
    // Leaves a mark in the shared configuration that a later LoadConfigData can look for. The
    // label is widened character by character, which is right for plain ASCII labels such as
    // "render".
    void PrepareConfigData(KynNameValue& configData) override
    {
        m_steps.push_back(m_label + ".prepare");
        configData.SetBool(u"prepared_by_" + std::u16string(m_label.begin(), m_label.end()), true);
    }
    // The "+" is added only when the render component's mark is already present. "status.config+"
    // therefore shows that the preparing pass of render ran before status loaded its
    // configuration.
    bool LoadConfigData(const KynNameValue& configData) override
    {
        m_steps.push_back(m_label + ".config" + (configData.HasKey(u"prepared_by_render") ? "+" : ""));
        return true;
    }
    // Notes whether the owner still has a load hold at this moment, before the base class does its
    // own start work. Recording after the base call could hide a hold released in between.
    void Startup(KYNGameObject* owner) override
    {
        m_steps.push_back(m_label + ".start" + (owner->GetLoadHolds() > 0 ? " held" : ""));
        KYNComponent::Startup(owner);
    }
    const std::string& GetLabel() const { return m_label; }

private:
    std::string m_label;
    std::vector<std::string>& m_steps;
};

// The game-object interface over fixtures/gamedata.xml with a resource manager whose registry builds types
// 2 and 7 (7 twice) and one local-player extra; type 99 of template 100 has no component.
class ObjectLoaderTest : public ::testing::Test
{
protected:
    // Builds the whole environment in dependency order: settings first, then the world, then the
    // registry contents, and last the resource manager, which is given pointers to the table, the
    // clock and the registry.
    ObjectLoaderTest()
    {
        config.stored.SetWString(u"DBFILE", u"fixtures/gamedata.xml");
        config.stored.SetBool(u"LOADQVPDB", false);
        table.RegisterInterface(&config);
        table.RegisterInterface(&world);
        world.Startup();
        // A type number may be registered more than once. Each registration adds a creator, and
        // they run in the order of registration, so type 7 yields status and then destroyable.
        Add(2, "render");
        Add(7, "status");
        Add(7, "destroyable");
        // This creator belongs to no component row of a template, so it gives its component the id
        // -1, which later shows up as "chat:-1".
        registry.RegisterLocalPlayerExtra([this](const ObjectComponentRegistry::Context&)
                                          { return std::make_unique<StepComponent>("chat", -1, steps); });
        registry.RegisterEveryObject(
            [this](const ObjectComponentRegistry::Context& context) -> std::unique_ptr<KYNComponent>
            {
                // A creator may decline by returning null. The loader then adds nothing for it, so
                // this one can be registered for all objects and still act on the request's flag
                // alone.
                if (!context.request.overheadIcon)
                {
                    return nullptr;
                }
                return std::make_unique<StepComponent>("icon", context.componentID, steps);
            });
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.clock = &clock;
        setup.components = &registry;
        setup.resourceFolder = "fixtures/res";
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(resmgr.get());
        resmgr->Startup();
        // Lines logged during startup are dropped here, so the counts in the tests cover only what
        // the test itself causes.
        ResMgrLogCapture::Get().Clear();
    }
    // The resource manager stops first, while the world and the table it works with are still
    // there. Then the objects are deleted, and the world is shut down last.
    ~ObjectLoaderTest() override
    {
        resmgr->Shutdown();
        KYNDeleteAllGameObjects all;
        world.iSendMessage(&all);
        world.Shutdown();
    }
    // Registers a creator that makes a labelled component. The label is captured by value because
    // the creator lives on in the registry after this call has returned.
    void Add(int32_t type, const std::string& label)
    {
        registry.Register(type,
                          [this, label](const ObjectComponentRegistry::Context& context)
                          {
                              // The object must already carry its template number when its
                              // components are built, and the request handed to the creator must
                              // be the one for that object.
                              EXPECT_EQ(context.request.templateID, context.object.GetTemplateID());
                              return std::make_unique<StepComponent>(label, context.componentID, steps);
                          });
    }
    // Returns a pointer into the world's own map, or null when the id is not there. The world
    // keeps ownership, so the pointer is good only as long as the object stays in the map.
    KYNGameObject* Find(KYNOBJID id)
    {
        const auto found = world.GetWorldObjects().find(id);
        return found == world.GetWorldObjects().end() ? nullptr : found->second.get();
    }
    // Lists the components in the object's order as "label:id", for example "render:20". The
    // unchecked cast relies on the fixture's registry creating nothing but StepComponent.
    std::vector<std::string> Labels(KYNGameObject& object)
    {
        std::vector<std::string> labels;
        for (const auto& component : object.GetComponents())
        {
            labels.push_back(static_cast<StepComponent&>(*component).GetLabel() + ":" +
                             std::to_string(component->GetComponentID()));
        }
        return labels;
    }
    // Delivers the request during the call and returns the handler's answer. For a request without
    // stampRequest the object can be looked up as soon as this returns.
    bool Send(ResMgrLoadObjectMsg& load)
    {
        return table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE);
    }

    // Members are destroyed in reverse order, so the resource manager, declared after the table,
    // the registry and the clock it points to, goes before them. Keep that order when adding
    // members.
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    KYNGameObjInterface world{&table};
    ObjectComponentRegistry registry;
    ManualClock clock;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
    std::vector<std::string> steps;
};
} // namespace

// Covers the plain path from start to end. Template 100 has a row of type 2 with component id 20
// and one of type 7 with id 70, and both components made for type 7 share the id 70.
TEST_F(ObjectLoaderTest, ComponentsAreBuiltByTypeNumberAndTheObjectEntersTheWorld)
{
    ResMgrLoadObjectMsg load;
    load.objectID = 0x0400000000000101ull;
    load.templateID = 100;
    EXPECT_TRUE(Send(load));
    KYNGameObject* object = Find(load.objectID);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsAddedToWorld());
    EXPECT_FALSE(object->IsLocalPlayer());
    // The hold seen by each Startup must be released again by the time the send returns.
    EXPECT_EQ(object->GetLoadHolds(), 0);
    // Type order from the registry rows; the unbuilt type 99 is left out and named once in the log.
    EXPECT_EQ(Labels(*object), (std::vector<std::string>{"render:20", "status:70", "destroyable:70"}));
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"component type 99 is not built yet", 2), 1u);
    // Every component prepares the configuration before any loads it, and all start under the load hold.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"render.prepare", "status.prepare", "destroyable.prepare",
                                        "render.config+", "status.config+", "destroyable.config+",
                                        "render.start held", "status.start held", "destroyable.start held"}));

    // A second object of the same template meets the unbuilt type again, yet the count stays at
    // one: the log line is written once per type and not once per object.
    ResMgrLoadObjectMsg again;
    again.objectID = 0x0400000000000102ull;
    again.templateID = 100;
    EXPECT_TRUE(Send(again));
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"component type 99 is not built yet", 2), 1u);
}

// Template 101 has only the render row, so the list shows clearly that the extra for the local
// player comes after the typed component.
TEST_F(ObjectLoaderTest, TheLocalPlayerGetsItsExtraComponentsAndTheFlag)
{
    ResMgrLoadObjectMsg load;
    load.objectID = 0x0400000000000201ull;
    load.templateID = 101;
    load.isLocalPlayer = true;
    EXPECT_TRUE(Send(load));
    KYNGameObject* object = Find(load.objectID);
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->IsLocalPlayer());
    EXPECT_EQ(Labels(*object), (std::vector<std::string>{"render:21", "chat:-1"}));
}

// Loads template 101 twice, once with the icon flag and once without. The difference between the
// two objects can then come only from the request and not from the template.
TEST_F(ObjectLoaderTest, EveryObjectCreatorsRunAfterTheTypedOnesAndDecidePerObject)
{
    ResMgrLoadObjectMsg icon;
    icon.objectID = 0x0400000000000301ull;
    icon.templateID = 101;
    icon.overheadIcon = true;
    icon.noName = true;
    EXPECT_TRUE(Send(icon));
    KYNGameObject* object = Find(icon.objectID);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Labels(*object), (std::vector<std::string>{"render:21", "icon:-1"}));
    EXPECT_TRUE(object->HasNoName());

    ResMgrLoadObjectMsg plain;
    plain.objectID = 0x0400000000000302ull;
    plain.templateID = 101;
    EXPECT_TRUE(Send(plain));
    ASSERT_NE(Find(plain.objectID), nullptr);
    // The creator for all objects ran here too but returned null, so only the typed component
    // remains and no empty entry is left in the list.
    EXPECT_EQ(Labels(*Find(plain.objectID)), std::vector<std::string>{"render:21"});
    EXPECT_FALSE(Find(plain.objectID)->HasNoName());
}

// The id is left at its default, which counts as no id. The send must answer false and the world
// must stay empty, although template 100 itself is known.
TEST_F(ObjectLoaderTest, AnObjectWithoutAnIdIsGivenUp)
{
    ResMgrLoadObjectMsg load;
    load.templateID = 100;
    EXPECT_FALSE(Send(load));
    EXPECT_TRUE(world.GetWorldObjects().empty());
}

// Each failed load is told to the level, which marks the place for the world's game masters: an object
// without an id is error kind 0, a template number the registry does not know kind 2 (the bare object still
// loads), one the world refuses (here a second object under an id in use) kind 5. A known template, or
// none asked for, reports nothing.
TEST_F(ObjectLoaderTest, AFailedLoadIsReportedToTheLevelWithWhereTheObjectWouldHaveStood)
{
    // The rows share one world and build on each other: "the id again" fails only because the row
    // before it has already placed object 4321. Changing their order changes the expected results.
    const struct
    {
        const char* what;
        KYNOBJID id;
        ZIM templateID;
        bool loaded;
        int32_t kind; // -1: nothing reported
    } cases[] = {
        {"no id", 0, 100, false, 0},           {"a known template", 4321, 100, true, -1},
        {"the id again", 4321, 100, false, 5}, {"an unknown template", 4322, 555, true, 2},
        {"no template", 4323, -1, true, -1},
    };
    // Takes the level's place in the table and keeps what is posted to it. It is a local object,
    // so it has to be unregistered before the test ends, as the table outlives it.
    ResMgrPostRecorder level(KYN_INTERFACE_LEVEL);
    table.RegisterInterface(&level);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        level.posted.clear();
        level.priorities.clear();
        ResMgrLoadObjectMsg load;
        load.objectID = c.id;
        load.templateID = c.templateID;
        load.position = NiPoint3(1, 2, 3);
        // The request stores the rotation as x, y, z, w. These values are a quarter turn about the
        // y axis, since the sine and cosine of 45 degrees are both about 0.7071.
        load.rotation = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
        load.scale = 2.5f;
        load.configData.SetWString(u"name", u"Crate");
        EXPECT_EQ(Send(load), c.loaded);
        // The object is present for each row with a real id, even where the load is refused: the
        // object already standing under 4321 stays in place.
        EXPECT_EQ(Find(c.id) != nullptr, c.id != 0);
        if (c.kind == -1)
        {
            EXPECT_TRUE(level.posted.empty());
            continue;
        }
        EXPECT_EQ(level.posted.size(), 1u);
        // A wrong count has been reported by now. The rest of the case is skipped because
        // posted[0] may not exist.
        if (level.posted.size() != 1u)
        {
            continue;
        }
        // The message number is checked before the cast below, which does no check of its own.
        ASSERT_EQ(level.posted[0]->msgID, LevelMsg7178::kID);
        EXPECT_EQ(level.priorities[0], 0.1f);
        const auto& failed = static_cast<const LevelMsg7178&>(*level.posted[0]);
        EXPECT_EQ(failed.errorKind, c.kind);
        EXPECT_EQ(failed.objectID, c.id);
        EXPECT_EQ(failed.templateID, c.templateID);
        // The text of the report is the "name" value of the request's configuration data.
        EXPECT_EQ(failed.errorText, u"Crate");
        EXPECT_EQ(failed.position, NiPoint3(1, 2, 3));
        // The level's message keeps w first.
        EXPECT_EQ(failed.rotation, NiQuaternion(0.70710678f, 0.0f, 0.70710678f, 0.0f));
        EXPECT_EQ(failed.scale, 2.5f);
        EXPECT_EQ(failed.configData.GetWString(u"name"), u"Crate");
    }
    table.UnregisterInterface(&level);
}

// Three requests go in together with delay and expiry in milliseconds: 0 and none, 500 and none,
// 2000 and 1000. An expiry of 0 means the request does not expire. The clock and the time given to
// Run are moved on by the same amounts.
TEST_F(ObjectLoaderTest, QueuedCreationWaitsForItsDelayAndDropsExpiredRequests)
{
    const struct
    {
        KYNOBJID id;
        uint32_t delayMs;
        uint32_t expiryMs;
    } queued[] = {
        {0x0400000000000301ull, 0, 0}, {0x0400000000000302ull, 500, 0}, {0x0400000000000303ull, 2000, 1000}};
    for (const auto& q : queued)
    {
        ResMgrLoadObjectMsg load;
        load.objectID = q.id;
        load.templateID = 101;
        // With this flag the send only queues the request. It answers true, yet no object exists
        // until a later Run, even with a delay of 0.
        load.stampRequest = true;
        load.creationDelayMs = q.delayMs;
        load.expiryMs = q.expiryMs;
        EXPECT_TRUE(Send(load));
        EXPECT_EQ(Find(q.id), nullptr);
    }
    resmgr->Run(1000, 0.016f);
    // No time has passed since queuing, so the request without a delay is carried out and the one
    // with 500 ms still waits.
    EXPECT_NE(Find(queued[0].id), nullptr);
    EXPECT_EQ(Find(queued[1].id), nullptr);
    clock.AdvanceSeconds(0.5);
    resmgr->Run(1500, 0.016f);
    EXPECT_NE(Find(queued[1].id), nullptr);
    clock.AdvanceSeconds(1.0);
    resmgr->Run(2500, 0.016f);
    // Now 1500 ms have passed. The third request is past its expiry of 1000 ms but short of its
    // delay of 2000 ms, so it is dropped with one log line and never becomes an object.
    EXPECT_EQ(Find(queued[2].id), nullptr);
    EXPECT_EQ(ResMgrLogCapture::Get().Count(u"expired", 2), 1u);
    ResMgrGetPendingCountMsg count;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &count, KYN_MSG_SITE);
    EXPECT_EQ(count.delayedLoadCount, 0u);
}

// Neither request has a delay, so both would load on the very next Run. The empty world afterwards
// is thus due to the cancellation, which has to arrive before that Run.
TEST_F(ObjectLoaderTest, CancellingTheZonesDelayedLoadsWithdrawsThemAll)
{
    for (KYNOBJID id : {0x0400000000000401ull, 0x0400000000000402ull})
    {
        ResMgrLoadObjectMsg load;
        load.objectID = id;
        load.templateID = 101;
        load.stampRequest = true;
        Send(load);
    }
    ResMgrMsg11023 cancelAll;
    table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &cancelAll, KYN_MSG_SITE);
    resmgr->Run(1000, 0.016f);
    EXPECT_TRUE(world.GetWorldObjects().empty());
}

// Posting hands the message over to the table, unlike a send, where the caller keeps it. The first
// checks pin the defaults of a fresh request: template -1, meaning none, and 1 in the last
// rotation value, which is w.
TEST_F(ObjectLoaderTest, APostedLoadRequestIsCarriedOutNotLost)
{
    std::unique_ptr<ResMgrLoadObjectMsg> load = CreateResMgrLoadObjectMsg();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->templateID, -1);
    EXPECT_FLOAT_EQ(load->rotation[3], 1.0f);
    load->objectID = 0x0400000000000501ull;
    load->templateID = 101;
    load->stampRequest = true;
    table.PostInterfaceMessage(KYN_INTERFACE_RESMGR, 1.0f, std::move(load), KYN_MSG_SITE);
    EXPECT_EQ(resmgr->GetQueuedCount(), 0u);
    resmgr->Run(1000, 0.016f);
    // The id is written out again because load was moved away by the post and must not be read any
    // more.
    EXPECT_NE(Find(0x0400000000000501ull), nullptr);
}

// The request succeeds as a message in each row, even when no name is found. A failure shows only
// as an empty file name and a log line.
TEST_F(ObjectLoaderTest, ZoneFileNamesComeFromTheZoneTable)
{
    const struct
    {
        uint16_t mapID;
        bool withFolder;
        const char* fileName;
        const char16_t* logged;
    } cases[] = {
        {1000, false, "nimbus/nimbus.luz", nullptr},
        {1000, true, "maps/nimbus/nimbus.luz", nullptr},
        {1001, true, "", u"Zone (ID 1001) has invalid name in Database!"},
        {1002, true, "", u"Unable to find Zone (ID 1002) in Database!"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mapID);
        ResMgrLogCapture::Get().Clear();
        ResMgrGetZoneFilenameMsg request;
        request.zoneID.mapID = c.mapID;
        request.zoneID.cloneID = 7;
        request.withFolder = c.withFolder;
        // Filled beforehand to prove that a failed lookup clears the name instead of leaving the
        // caller's old text in it.
        request.fileName = "stale";
        EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE));
        EXPECT_EQ(request.fileName, c.fileName);
        if (c.logged != nullptr)
        {
            EXPECT_EQ(ResMgrLogCapture::Get().Count(c.logged, 3), 1u);
        }
    }
}

// The manual clock moves only inside the creator below, so the time spent in a frame equals the
// number of objects built, in milliseconds, and the result does not depend on the machine.
TEST_F(ObjectLoaderTest, QueuedCreationUsesTheRestOfTheFrameBudget)
{
    // Each object of template 101 costs a millisecond to build.
    registry.Register(2,
                      [this](const ObjectComponentRegistry::Context&)
                      {
                          clock.AdvanceSeconds(0.001);
                          return nullptr;
                      });
    for (KYNOBJID i = 0; i < 20; ++i)
    {
        ResMgrLoadObjectMsg load;
        load.objectID = 0x0400000000000600ull + i;
        load.templateID = 101;
        load.stampRequest = true;
        ASSERT_TRUE(Send(load));
    }
    // The counts are running totals. Two ordinary frames build five objects each, about 5 ms of
    // work, and the frame under a loading screen builds all ten that are left.
    const struct
    {
        bool loadingScreen;
        size_t worldCount;
    } frames[] = {{false, 5}, {false, 10}, {true, 20}};
    for (const auto& frame : frames)
    {
        ResMgrMsg11036 screen;
        screen.loadingScreenUp = frame.loadingScreen;
        // The state of the loading screen must be known before Run, because it decides how long
        // that frame may go on creating objects.
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &screen, KYN_MSG_SITE);
        resmgr->Run(1000, 0.016f);
        EXPECT_EQ(world.GetWorldObjects().size(), frame.worldCount);
    }
}
