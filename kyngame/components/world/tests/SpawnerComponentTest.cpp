// The spawner's configuration split into node sets, its answers to spawned objects, its editor settings, and
// the object loader taking a spawned object's settings from its spawner.
#include "kyngame/testing/GameObjWorldFixture.h"
#include "kyngame/testing/RecordingUIRegistry.h"

#include "kyngame/components/world/GameplayComponentCreators.h"
#include "kyngame/components/world/KYNSpawnerComponent.h"
#include "kynlevel/QMControlManager.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ObjectLoader2.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetSpawnerConfigData.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "kynutil/GFxValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs a spawner component inside a test world and checks its state and its replies to game
// messages. NodeConfig supplies the shared settings, and AddSpawner loads them into a component,
// starts it and enters its object, after which messages reach it by object ID. InEditor puts a
// level interface in the table while the component is made, and that decides whether node keys are
// split off or kept with the settings. The last test goes through the object loader instead, where
// the spawner must be loaded before the objects that name it.
class SpawnerComponentTest : public GameObjWorldTest
{
protected:
    static constexpr KYNOBJID kSpawner = 701;

    // Two nodes with placement keys (0 and 2, none of 1), one further key of node 0, the spawner's own
    // keys and two it keeps.
    static KynNameValue NodeConfig()
    {
        // The color key has a different value at each level, 9 in node 0, 7 in node 2 and 1 for
        // the spawner itself, so a single number tells a test which source an answer came from.
        KynNameValue config;
        for (const char16_t* key : {u"loc.x", u"loc.y", u"loc.z", u"rot.x", u"rot.y", u"rot.z", u"rot.w",
                                    u"scale", u"weight", u"radius", u"spawner_max_per_node"})
        {
            // Outside the editor these per-node keys are dropped when the node is split off, which
            // leaves color as the node's one remaining key.
            config.SetFloat(std::u16string(u"spawner[0].") + key, 1.0f);
        }
        config.SetInt32(u"spawner[0].color", 9);
        // Without its prefix this key would be an empty name, so it must not turn up in the node's
        // data.
        config.SetInt32(u"spawner[0].", 3);
        config.SetFloat(u"spawner[2].loc.x", 4.0f);
        config.SetInt32(u"spawner[2].color", 7);
        config.SetInt32(u"color", 1);
        config.SetWString(u"name", u"the spawner");
        config.SetUInt32(u"respawn", 3000u);
        config.SetFloat(u"radius", 5.0f);
        config.SetBool(u"no_timed_spawn", true);
        config.SetBool(u"no_auto_spawn", true);
        // The value lies below the floor of -1, which lets a test tell a loaded value, raised to
        // -1, from a pushed one, kept at -5.
        config.SetInt32(u"max_to_spawn", -5);
        config.SetInt32(u"number_to_maintain", 2);
        config.SetWString(u"spawner_name", u"north gate");
        config.SetInt32(u"spawntemplate", 4321);
        config.SetBool(u"spawner_active_on_load", false);
        return config;
    }

    KYNSpawnerComponent& AddSpawner(const KynNameValue& config, KYNOBJID id = kSpawner)
    {
        // The reference is taken before ownership moves to the object and stays valid while that
        // object lives. The settings are loaded before the component starts.
        auto object = Make(id);
        auto owned = std::make_unique<KYNSpawnerComponent>(0, &table);
        KYNSpawnerComponent& component = *owned;
        component.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&component);
        Enter(std::move(object));
        return component;
    }

    KynNameValue Ask(int32_t index)
    {
        // The reply comes back in the message itself. The check on Send fails if no object with
        // this ID handles the question, so a spawner must have been added first.
        GameMsgWrapper<GetSpawnerConfigData> ask(kSpawner);
        ask.msg.spawnerIndex = index;
        EXPECT_TRUE(Send(ask));
        return ask.msg.configData;
    }

    static std::vector<std::u16string> Keys(const KynNameValue& values)
    {
        // The keys keep the order of the entries, so comparing two lists checks order as well as
        // content.
        std::vector<std::u16string> keys;
        for (const auto& entry : values.GetEntries())
        {
            keys.push_back(entry.first);
        }
        return keys;
    }

    // Editor mode for the components made inside the call.
    template <typename Make> void InEditor(Make make)
    {
        // The interface lives on the stack, so it has to leave the table before this returns, or
        // the table would hold a dangling pointer. The component keeps its editor behaviour
        // afterwards.
        RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
        editorLevel.answer = true;
        GetKYNInterfaceTable().RegisterInterface(&editorLevel);
        make();
        GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
    }
};

TEST_F(SpawnerComponentTest, NodeBlocksAreSplitOffFromNodeZeroToTheFirstGap)
{
    KYNSpawnerComponent& spawner = AddSpawner(NodeConfig());
    ASSERT_EQ(spawner.GetNodeConfigs().size(), 1u) << "node 1 is missing, so node 2 is not a node";
    EXPECT_EQ(Keys(spawner.GetNodeConfigs()[0]), (std::vector<std::u16string>{u"color"}))
        << "placement keys dropped, the bare prefix dropped, the rest without its prefix";
    // Because the split ends at the missing node 1, the keys of node 2 stay here as ordinary
    // settings with their full prefix.
    EXPECT_EQ(Keys(spawner.GetConfigData()),
              (std::vector<std::u16string>{u"color", u"name", u"spawner[2].color", u"spawner[2].loc.x",
                                           u"spawner_active_on_load", u"spawntemplate"}))
        << "the spawner's own keys removed; its template and active flag stay";
    EXPECT_EQ(spawner.GetMaxToSpawn(), -1) << "settings are read only in the editor";

    // Index -1 asks for the spawner's own data. Index 0 lays the node over it, so color goes from
    // 1 to 9.
    EXPECT_EQ(Ask(-1).GetInt32(u"color"), 1);
    EXPECT_EQ(Keys(Ask(-1)), Keys(spawner.GetConfigData()));
    EXPECT_EQ(Ask(0).GetInt32(u"color"), 9) << "a node key replaces the spawner's";
    EXPECT_EQ(Ask(1).GetInt32(u"color"), 1) << "an index past the nodes is ignored";

    GameMsgWrapper<HasComponentType> has(kSpawner);
    has.msg.iComponent = 10;
    EXPECT_TRUE(Send(has));
    EXPECT_TRUE(has.msg.bHasComponent);

    GFxValue info;
    GameMsgWrapper<GetObjectReportInfo> report(kSpawner);
    report.msg.info = &info;
    Send(report);
    // The report counts nodes from 1, so the node at index 0 appears as Node: 1.
    EXPECT_EQ(DescribeUIValue(info),
              "{Spawn={Component ID=10,Spawner Node(s) Info={Node: 1={Config Data={color=\"9\"}}}}}");
}

TEST_F(SpawnerComponentTest, TheEditorReadsTheSettingsAndPushesOneAtATime)
{
    KynNameValue config = NodeConfig();
    config.SetUInt32(u"respawn", 0u);
    KYNSpawnerComponent* spawner = nullptr;
    // The world owns the component, so the pointer outlives both the lambda and the editor
    // interface.
    InEditor([&] { spawner = &AddSpawner(config); });
    EXPECT_FALSE(spawner->UsesSpawnTimer()) << "a respawn of 0 turns the timer off";
    EXPECT_EQ(spawner->GetMaxToSpawn(), -1) << "-5 from the data is floored";
    EXPECT_EQ(spawner->GetSpawnTemplate(), 4321);
    EXPECT_EQ(spawner->GetSpawnerName(), "north gate");
    EXPECT_TRUE(spawner->SpawnsOnMapLoad()) << "a named spawner spawns on load";
    EXPECT_EQ(spawner->GetNumberToMaintain(), 2);
    EXPECT_TRUE(spawner->GetNodeConfigs().empty()) << "the nodes stay in the editor's data";
    EXPECT_TRUE(spawner->GetConfigData().HasKey(u"spawner[0].loc.x"));

    QMControlManager controls;
    GameMsgWrapper<QMControlsPull> rows(kSpawner);
    rows.msg.controls = &controls;
    Send(rows);
    const auto& group = controls.GetGroups().at(u"Spawner");
    ASSERT_EQ(group.size(), 5u);
    for (const std::u16string& row : group)
    {
        EXPECT_EQ(row.find(u"Spawn Time"), std::u16string::npos);
    }

    // The push carries two keys on purpose. The first switches spawning on load off, while radius
    // stays at the 5 it was loaded with, so the later pushes carry one key apiece. A false
    // no_auto_spawn turns the automatic spawn off, the reverse of what the key's name says.
    GameMsgWrapper<QMAttributesPush> push(kSpawner);
    push.msg.attributes.SetBool(u"no_auto_spawn", false);
    push.msg.attributes.SetFloat(u"radius", 40.0f);
    Send(push);
    EXPECT_FALSE(spawner->SpawnsOnMapLoad());
    EXPECT_EQ(spawner->GetSpawnRadius(), 5.0f) << "only the first key present is applied";
    GameMsgWrapper<QMAttributesPush> max(kSpawner);
    max.msg.attributes.SetInt32(u"max_to_spawn", -5);
    Send(max);
    EXPECT_EQ(spawner->GetMaxToSpawn(), -5) << "pushed values are not floored";
    GameMsgWrapper<QMAttributesPush> timer(kSpawner);
    // Here too the value reads opposite to the key's name: true turns the timer on.
    timer.msg.attributes.SetBool(u"no_timed_spawn", true);
    Send(timer);
    EXPECT_TRUE(timer.msg.needsControlRefresh);
    // The same control manager is filled again. Six rows rather than eleven show that the group is
    // rebuilt and not appended to.
    Send(rows);
    EXPECT_EQ(controls.GetGroups().at(u"Spawner").size(), 6u) << "Spawn Time back with the timer";
    GameMsgWrapper<QMAttributesPush> respawn(kSpawner);
    respawn.msg.attributes.SetFloat(u"respawn", 2.5f);
    Send(respawn);
    GameMsgWrapper<QMAttributesPull> pull(kSpawner);
    Send(pull);
    EXPECT_EQ(pull.msg.attributes.GetFloat(u"respawn"), 2.5f);
    EXPECT_EQ(pull.msg.attributes.GetInt32(u"max_to_spawn"), -5);

    KYNSpawnerComponent* unset = nullptr;
    // A second ID is needed because the first spawner is still in the world.
    InEditor([&] { unset = &AddSpawner(KynNameValue(), kSpawner + 1); });
    EXPECT_EQ(unset->GetRespawnTimeMs(), 20000.0f) << "no respawn key in the editor";
}

TEST_F(SpawnerComponentTest, TheRespawnTimeStartsFromTheWorldSetting)
{
    // The default is settled when a component is made, so a new one is built after the game data
    // is loaded to see the setting.
    EXPECT_EQ(KYNSpawnerComponent(0, &table).GetRespawnTimeMs(), 25000.0f) << "without game data";
    LoadGameData("exhibits.xml");
    EXPECT_EQ(KYNSpawnerComponent(0, &table).GetRespawnTimeMs(), 12500.0f);
}

TEST_F(SpawnerComponentTest, TheLoaderMergesTheSpawnersNodeIntoASpawnedObject)
{
    LoadGameData("exhibits.xml");
    ObjectComponentRegistry registry;
    GameplayComponentCreators::Register(registry, &table);
    ObjectLoader2 loader{table, registry};
    ResMgrLoadObjectMsg spawnerLoad;
    spawnerLoad.objectID = kSpawner;
    spawnerLoad.templateID = 701;
    spawnerLoad.configData = NodeConfig();
    // The spawner goes first because the requests below name it by ID and take their settings from
    // it.
    ASSERT_TRUE(loader.LoadObject(spawnerLoad));
    ASSERT_NE(FindComponent<KYNSpawnerComponent>(kSpawner), nullptr);

    struct Case
    {
        // A node of -1 selects the spawner's own data. The expected color shows whose value won: 9
        // from the node, 1 from the spawner, 5 from the request.
        const char* what;
        bool namesSpawner;
        int32_t node;
        int32_t color;
    };
    const Case cases[] = {
        {"node 0", true, 0, 9},
        {"no node: the spawner's data", true, -1, 1},
        {"no spawner: its own data", false, 0, 5},
    };
    KYNOBJID id = 2000;
    for (const Case& c : cases)
    {
        ResMgrLoadObjectMsg request;
        request.objectID = id;
        request.templateID = 14;
        request.configData.SetInt32(u"color", 5);
        // The spawner has its own name and spawntemplate, "the spawner" and 4321, so finding these
        // values afterwards proves that the merge spares both keys.
        request.configData.SetWString(u"name", u"spawned");
        request.configData.SetInt32(u"spawntemplate", 14);
        if (c.namesSpawner)
        {
            request.configData.SetInt64(u"spawnerid", kSpawner);
            request.configData.SetInt32(u"spawner_node_id", c.node);
        }
        ASSERT_TRUE(loader.LoadObject(request)) << c.what;
        const KynNameValue& config = FindObject(id)->GetConfigData();
        EXPECT_EQ(config.GetInt32(u"color"), c.color) << c.what;
        EXPECT_EQ(config.GetWString(u"name"), u"spawned") << c.what << ": keeps its name";
        EXPECT_EQ(config.GetInt32(u"spawntemplate"), 14) << c.what << ": keeps its template";
        // The request does not set this key, so its presence shows that the spawner's data was
        // merged in.
        EXPECT_EQ(config.HasKey(u"spawner_active_on_load"), c.namesSpawner) << c.what;
        // Loaded objects stay in the world, so each case needs a fresh ID.
        ++id;
    }
}
} // namespace
