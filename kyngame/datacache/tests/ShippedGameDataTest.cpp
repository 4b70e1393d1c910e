// The game data and property data files shipped in the resource folder: the client's default start reads
// them, and later code reads their objects and components rows.
#include "DataCacheFakes.h"

#include "database/KYNDBRowAccessors.h"
#include "kyngame/DataCacheLock.h"
#include "kyngame/KYNDataCache.h"
#include "kyngame/KYNDataCacheService.h"
#include "kyngame/ScopedDataCacheLock.h"
#include "kyninterface/KYNInterfaceTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace
{

constexpr const char16_t* kResourceFolder = u"../../../res/";
// The brick database's readable fixture, which the build zips into the resource folder as its brick archive.
constexpr const char* kBrickArchivePrimitives =
    "../../../bricklib/database/tests/fixtures/brickdb/Primitives/";
// The model files of objects built from bricks.
constexpr const char* kBrickModels = "../../../res/brickModels/";

class ShippedGameDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.RegisterInterface(&config);
        config.stored.SetWString(u"DBFILE", std::u16string(kResourceFolder) + u"zorvtest.xml");
        config.stored.SetWString(u"QVPDBFILE", std::u16string(kResourceFolder) + u"qvpdata.xml");
        KYNDataCacheService::Environment environment;
        environment.table = &table;
        environment.exitProcess = [this](int code) { exitCode = code; };
        ASSERT_TRUE(service.CreateDataCache(environment));
    }

    KYNInterfaceTable table;
    RecordingConfig config;
    DataCacheLock lock;
    KYNDataCacheService service{lock};
    int exitCode = -1;
};

TEST_F(ShippedGameDataTest, EveryPreloadedTableHasRows)
{
    ScopedDataCacheLock hold(lock);
    for (const std::u16string& name : KYNDataCache::PreloadedTables())
    {
        EXPECT_TRUE(service.GetCache()->IsCached(name)) << std::string(name.begin(), name.end());
    }
}

TEST_F(ShippedGameDataTest, EveryControlSchemeNumberHasItsTuningRow)
{
    for (int32_t scheme = 0; scheme <= 8; ++scheme)
    {
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(u"ControlSchemes", u"control_scheme", scheme == 0, scheme, row));
        ASSERT_NE(row, nullptr) << scheme;
        float trigger = 0.0f;
        float zoom = 0.0f;
        EXPECT_TRUE(GetDBValueFloat(row, u"ControlSchemes", u"gamepad_trigger_sensitivity", trigger));
        EXPECT_GT(trigger, 0.0f) << scheme;
        EXPECT_TRUE(GetDBValueFloat(row, u"ControlSchemes", u"keyboard_zoom_sensitivity", zoom));
        EXPECT_FLOAT_EQ(zoom, 5000.0f) << scheme;
    }
}

TEST_F(ShippedGameDataTest, ObjectsComponentsAndTheirTablesReadTogether)
{
    // Each template's components, and each component's row in its own table; the player character (4), the
    // skills (9, whose list is the server's), the vendor (16), the collectible (23) and the rocket launch pad
    // (67) have no table of their own (the vendor's wares come from the server, the collectible and the pad
    // take their settings from the object's configuration), nor have the property's components (36, 43, 45
    // and 65: the server sends the property's record, the entrance reads the property templates).
    const std::map<int32_t, const char16_t*> tableOfType = {
        {1, u"PhysicsComponent"},
        {2, u"RenderComponent"},
        {3, u"PhysicsComponent"},
        {4, nullptr},
        {5, u"ScriptComponent"},
        {7, u"DestructibleComponent"},
        {9, nullptr},
        {11, u"ItemComponent"},
        {12, u"ModularBuildComponent"},
        {16, nullptr},
        {17, u"InventoryComponent"},
        {23, nullptr},
        {26, u"PetComponent"},
        {28, u"ModuleComponent"},
        {32, u"ExhibitComponent"},
        {35, u"MannikComponent"},
        {36, nullptr},
        {40, u"PhysicsComponent"},
        {43, nullptr},
        {45, nullptr},
        {48, u"RebuildComponent"},
        {52, u"ChoiceBuildComponent"},
        {61, u"ModularBuildComponent"},
        {65, nullptr},
        {67, nullptr},
    };
    TMapMappedObjects objects;
    ASSERT_TRUE(service.GetObjects(u"Objects", u"id", KYNDataCacheService::kNoKey, false, objects));
    ASSERT_GE(objects.size(), 6u);
    for (const auto& [key, object] : objects)
    {
        int32_t templateId = -1;
        ASSERT_TRUE(GetDBValueInt32(object.get(), u"Objects", u"id", templateId));
        std::u16string name;
        EXPECT_TRUE(GetDBValueWString(object.get(), u"Objects", u"name", name) && !name.empty());
        TMapMappedObjects components;
        ASSERT_TRUE(service.GetObjects(u"ComponentsRegistry", u"id", templateId, false, components));
        EXPECT_FALSE(components.empty()) << templateId;
        for (const auto& [componentKey, component] : components)
        {
            int32_t type = -1, id = -1;
            ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type));
            ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_id", id));
            const auto tableAt = tableOfType.find(type);
            ASSERT_NE(tableAt, tableOfType.end()) << "template " << templateId << " type " << type;
            if (tableAt->second == nullptr)
            {
                continue;
            }
            const TMapTableColumns* row = nullptr;
            ASSERT_TRUE(service.GetFirstObject(tableAt->second, u"id", false, id, row));
            EXPECT_NE(row, nullptr) << "template " << templateId << " type " << type << " id " << id;
        }
    }
}

// What a modular build station takes and gives goes through the player's module bag, which lists an item by
// its item row: every module, and the model each station builds, is an item that the bag can name and stack.
TEST_F(ShippedGameDataTest, EveryModuleAndEveryStationsModelIsAnItem)
{
    const auto componentsOf = [this](int32_t templateId)
    {
        std::map<int32_t, int32_t> idOfType;
        TMapMappedObjects components;
        EXPECT_TRUE(service.GetObjects(u"ComponentsRegistry", u"id", templateId, false, components));
        for (const auto& [key, component] : components)
        {
            int32_t type = -1, id = -1;
            GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type);
            GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_id", id);
            idOfType.emplace(type, id);
        }
        return idOfType;
    };
    std::set<int32_t> items;
    TMapMappedObjects registry;
    ASSERT_TRUE(
        service.GetObjects(u"ComponentsRegistry", u"id", KYNDataCacheService::kNoKey, false, registry));
    for (const auto& [key, component] : registry)
    {
        int32_t templateId = -1, type = -1, id = -1;
        GetDBValueInt32(component.get(), u"ComponentsRegistry", u"id", templateId);
        GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type);
        GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_id", id);
        if (type == 28)
        {
            items.insert(templateId);
        }
        const TMapTableColumns* station = nullptr;
        int32_t created = -1;
        if (type == 12 && service.GetFirstObject(u"ModularBuildComponent", u"id", false, id, station) &&
            GetDBValueInt32(station, u"ModularBuildComponent", u"createdZIM", created))
        {
            items.insert(created);
        }
    }
    ASSERT_FALSE(items.empty());
    for (const int32_t templateId : items)
    {
        const std::map<int32_t, int32_t> idOfType = componentsOf(templateId);
        const auto item = idOfType.find(11);
        ASSERT_NE(item, idOfType.end()) << "template " << templateId << " has no item component";
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(u"ItemComponent", u"id", false, item->second, row));
        ASSERT_NE(row, nullptr) << templateId;
        int32_t stackSize = 0;
        EXPECT_TRUE(GetDBValueInt32(row, u"ItemComponent", u"stackSize", stackSize) && stackSize > 0)
            << templateId;
    }
}

// The sample zone's smashable stands where it is placed: its simple physics row is static, so the body is
// fixed rather than a dynamic cylinder settling on the terrain (a thousand of those woke each other for
// every frame's contact solving).
TEST_F(ShippedGameDataTest, TheSmashablesPhysicsRowIsStatic)
{
    TMapMappedObjects components;
    ASSERT_TRUE(service.GetObjects(u"ComponentsRegistry", u"id", 2, false, components));
    int32_t physicsRow = -1;
    for (const auto& [key, component] : components)
    {
        int32_t type = -1;
        ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type));
        if (type == 3)
        {
            ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_id", physicsRow));
        }
    }
    const TMapTableColumns* row = nullptr;
    ASSERT_TRUE(service.GetFirstObject(u"PhysicsComponent", u"id", false, physicsRow, row));
    ASSERT_NE(row, nullptr);
    float isStatic = 0.0f;
    EXPECT_TRUE(GetDBValueFloat(row, u"PhysicsComponent", u"static", isStatic));
    EXPECT_GT(isStatic, 0.0f);
}

// A phantom volume (component type 40) of a primitive shape takes its row's size only within 0.5 to 1250 m
// (KYNPhantomPhysComponent::kSmallestSize up to its largest); outside that it becomes the default 2 m. The
// sample flag's 0.3 m cylinder so became one of 2 m: it was collected from 3 m off, by a player who took
// Ada's mission standing beside her.
TEST_F(ShippedGameDataTest, EveryPhantomVolumeKeepsItsRowsSize)
{
    TMapMappedObjects components;
    ASSERT_TRUE(
        service.GetObjects(u"ComponentsRegistry", u"id", KYNDataCacheService::kNoKey, false, components));
    int32_t volumes = 0;
    for (const auto& [key, component] : components)
    {
        int32_t type = -1, id = -1, templateId = -1;
        ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type));
        if (type != 40)
        {
            continue;
        }
        ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_id", id));
        ASSERT_TRUE(GetDBValueInt32(component.get(), u"ComponentsRegistry", u"id", templateId));
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(u"PhysicsComponent", u"id", false, id, row));
        ASSERT_NE(row, nullptr) << "template " << templateId;
        int32_t shape = 0;
        GetDBValueInt32(row, u"PhysicsComponent", u"pcShapeType", shape);
        if (shape < 1 || shape > 4)
        {
            continue;
        }
        ++volumes;
        float radius = 0.0f, height = 0.0f;
        EXPECT_TRUE(GetDBValueFloat(row, u"PhysicsComponent", u"playerRadius", radius));
        EXPECT_TRUE(GetDBValueFloat(row, u"PhysicsComponent", u"playerHeight", height));
        for (const float size : {radius, height})
        {
            EXPECT_GE(size, 0.5f) << "template " << templateId << ": radius " << radius << ", height "
                                  << height;
            EXPECT_LE(size, 1250.0f) << "template " << templateId << ": radius " << radius << ", height "
                                     << height;
        }
    }
    EXPECT_GT(volumes, 0);
}

// The avatar's jump is the character states' own: 8 metres high, 4 more for the second jump (heights in
// metres, as the character reads both). A jump of 12 took the avatar out of the top of the picture.
TEST_F(ShippedGameDataTest, TheAvatarJumpsAsHighAsTheCharacterStatesJump)
{
    const TMapTableColumns* row = nullptr;
    ASSERT_TRUE(service.GetFirstObject(u"PhysicsComponent", u"id", false, 1, row));
    ASSERT_NE(row, nullptr);
    float jump = 0.0f;
    float doubleJump = 0.0f;
    EXPECT_TRUE(GetDBValueFloat(row, u"PhysicsComponent", u"jump", jump));
    EXPECT_TRUE(GetDBValueFloat(row, u"PhysicsComponent", u"doublejump", doubleJump));
    EXPECT_FLOAT_EQ(jump, 8.0f);
    EXPECT_FLOAT_EQ(doubleJump, 4.0f);
}

TEST_F(ShippedGameDataTest, BrickItemsAndColoursReadAsBuildModeReadsThem)
{
    // Each brick item is a template with an item and a render component, standing for a design of the brick
    // archive; an item listed twice keeps the design of its first row.
    TMapMappedObjects bricks;
    ASSERT_TRUE(
        service.GetObjects(u"BrickIDTable", u"KVObjectID", KYNDataCacheService::kNoKey, false, bricks));
    std::map<int32_t, int32_t> firstDesign;
    std::map<int32_t, int32_t> rowsOfItem;
    for (const auto& [key, row] : bricks)
    {
        int32_t item = -1, design = -1;
        ASSERT_TRUE(GetDBValueInt32(row.get(), u"BrickIDTable", u"KVObjectID", item));
        ASSERT_TRUE(GetDBValueInt32(row.get(), u"BrickIDTable", u"BRIKBrickID", design));
        firstDesign.emplace(item, design);
        ++rowsOfItem[item];
        EXPECT_TRUE(
            std::filesystem::is_regular_file(kBrickArchivePrimitives + std::to_string(design) + ".xml"))
            << design;
        TMapMappedObjects components;
        ASSERT_TRUE(service.GetObjects(u"ComponentsRegistry", u"id", item, false, components)) << item;
        std::set<int32_t> types;
        for (const auto& [componentKey, component] : components)
        {
            int32_t type = -1;
            GetDBValueInt32(component.get(), u"ComponentsRegistry", u"component_type", type);
            types.insert(type);
        }
        EXPECT_TRUE(types.count(2) == 1 && types.count(11) == 1) << item;
        // Build mode reads these templates before the table: an item of one of them is used as a brick
        // carrying its design, a colour, the exit or a behaviour, never as the brick the table names.
        for (const int32_t reserved : {10, 11, 6086, 4648, 4818, 4852, 6429})
        {
            EXPECT_NE(item, reserved) << "brick item of build mode's reserved template " << reserved;
        }
    }
    EXPECT_EQ(firstDesign, (std::map<int32_t, int32_t>{{3, 11}, {15, 10}}));
    EXPECT_EQ(rowsOfItem.at(3), 2);

    // The colours: one library colour given twice (the first row wins), one row without alpha.
    TMapMappedObjects colours;
    ASSERT_TRUE(service.GetObjects(u"BrickColors", u"id", KYNDataCacheService::kNoKey, false, colours));
    std::map<int32_t, int32_t> rowsOfPalette;
    int32_t withoutAlpha = 0;
    for (const auto& [key, row] : colours)
    {
        int32_t id = -1, palette = -1;
        float red = -1.0f, green = -1.0f, blue = -1.0f, alpha = -1.0f;
        ASSERT_TRUE(GetDBValueInt32(row.get(), u"BrickColors", u"id", id));
        EXPECT_TRUE(GetDBValueInt32(row.get(), u"BrickColors", u"brikpaletteid", palette)) << id;
        EXPECT_TRUE(GetDBValueFloat(row.get(), u"BrickColors", u"red", red) &&
                    GetDBValueFloat(row.get(), u"BrickColors", u"green", green) &&
                    GetDBValueFloat(row.get(), u"BrickColors", u"blue", blue))
            << id;
        ++rowsOfPalette[palette];
        withoutAlpha += GetDBValueFloat(row.get(), u"BrickColors", u"alpha", alpha) ? 0 : 1;
    }
    EXPECT_EQ(rowsOfPalette.at(21), 2);
    EXPECT_EQ(withoutAlpha, 1);
}

// The sample zone's smashable starts a smash chain of four levels, and the bricks it falls apart into are a
// model file named after its render asset (the default model beside it), of designs of the brick archive.
TEST_F(ShippedGameDataTest, TheSmashablesChainAndBrickModelReadAsTheGameReadsThem)
{
    const TMapTableColumns* index = nullptr;
    ASSERT_TRUE(
        service.GetFirstObject(u"SmashableChainIndex", u"id", false, KYNDataCacheService::kNoKey, index));
    ASSERT_NE(index, nullptr);
    int32_t chain = -1;
    std::u16string targets;
    ASSERT_TRUE(GetDBValueInt32(index, u"SmashableChainIndex", u"id", chain));
    ASSERT_TRUE(GetDBValueWString(index, u"SmashableChainIndex", u"targetGroup", targets));
    EXPECT_EQ(targets, u"2");
    TMapMappedObjects levels;
    ASSERT_TRUE(service.GetObjects(u"SmashableChain", u"chainIndex", chain, false, levels));
    std::set<int32_t> numbers;
    for (const auto& [key, row] : levels)
    {
        int32_t number = -1, count = -1;
        ASSERT_TRUE(GetDBValueInt32(row.get(), u"SmashableChain", u"chainLevel", number));
        EXPECT_TRUE(GetDBValueInt32(row.get(), u"SmashableChain", u"smashCount", count) && count > 0)
            << number;
        numbers.insert(number);
    }
    EXPECT_EQ(numbers, (std::set<int32_t>{1, 2, 3, 4}));

    TMapMappedObjects render;
    ASSERT_TRUE(service.GetObjects(u"RenderComponent", u"id", 2, false, render));
    ASSERT_EQ(render.size(), 1u);
    std::u16string asset;
    ASSERT_TRUE(GetDBValueWString(render.begin()->second.get(), u"RenderComponent", u"render_asset", asset));
    const std::string stem(asset.begin() + static_cast<std::ptrdiff_t>(asset.rfind(u'\\') + 1),
                           asset.begin() + static_cast<std::ptrdiff_t>(asset.rfind(u'.')));
    for (const std::string& name : {stem, std::string("default")})
    {
        std::ifstream model(kBrickModels + name + ".qbxml");
        ASSERT_TRUE(model) << name;
        const std::string text((std::istreambuf_iterator<char>(model)), std::istreambuf_iterator<char>());
        size_t bricks = 0;
        for (size_t at = text.find("<Part "); at != std::string::npos; at = text.find("<Part ", at + 1))
        {
            const size_t design = text.find("designID=\"", at) + 10;
            const std::string id = text.substr(design, text.find('"', design) - design);
            EXPECT_TRUE(std::filesystem::is_regular_file(kBrickArchivePrimitives + id + ".xml"))
                << name << " " << id;
            ++bricks;
        }
        EXPECT_GT(bricks, 0u) << name;
    }
}

// Every ground of the sample zone, each terrain layer's surface and the objects' own (5), names the footstep
// set the avatar's steps play with there.
TEST_F(ShippedGameDataTest, EveryGroundNamesItsFootstepSet)
{
    TMapMappedObjects layers;
    ASSERT_TRUE(service.GetObjects(u"mapTextureResource", u"id", KYNDataCacheService::kNoKey, false, layers));
    std::set<int32_t> surfaces = {5};
    for (const auto& [key, row] : layers)
    {
        int32_t surface = -1;
        ASSERT_TRUE(GetDBValueInt32(row.get(), u"mapTextureResource", u"SurfaceType", surface));
        surfaces.insert(surface);
    }
    for (int32_t surface : surfaces)
    {
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(u"SurfaceType", u"id", false, surface, row));
        ASSERT_NE(row, nullptr) << surface;
        std::u16string set;
        EXPECT_TRUE(GetDBValueWString(row, u"SurfaceType", u"FootstepKVAudioMetaEventSetName", set) &&
                    set.starts_with(u"Footsteps_"))
            << surface;
    }
}

TEST_F(ShippedGameDataTest, EveryRenderRowsShaderHasItsMapShadersValue)
{
    // A shader id without a mapShaders row keeps its object's model out of the render pipe.
    TMapMappedObjects rows;
    ASSERT_TRUE(service.GetObjects(u"RenderComponent", u"id", KYNDataCacheService::kNoKey, false, rows));
    ASSERT_FALSE(rows.empty());
    for (const auto& [key, render] : rows)
    {
        int32_t id = -1, shader = -1;
        ASSERT_TRUE(GetDBValueInt32(render.get(), u"RenderComponent", u"id", id));
        ASSERT_TRUE(GetDBValueInt32(render.get(), u"RenderComponent", u"shader_id", shader)) << id;
        const TMapTableColumns* mapped = nullptr;
        ASSERT_TRUE(service.GetFirstObject(u"mapShaders", u"id", false, shader, mapped)) << id;
        int32_t type = -1;
        EXPECT_TRUE(mapped != nullptr && GetDBValueInt32(mapped, u"mapShaders", u"gameValue", type)) << id;
        EXPECT_GE(type, 0) << id;
    }
}

TEST_F(ShippedGameDataTest, ASkillAMissionLootAnEmoteAndAProperty)
{
    struct Case
    {
        const char16_t* table;
        int32_t key;
    };
    const Case cases[] = {
        {u"SkillBehavior", 1}, {u"ObjectSkills", 1}, {u"Missions", 1},         {u"MissionTasks", 1},
        {u"LootMatrix", 1},    {u"LootTable", 3},    {u"RarityTable", 1},      {u"CurrencyTable", 1},
        {u"Emotes", 1},        {u"ZoneTable", 1000}, {u"PropertyTemplate", 1},
    };
    for (const Case& c : cases)
    {
        const TMapTableColumns* row = nullptr;
        ASSERT_TRUE(service.GetFirstObject(c.table, u"id", false, c.key, row));
        EXPECT_NE(row, nullptr) << std::string(c.table,
                                               c.table + std::char_traits<char16_t>::length(c.table));
    }
}

// A password in the shipped defaults would be one secret for every installation, readable by anyone.
TEST(ShippedDefaultConfiguration, HoldsNoGameDataPassword)
{
    std::ifstream file("../../../kyn.cfg.default");
    ASSERT_TRUE(file.good());
    KynNameValue settings;
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line[0] != '#')
        {
            settings.ParseText(std::u16string(line.begin(), line.end()).c_str());
        }
    }
    EXPECT_TRUE(settings.HasKey(u"DATACACHEPASSWORD"));
    EXPECT_TRUE(settings.GetWString(u"DATACACHEPASSWORD").empty());
}

} // namespace
