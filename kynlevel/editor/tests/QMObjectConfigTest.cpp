/*
 * Checks how a placed level object turns its configuration into what gets saved, spawned and shown
 * in the editor. Each test builds a world whose canned answers stand in for the game, level and
 * resource services, then places an object in it and drives the object's methods. The tests read
 * back the load-object message, the world's message counts, the parsed trigger or the raw bytes
 * written. The world has to exist before the object does, and its answers have to be set before
 * the call that needs them.
 */
#include "PlacedObjectTestSupport.h"
#include "gamemessages/AddComponentToObject.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/SetFaction.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/testing/FailingFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace
{
constexpr int32_t kAddComponent = 1110;
constexpr int32_t kSetFaction = 434;

// The typed text of a key ("code:value"), or "missing".
std::u16string Typed(const KynNameValue& config, const std::u16string& key)
{
    // The fallback has no colon, so it can never equal a real "code:value" text; a key that is
    // absent and one that holds an empty value stay distinguishable.
    return config.HasKey(key) ? config.GetValueText(key, true) : u"missing";
}

// Pulls answer the case's attributes; a template of component type 1 with shader 5 can be made smashable.
struct ConfigWorld : PlacedObjectWorld
{
    ConfigWorld()
    {
        AnswerGame<QMAttributesPull>(
            [this](QMAttributesPull& pull)
            {
                // The handlers capture the world and read its fields when a message arrives, so a
                // test may fill those fields after construction, up to the call that sends the
                // message.
                pull.attributes = pulled;
                return true;
            });
        AnswerGame<GetShaderID>(
            [this](GetShaderID& shader)
            {
                shader.shaderID = shaderID;
                return true;
            });
        AnswerGame<AddComponentToObject>(
            [this](AddComponentToObject& add)
            {
                // The world takes ownership of the component here and frees it when it is
                // destroyed.
                added.emplace_back(add.component);
                return true;
            });
        AnswerGame<HasComponentType>(
            [this](HasComponentType& has)
            {
                // Adding a component does not update this set. A test that wants the object to
                // look as if it now has the component must insert the type itself.
                has.bHasComponent = hasComponent.count(has.iComponent) != 0;
                return true;
            });
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& find)
            {
                // The request counts as handled even for an unknown name; only the null path tells
                // the caller that nothing was found.
                find.path = find.name == u"net" ? &network : nullptr;
                return true;
            });
        network.AddWaypoint(NiPoint3(0, 0, 0));
    }

    KynNameValue pulled;
    int32_t shaderID = 0;
    std::set<int32_t> hasComponent;
    std::vector<std::unique_ptr<KYNComponent>> added;
    LevelPath network;
};

// The spawner name matches the one path that ConfigWorld can find. The trigger is included so that
// the copy case can show it being dropped along with the spawner keys.
KynNameValue NetworkSpawner()
{
    KynNameValue config;
    config.SetBool(u"is_network_spawner", true);
    config.SetInt32(u"spawner_node_id", 0);
    config.SetWString(u"spawner_name", u"net");
    config.SetWString(u"trigger_id", u"12:5");
    return config;
}
} // namespace

// One table of setups, each with the keys and template number its load-object message must carry.
TEST(QMObjectConfig, TheLoadObjectMessageCarriesTheKeysOfEachSetup)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        bool forCopy;
        std::function<void(ConfigWorld&, QMBaseObject&)> setup;
        // Either 300, the object's own template, or 176. Where 176 is expected, the enemy and
        // trigger cases also check that the object's own number travels in "spawntemplate".
        ZIM templateID;
        // Only the listed keys are compared, so an unexpected extra key goes unnoticed unless the
        // case lists it as missing.
        std::vector<std::pair<std::u16string, std::u16string>> keys;
    };
    // Expected texts come from the same class that the message uses, so a comparison covers the
    // value's type as well as its value, and the type codes need not be spelled out here.
    KynNameValue typed;
    typed.SetInt32(u"i", -1);
    // A respawn time of 30.0 is expected as the unsigned integer 30000, that is, multiplied by
    // 1000.
    typed.SetUInt32(u"u", 30000u);
    // A respawn of -1 is expected as the largest unsigned value, not as -1000.
    typed.SetUInt32(u"max", 0xFFFFFFFFu);
    // For a network spawner the respawn stays the float 12.5 and is not turned into 12500.
    typed.SetFloat(u"f", 12.5f);
    typed.SetBool(u"b", true);
    typed.SetInt32(u"three", 3);
    typed.SetInt32(u"own", 300);
    typed.SetWString(u"groups", u"a;b;");
    typed.SetWString(u"trigger", u"12:5");
    const auto T = [&](const char16_t* key) { return typed.GetValueText(key, true); };
    const std::u16string missing = u"missing";

    // The two surfaceType cases form a pair: 0 leaves the key out altogether, while 3 is written
    // as an int32.
    const Case cases[] = {
        {"groups",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld&, QMBaseObject& object)
         {
             object.AddGroup("a");
             object.AddGroup("b");
         },
         300,
         {{u"groupID", T(u"groups")}, {u"template", missing}, {u"respawn", missing}}},
        {"smashable",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld& world, QMBaseObject& object)
         {
             world.shaderID = 5;
             // Gives template 300 a component of type 1, which together with shader 5 lets the
             // object become smashable.
             world.components[300] = {{1, 77}};
             object.SetSmashable(true);
         },
         300,
         {{u"is_smashable", T(u"b")}, {u"template", T(u"i")}}},
        {"enemy with the world's respawn",
         QMObjectKind::kEnemy,
         false,
         [](ConfigWorld& world, QMBaseObject&) { world.SetWorldConfig(u"defaultrespawntime", 30.0f); },
         176,
         {{u"respawn", T(u"u")}, {u"spawntemplate", T(u"own")}}},
        {"respawn of -1",
         QMObjectKind::kEnemy,
         false,
         [](ConfigWorld& world, QMBaseObject&) { world.pulled.SetFloat(u"respawn", -1.0f); },
         176,
         {{u"respawn", T(u"max")}}},
        {"network spawner keeps its float",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld& world, QMBaseObject& object)
         {
             const KynNameValue config = NetworkSpawner();
             object.InitFromConfigData(&config);
             world.pulled.SetFloat(u"respawn", 12.5f);
         },
         176,
         {{u"respawn", T(u"f")},
          {u"is_network_spawner", T(u"b")},
          {u"spawner_name", u"0:net"},
          {u"trigger_id", T(u"trigger")}}},
        {"surfaceType 0",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld& world, QMBaseObject&) { world.pulled.SetInt32(u"surfaceType", 0); },
         300,
         {{u"surfaceType", missing}}},
        {"surfaceType 3",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld& world, QMBaseObject&) { world.pulled.SetInt32(u"surfaceType", 3); },
         300,
         {{u"surfaceType", T(u"three")}}},
        {"trigger 12:5",
         QMObjectKind::kDefault,
         false,
         [](ConfigWorld&, QMBaseObject& object)
         {
             KynNameValue config;
             config.SetWString(u"trigger_id", u"12:5");
             object.InitFromConfigData(&config);
         },
         176,
         {{u"trigger_id", T(u"trigger")}, {u"spawntemplate", T(u"own")}}},
        {"copy of a network spawner",
         QMObjectKind::kDefault,
         true,
         [](ConfigWorld&, QMBaseObject& object)
         {
             // The same configuration as in the network spawner case, but with forCopy true: the
             // spawner and trigger keys must be gone and the template must stay 300 instead of
             // 176.
             const KynNameValue config = NetworkSpawner();
             object.InitFromConfigData(&config);
         },
         300,
         {{u"is_network_spawner", missing},
          {u"spawner_node_id", missing},
          {u"spawner_name", missing},
          {u"trigger_id", missing},
          {u"spawntemplate", missing}}},
    };
    for (const Case& test : cases)
    {
        // A new world for each case keeps one setup's answers out of the next. It is declared
        // before the object, so it also outlives it.
        ConfigWorld world;
        auto object = MakePlacedObject(60, 300, test.kind);
        test.setup(world, *object);
        ResMgrLoadObjectMsg message;
        object->GetLoadObjectMessage(message, test.forCopy);
        EXPECT_EQ(message.templateID, test.templateID) << test.name;
        EXPECT_EQ(message.flag1, 1) << test.name;
        EXPECT_EQ(Typed(message.configData, u"custom_config_names"), u"0:") << test.name;
        for (const auto& [key, value] : test.keys)
        {
            // The keys are plain ASCII, so narrowing them character by character loses nothing in
            // the failure text.
            const std::string narrowKey(key.begin(), key.end());
            EXPECT_EQ(Typed(message.configData, key), value) << test.name << ": " << narrowKey;
        }
    }
}

// Reading the configuration adds a spawner once to an enemy; making an object smashable adds a destroyable
// of faction 6 once.
TEST(QMObjectConfig, ComponentsAreAddedOnceWhenTheObjectLacksThem)
{
    ConfigWorld world;
    auto enemy = MakePlacedObject(61, 300, QMObjectKind::kNpc);
    KynNameValue config;
    enemy->InitFromConfigData(&config);
    // The configuration is empty, so the component comes from reading it on this kind of object,
    // not from a key.
    EXPECT_EQ(world.CountGame(kAddComponent), 1u);
    // From here on the world reports type 10 as present, so the second read must leave the count
    // at 1.
    world.hasComponent.insert(10);
    enemy->InitFromConfigData(&config);
    EXPECT_EQ(world.CountGame(kAddComponent), 1u);

    auto plain = MakePlacedObject(62, 300, QMObjectKind::kDefault);
    plain->InitFromConfigData(&config);
    EXPECT_EQ(world.CountGame(kAddComponent), 1u);
    KynNameValue smash;
    smash.SetBool(u"is_smashable", true);
    // Starts false so that the check below proves the push itself asked for a refresh.
    bool refresh = false;
    plain->PushAttributesToComponents(smash, refresh);
    EXPECT_TRUE(refresh);
    EXPECT_TRUE(plain->IsSmashable());
    EXPECT_EQ(world.CountGame(kAddComponent), 2u);
    EXPECT_EQ(world.CountGame(kSetFaction), 1u);
    // With type 7 reported as present, pushing the same attribute again must add nothing: the
    // count stays at 2, one for the enemy and one for this object.
    world.hasComponent.insert(7);
    plain->PushAttributesToComponents(smash, refresh);
    EXPECT_EQ(world.CountGame(kAddComponent), 2u);
    EXPECT_EQ(world.added.size(), 2u);
}

// A trigger text is scene and trigger joined by ":"; one without both whole fields names no trigger.
TEST(QMObjectConfig, TriggerTextsWithoutBothFieldsNameNoTrigger)
{
    // The rejected texts include one with both fields but no numbers, and one whose trigger,
    // 99999999999, does not fit in an int32. Each must give -1 rather than a partial or wrapped
    // number.
    const std::pair<const char16_t*, int32_t> cases[] = {{u"12:5", 5},          {u"12", -1},  {u"12:", -1},
                                                         {u":5", -1},           {u"a:b", -1}, {u"", -1},
                                                         {u"1:99999999999", -1}};
    for (const auto& [text, trigger] : cases)
    {
        PlacedObjectWorld world;
        auto object = MakePlacedObject(63, 300, QMObjectKind::kDefault);
        object->ParseTriggerText(text);
        EXPECT_EQ(object->GetTriggerId(), trigger)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(object->HasTrigger(), trigger > 0);
    }
    // Formatting is the reverse of parsing: scene first, then trigger.
    EXPECT_EQ(QMBaseObject::FormatTriggerText(12, 5), u"12:5");
}

// The saved record takes a new scene id, not the message's, and a failed write answers false.
TEST(QMObjectConfig, SaveObjectWritesUnderANewSceneIdAndReportsAFailedWrite)
{
    PlacedObjectWorld world;
    std::vector<int32_t> categories;
    world.gameobj.Answer<KYNGetNewObjectIDMsg>(
        [&](KYNGetNewObjectIDMsg& id)
        {
            // Recording each request lets the test check both that exactly one id was asked for
            // and that its kind was 3.
            categories.push_back(id.kind);
            id.newID = 0x3000000000000099ull;
            return true;
        });
    auto object = MakePlacedObject(64, 300, QMObjectKind::kDefault);
    ResMgrLoadObjectMsg message;
    object->GetLoadObjectMessage(message, false);
    FailingFile file;
    // Stops the test on failure, because the loop below indexes into the written bytes.
    ASSERT_TRUE(QMBaseObject::SaveObject(file.Get(), message));
    EXPECT_EQ(categories, (std::vector<int32_t>{3}));
    uint64_t stored = 0;
    // The id fills the first eight bytes of the record, lowest byte first. Reading from byte 7
    // down to 0 rebuilds it: 0x30 comes from byte 7 and 0x99 from byte 0.
    for (int byte = 7; byte >= 0; --byte)
        stored = (stored << 8) | file.Bytes()[static_cast<size_t>(byte)];
    EXPECT_EQ(stored, 0x3000000000000099ull);
    FailingFile full(10);
    EXPECT_FALSE(QMBaseObject::SaveObject(full.Get(), message));
}

// The spawner row always follows the components' rows; the smashable row only for a template that can be.
TEST(QMObjectConfig, ControlRowsAddTheSmashableRowOnlyWhenTheTemplateCanBe)
{
    for (bool capable : {false, true})
    {
        ConfigWorld world;
        // The shader is the only difference between the two runs, so it alone decides whether the
        // smashable group appears.
        world.shaderID = capable ? 5 : 0;
        world.components[300] = {{47, 1}};
        auto object = MakePlacedObject(65, 300, QMObjectKind::kDefault);
        QMControlManager controls;
        object->GetComponentControls(controls);
        EXPECT_TRUE(controls.HasControlGroup(u"Object"));
        EXPECT_EQ(controls.HasControlGroup(u"Smashable"), capable);
        // Building the controls must send this message exactly once, whether or not the smashable
        // group is added.
        EXPECT_EQ(world.CountGame(860), 1u);
    }
}
