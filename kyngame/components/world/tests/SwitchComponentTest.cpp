// The switch's settings as loaded, pulled and pushed, its answers outside the editor, the equippable mark,
// and the object loader's creators of the status effects, the equippable mark and the switch.
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kyngame/components/combat/KYNStatusEffectComponent.h"
#include "kyngame/components/inventory/KYNEquippableComponent.h"
#include "kyngame/components/world/GameplayComponentCreators.h"
#include "kyngame/components/world/KYNSwitchComponent.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/ItemEquipped.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Checks a switch component on its own, inside a world object and as made by the object loader.
// The loading test calls the component directly with no object around it, while the others send
// messages to the lever that AddSwitch enters. Whether a level interface is in the table when the
// switch is made decides which messages it registers for: picking outside the editor, attribute
// pushes inside it. Loading and pushing follow different rules for the same keys, so the tests
// cover both ways in.
class SwitchComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kLever = 700;

    KYNSwitchComponent& AddSwitch(const KynNameValue& config)
    {
        // The object ID is fixed, so a test that wants a second switch has to delete the first.
        // The returned reference is valid until then.
        auto object = Make(kLever);
        auto owned = std::make_unique<KYNSwitchComponent>(3);
        KYNSwitchComponent& component = *owned;
        component.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object));
        return component;
    }

    // The pick type and priority the lever answers to a question asked at the given priority.
    std::pair<int32_t, float> Pick(float current)
    {
        // The priority field works both ways: it goes in as the best bid so far and comes back
        // raised if the switch outbids it. A type of -1 means the switch made no bid.
        GameMsgWrapper<GetPriorityPickListType> pick(kLever);
        pick.msg.fCurrentPickTypePriority = current;
        Send(pick);
        return {pick.msg.ePickType, pick.msg.fCurrentPickTypePriority};
    }
};

TEST_F(SwitchComponentTest, LoadingReadsEachKeyWithItsRules)
{
    struct Case
    {
        const char* what;
        // Flags are listed here as 0 or 1 next to real integers and are turned into booleans when
        // the settings are built.
        std::vector<std::pair<const char16_t*, int>> ints;
        // A null pointer leaves the key out, which is different from setting it to an empty text.
        const char16_t* factions;
        const char16_t* pulledFactions;
        int32_t required;
        int32_t maximum;
        bool collision;
        float resetTime;
    };
    // The limits are worked out from both user keys: 5 required with a maximum of 2 gives 5 and 5,
    // and a maximum of 0 gives 100. The reset time stays at its default of 5 unless the timer flag
    // is set too.
    const Case cases[] = {
        {"defaults: faction 1", {}, nullptr, u"1", 1, 1, true, 5.0f},
        {"two factions, pulled in order", {}, u"7:3", u"3:7", 1, 1, true, 5.0f},
        {"the maximum raised to the required",
         {{u"switch_users_required", 5}, {u"switch_users_max", 2}},
         nullptr,
         u"1",
         5,
         5,
         true,
         5.0f},
        {"no maximum means 100", {{u"switch_users_max", 0}}, nullptr, u"1", 1, 100, true, 5.0f},
        {"pressure hears collisions",
         {{u"ignore_collision", 0}, {u"is_pressure_switch", 1}},
         nullptr,
         u"1",
         1,
         1,
         true,
         5.0f},
        {"collision off", {{u"ignore_collision", 0}}, nullptr, u"1", 1, 1, false, 5.0f},
        {"a reset time without the timer flag is not read",
         {{u"switch_reset_time", 30}},
         nullptr,
         u"1",
         1,
         1,
         true,
         5.0f},
        {"a reset time with it is",
         {{u"is_timed_switch", 1}, {u"switch_reset_time", 30}},
         nullptr,
         u"1",
         1,
         1,
         true,
         30.0f},
    };
    for (const Case& c : cases)
    {
        KynNameValue config;
        for (const auto& [key, value] : c.ints)
        {
            const std::u16string name = key;
            // Values are stored by type, so these three keys are set as booleans to match how the
            // switch reads them.
            if (name == u"ignore_collision" || name == u"is_pressure_switch" || name == u"is_timed_switch")
                config.SetBool(key, value != 0);
            else
                config.SetInt32(key, value);
        }
        if (c.factions != nullptr)
        {
            config.SetWString(u"respond_to_faction", c.factions);
        }
        KYNSwitchComponent component;
        EXPECT_TRUE(component.LoadConfigData(config)) << c.what;
        // The component belongs to no object, so the handler is called directly and the target ID
        // of 0 plays no part.
        GameMsgWrapper<QMAttributesPull> pull(0);
        component.msgQMAttributesPull(pull.msg);
        // Factions are held in an ordered set, so "7:3" is pulled as "3:7" whatever the order in
        // the data.
        EXPECT_EQ(pull.msg.attributes.GetWString(u"respond_to_faction"), c.pulledFactions) << c.what;
        EXPECT_EQ(component.GetUsersRequired(), c.required) << c.what;
        EXPECT_EQ(component.GetUsersMaximum(), c.maximum) << c.what;
        EXPECT_EQ(pull.msg.attributes.GetUInt32(u"switch_users_max"), static_cast<uint32_t>(c.maximum))
            << c.what;
        // A false ignore_collision turns collisions off, the reverse of what the key's name says.
        // When loading, the pressure flag turns them on again, as the case with both keys shows.
        EXPECT_EQ(component.ActivatesOnCollision(), c.collision) << c.what;
        EXPECT_EQ(component.GetResetTime(), c.resetTime) << c.what;
        // The time is kept as a float but pulled as a whole number.
        EXPECT_EQ(pull.msg.attributes.GetInt32(u"switch_reset_time"), static_cast<int32_t>(c.resetTime))
            << c.what;
    }
}

TEST_F(SwitchComponentTest, OutsideTheEditorItAnswersItsTypeAndClicksOnlyWhenClickable)
{
    KYNSwitchComponent& lever = AddSwitch(KynNameValue());
    EXPECT_FALSE(lever.IsMessageRegistered(QMAttributesPush::kID));
    // The switch bids 0.15 and must be strictly above the priority asked, so it wins against 0.1
    // and stays silent at 0.15.
    EXPECT_EQ(Pick(0.1f), std::make_pair(14, 0.15f));
    EXPECT_EQ(Pick(0.15f), std::make_pair(-1, 0.15f)) << "not above the priority asked";
    GameMsgWrapper<HasComponentType> has(kLever);
    has.msg.iComponent = 49;
    EXPECT_TRUE(Send(has));
    EXPECT_TRUE(has.msg.bHasComponent);
    has.msg.iComponent = 10;
    // The flag is still true from the question before, so it is cleared first; otherwise the old
    // answer would pass for a new one.
    has.msg.bHasComponent = false;
    Send(has);
    EXPECT_FALSE(has.msg.bHasComponent);
    GFxValue info;
    GameMsgWrapper<GetObjectReportInfo> report(kLever);
    report.msg.info = &info;
    Send(report);
    EXPECT_EQ(DescribeUIValue(info), "{Switch={Component ID=49,Responds to Click=true}}");
    // The next switch reuses the lever's ID. The reference to the first one is dead from here on.
    DeleteAllObjects();

    KynNameValue unclickable;
    unclickable.SetBool(u"isPickable", false);
    AddSwitch(unclickable);
    // Even a priority of 0, which a pickable switch would beat with 0.15, gets no bid.
    EXPECT_EQ(Pick(0.0f), std::make_pair(-1, 0.0f)) << "no pick answer";
}

TEST_F(SwitchComponentTest, TheEditorPushesEveryKeyAndRebuildsTheRowsForItsFlags)
{
    RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
    editorLevel.answer = true;
    // The interface is needed only while the switch is made; the switch still takes pushes after
    // it is removed.
    GetKYNInterfaceTable().RegisterInterface(&editorLevel);
    KYNSwitchComponent& lever = AddSwitch(KynNameValue());
    GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    // This mirrors the test outside the editor, where the push message is the one left
    // unregistered.
    EXPECT_FALSE(lever.IsMessageRegistered(GetPriorityPickListType::kID));

    // All five keys are applied from one message, unlike the spawner, which stops at the first key
    // it finds.
    GameMsgWrapper<QMAttributesPush> push(kLever);
    push.msg.attributes.SetWString(u"respond_to_faction", u"4");
    push.msg.attributes.SetInt32(u"switch_users_max", 0);
    push.msg.attributes.SetBool(u"is_pressure_switch", true);
    push.msg.attributes.SetInt32(u"switch_reset_time", 12);
    // Loading the same pair, pressure on and this key false, leaves collisions on. A push sets
    // them from this key alone.
    push.msg.attributes.SetBool(u"ignore_collision", false);
    ASSERT_TRUE(Send(push));
    EXPECT_TRUE(push.msg.needsControlRefresh);
    EXPECT_EQ(lever.GetFactions(), (std::set<int32_t>{4})) << "a push replaces the factions";
    EXPECT_EQ(lever.GetUsersMaximum(), 100);
    EXPECT_FALSE(lever.ActivatesOnCollision()) << "a pushed pressure flag leaves collisions alone";
    EXPECT_EQ(lever.GetResetTime(), 12.0f) << "pushed whatever the timer flag";

    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> rows(kLever);
    rows.msg.controls = &controls;
    Send(rows);
    // The second pull is deliberate: eight rows and not sixteen show that the group is built anew
    // each time.
    Send(rows);
    ASSERT_EQ(controls.GetGroups().count(u"Switch"), 1u);
    EXPECT_EQ(controls.GetGroups().at(u"Switch").size(), 8u)
        << "no pressure, timer or group name rows while their flags are off";
    GameMsgWrapper<QMAttributesPush> flags(kLever);
    flags.msg.attributes.SetBool(u"ignore_collision", true);
    flags.msg.attributes.SetBool(u"is_timed_switch", true);
    flags.msg.attributes.SetBool(u"uses_group_name", true);
    // Together the three flags bring three more rows, from 8 to 11.
    Send(flags);
    Send(rows);
    EXPECT_EQ(controls.GetGroups().at(u"Switch").size(), 11u);
}

TEST_F(SwitchComponentTest, TheLoaderMakesStatusEffectsAheadOfLaterTypeSevenComponents)
{
    LoadGameData("exhibits.xml");
    // Creators for the same type number add up instead of replacing each other, and they run in
    // the order they were registered. The status effect therefore comes before the component
    // registered below for type 7.
    ObjectComponentRegistry registry;
    GameplayComponentCreators::Register(registry, &table);
    // Another module's component of type 7, added after.
    registry.Register(7,
                      [this](const ObjectComponentRegistry::Context&) -> std::unique_ptr<KYNComponent>
                      { return std::make_unique<TestComponent>("destroyable", &events); });
    ObjectLoader2 loader{table, registry};
    ResMgrLoadObjectMsg request;
    request.objectID = 1700;
    request.templateID = 700;
    ASSERT_TRUE(loader.LoadObject(request));
    KYNGameObject* object = FindObject(1700);
    ASSERT_NE(object, nullptr);
    std::vector<std::string> kinds;
    for (const auto& component : object->GetComponents())
    {
        const KYNComponent* c = component.get();
        kinds.push_back(dynamic_cast<const KYNStatusEffectComponent*>(c) ? "status"
                        : dynamic_cast<const KYNEquippableComponent*>(c) ? "equippable"
                        : dynamic_cast<const KYNSwitchComponent*>(c)     ? "switch"
                                                                         : "other");
    }
    // The list follows the order in which the object holds its components, so a change in creation
    // order fails here even if the same components are made.
    EXPECT_EQ(kinds, (std::vector<std::string>{"status", "other", "equippable", "switch"}));
    GameMsgWrapper<ItemEquipped> equipped(1700);
    EXPECT_TRUE(Send(equipped)) << "the equippable mark takes it";
}
} // namespace
