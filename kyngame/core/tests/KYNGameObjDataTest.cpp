/*
 * Checks what the game-object interface and its objects read from the game data: component lists,
 * table rows, names and interaction distances. A test first calls Start, which fills the
 * configuration and starts the interface at one render level of detail, then sends query messages
 * and reads the answers out of the same messages. TearDown deletes the world's objects before it
 * shuts the interface down.
 */
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/KitFixtures.h"
#include "kyngame/testing/RecordingConfig.h"

#include "kyngame/KYNDataCacheService.h"
#include "kyngame/KYNDeleteAllGameObjects.h"
#include "kyngame/KYNGameObjInterface.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5022.h"
#include "kyngame/KYNMsg5025.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetComponentData.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/IsNameLocalized.h"
#include "gamemessages/SetInteractionDistance.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>

namespace
{
// The game-object interface over the kit's game data (gamedata.xml), at a chosen render level of detail.
class GameObjDataTest : public ::testing::Test
{
protected:
    // The configuration is filled and both interfaces are registered before Startup, so that the
    // data file and the level are in place when it runs.
    void Start(int32_t renderLOD)
    {
        config.stored.SetWString(u"DBFILE", KitFixturePath("gamedata.xml"));
        config.stored.SetBool(u"LOADQVPDB", false);
        config.stored.SetInt32(u"R_RENDER_COMPONENT_LOD", renderLOD);
        table.RegisterInterface(&config);
        table.RegisterInterface(&iface);
        iface.Startup();
        // A failed assertion here leaves Start but not the test that called it.
        ASSERT_EQ(iface.GetRenderComponentLOD(), renderLOD);
    }
    void TearDown() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
        iface.Shutdown();
    }

    // Returns component ids by component type. An empty map alone does not say whether the
    // template was known, so the interface's own answer is handed out through the pointer when one
    // is given.
    std::map<int32_t, int32_t> Components(ZIM templateID, bool* answer = nullptr)
    {
        KYNMsg5025 query;
        query.templateID = templateID;
        const bool answered = iface.iSendMessage(&query);
        if (answer != nullptr)
        {
            *answer = answered;
        }
        return query.components;
    }

    // Declared before the interface, which keeps its address: members are destroyed in reverse
    // order, so the table outlives it.
    KYNInterfaceTable table;
    RecordingConfig config;
    KYNGameObjInterface iface{&table};
};

TEST_F(GameObjDataTest, ComponentsOfATemplateTakeTheFirstRowOfEachType)
{
    Start(0);
    bool answer = false;
    // The registry has four rows for template 1, as the data cache test below counts, yet three
    // types come out, because a repeated type keeps its first row.
    EXPECT_EQ(Components(1, &answer), (std::map<int32_t, int32_t>{{2, 10}, {5, 12}, {15, 11}}));
    EXPECT_TRUE(answer);
    EXPECT_TRUE(Components(99, &answer).empty());
    EXPECT_FALSE(answer);
}

TEST_F(GameObjDataTest, TheRenderLevelOfDetailPicksItsColumnWhenTheRowHasIt)
{
    Start(1);
    // The level's column replaces the id 10 that the registry gives for type 2.
    EXPECT_EQ(Components(1).at(2), 30);
    // A render row without the level's column keeps the registry's id.
    EXPECT_EQ(Components(2).at(2), 20);
}

// Only levels 1 and 2 have a column of their own; the render row of any other level keeps the registry's id.
class GameObjDataLODTest : public GameObjDataTest,
                           public ::testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
};

TEST_P(GameObjDataLODTest, EachLevelReadsItsOwnColumnOrNone)
{
    Start(GetParam().first);
    EXPECT_EQ(Components(1).at(2), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameObjDataLODTest,
                         ::testing::Values(std::pair<int32_t, int32_t>{0, 10},
                                           std::pair<int32_t, int32_t>{1, 30},
                                           std::pair<int32_t, int32_t>{2, 20},
                                           std::pair<int32_t, int32_t>{3, 10},
                                           std::pair<int32_t, int32_t>{-1, 10}));

TEST_F(GameObjDataTest, TemplateComponentRowsOfOneTableOrOfAll)
{
    Start(0);
    KYNGetTemplateComponentDataMsg one;
    one.templateID = 1;
    one.tableName = u"RenderComponent";
    EXPECT_TRUE(iface.iSendMessage(&one));
    ASSERT_EQ(one.rows.size(), 1u);
    // Starts at -1, so that an id which was not read cannot pass for the expected 10.
    int32_t id = -1;
    GetDBValueInt32(one.rows.begin()->second.get(), u"RenderComponent", u"id", id);
    EXPECT_EQ(id, 10);

    // With no table name set, the rows of every component of the template are collected.
    KYNGetTemplateComponentDataMsg all;
    all.templateID = 1;
    EXPECT_TRUE(iface.iSendMessage(&all));
    EXPECT_EQ(all.rows.size(), 4u);

    KYNGetTemplateComponentDataMsg missing;
    missing.templateID = 1;
    missing.tableName = u"VendorComponent";
    EXPECT_FALSE(iface.iSendMessage(&missing));
}

TEST_F(GameObjDataTest, DataCacheRequestsOfTheInterface)
{
    Start(0);
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.key = 2;
    EXPECT_TRUE(iface.iSendMessage(&row));
    std::u16string name;
    GetDBValueWString(row.row, u"Objects", u"name", name);
    EXPECT_EQ(name, u"Lamp");

    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"ComponentsRegistry";
    rows.msg.key = 1;
    EXPECT_TRUE(iface.iSendMessage(&rows));
    EXPECT_EQ(rows.msg.objects.size(), 4u);

    GameMsgWrapper<GetComponentData> component(0);
    component.msg.objZIM = 1;
    component.msg.componentType = 15;
    // The -7 is a marker. Type 15 overwrites it with 11, while type 48, which the template does
    // not have, leaves it alone. Both requests are answered true, so a caller has to look at the
    // id and not at the answer.
    component.msg.componentID = -7;
    EXPECT_TRUE(iface.iSendMessage(&component));
    EXPECT_EQ(component.msg.componentID, 11);
    component.msg.componentType = 48;
    component.msg.componentID = -7;
    EXPECT_TRUE(iface.iSendMessage(&component));
    EXPECT_EQ(component.msg.componentID, -7);
}

TEST_F(GameObjDataTest, AnObjectTakesItsNameTypeAndDistanceFromItsTemplate)
{
    Start(0);
    // The objects of this test are locals that are not added to the world, so they are gone before
    // TearDown shuts the interface down.
    KYNGameObject door(1, KynNameValue(), 1, 0, &table);
    EXPECT_EQ(door.GetName(), u"Door");
    EXPECT_FALSE(door.IsNameLocalized());
    EXPECT_EQ(door.GetType(), u"Interactive");
    EXPECT_FLOAT_EQ(door.GetInteractionDistance(), 6.0f);
    EXPECT_EQ(door.getRequiredComponentDefinition(),
              (std::map<int32_t, int32_t>{{2, 10}, {5, 12}, {15, 11}}));

    // A missing localize column means localised; a name in the configuration wins and is not.
    KYNGameObject lamp(2, KynNameValue(), 2, 0, &table);
    EXPECT_TRUE(lamp.IsNameLocalized());
    EXPECT_FLOAT_EQ(lamp.GetInteractionDistance(), 16.0f);
    KynNameValue named;
    named.SetWString(u"name", u"Bob");
    KYNGameObject bob(3, named, 2, 0, &table);
    EXPECT_EQ(bob.GetName(), u"Bob");
    IsNameLocalized localized;
    EXPECT_EQ(bob.iSendMessage(localized), 1);
    EXPECT_FALSE(localized.bIsLocalized);
    // The same message is used again: it still holds the false from bob, so a true can only come
    // from the lamp's own answer.
    EXPECT_EQ(lamp.iSendMessage(localized), 1);
    EXPECT_TRUE(localized.bIsLocalized);

    SetInteractionDistance set;
    set.fDistance = 3.0f;
    door.iSendMessage(set);
    EXPECT_FLOAT_EQ(door.GetInteractionDistance(), 3.0f);
    // fDistance still holds 3 here, and the flag makes the object ignore it and go back to the
    // template's 6.
    set.bUseConfigValue = true;
    door.iSendMessage(set);
    EXPECT_FLOAT_EQ(door.GetInteractionDistance(), 6.0f);
}
} // namespace

TEST_F(GameObjDataTest, TemplateNamesComeFromTheObjectsRow)
{
    Start(0);
    // -1 would read the table's first row (the door) if the cache were asked.
    const std::vector<std::pair<ZIM, std::u16string>> cases = {
        {2, u"Lamp"}, {1, u"Door"}, {99, u""}, {-1, u""}};
    for (const auto& [templateID, expected] : cases)
    {
        KYNMsg5022 query;
        query.templateID = templateID;
        // The old text must be overwritten even for a template that does not exist. Such a query
        // is answered true with an empty name.
        query.name = u"stale";
        EXPECT_TRUE(iface.iSendMessage(&query));
        EXPECT_EQ(query.name, expected) << templateID;
    }
}
