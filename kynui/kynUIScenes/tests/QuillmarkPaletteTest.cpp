// The world editor's object palette (6) and terrain brush (7): the palette filled from a fixture folder and
// object rows, its lists, picks, built models and refill, its placement click, and the terrain brush shell.
#include "PanelSceneFixture.h"

#include "kynUIScenes/Quillmark/UIScene_QM_ObjectPalette.h"

#include "kynUISystem/QMObjectPaletteScene.h"

#include "database/TMapMappedObjects.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyninput/InputMsg6007.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelMsg7073.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynnetclient/KynBlueprintList.h"
#include "kynui/UIMsg14022.h"
#include "kynui/UIObjectPaletteInitialize.h"
#include "kynui/UIPalettePopulateBBBObjects.h"
#include "kynui/UIPaletteSelectItem.h"
#include "kynui/UIPaletteSetCategory.h"
#include "kynui/UIPopulateList.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/testing/KynLogTexts.h"

#include <filesystem>
#include <unistd.h>

namespace
{
using Lines = std::vector<std::string>;

// One object template as both fake sources tell it: the game's answer takes id, name, type and
// placeable from it, the game-object interface's answer takes the asset. A case may add rows, but
// has to do so before StartPalette, since the fill reads them at the start.
struct TemplateRow
{
    int32_t id;
    std::u16string name;
    std::u16string type;
    // "yes", "no" or absent (the default, placeable).
    const char* placeable;
    // The render asset; "-" for a template without a render component row, "?" for one the game-object
    // interface does not answer.
    std::u16string asset;
};

// The working folder of a case: effect files under "forkp/effects" and model files under "mesh".
class QuillmarkPaletteTest : public PanelSceneTest
{
protected:
    QuillmarkPaletteTest()
    {
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        folder =
            std::filesystem::temp_directory_path() / ("kynui_scenes_palette_" + std::to_string(::getpid()));
        for (const char* file :
             {"forkp/effects/fire/smoke.psb", "forkp/effects/fire/smoke01.psb",
              "forkp/effects/fire/smoke02.psb", "forkp/effects/fire/notes.txt", "forkp/effects/spark.psb",
              "mesh/tree.nif", "mesh/oak.nif", "mesh/stump.nif"})
        {
            // The folders have to be made first, because ofstream does not create missing
            // directories and would fail without a word. The temporary stream closes at the end of
            // its statement, so the file is complete before the palette looks for it.
            std::filesystem::create_directories((folder / file).parent_path());
            std::ofstream(folder / file) << "x";
        }
        // Remembered before the change, so that the destructor can lead the process back. The
        // working folder belongs to the whole process, not to this fixture.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        answerGame = [this](KYNOBJID target, GameMessageBase& message)
        {
            // Answers just the question for the "Objects" rows put to target 0; returning false
            // leaves other messages unanswered.
            if (target != 0 || message.messageID != GetDataCacheObjects::kID)
                return false;
            auto& asked = static_cast<GetDataCacheObjects&>(message);
            if (asked.type != u"Objects")
                return false;
            for (const TemplateRow& row : rows)
            {
                auto columns = std::make_shared<TMapTableColumns>();
                auto& objects = (*columns)[u"Objects"];
                objects[u"id"].SetInt32(row.id);
                objects[u"name"].SetWString(row.name);
                objects[u"type"].SetWString(row.type);
                // The column is left out altogether when placeable is null, which tests the
                // default instead of a stored "yes".
                if (row.placeable != nullptr)
                    objects[u"placeable"].SetBool(std::string(row.placeable) == "yes");
                asked.objects.emplace(KynNamedValue(u"id", row.id), columns);
            }
            return true;
        };
        gameObjects.Answer<KYNGetTemplateComponentDataMsg>(
            [this](KYNGetTemplateComponentDataMsg& asked)
            {
                for (const TemplateRow& row : rows)
                {
                    if (row.id != asked.templateID)
                        continue;
                    // Three ways to have no usable asset are kept apart: "?" returns false, "-"
                    // returns true without adding a row, and an empty asset adds a row with an
                    // empty text.
                    if (row.asset == u"?")
                        return false;
                    if (row.asset != u"-")
                    {
                        auto columns = std::make_shared<TMapTableColumns>();
                        (*columns)[u"RenderComponent"][u"render_asset"].SetWString(row.asset);
                        asked.rows.emplace(KynNamedValue(u"RenderComponent", row.id), columns);
                    }
                    return true;
                }
                return false;
            });
        level.Answer<IsMouseOverUIQMMsg>(
            [this](IsMouseOverUIQMMsg& asked)
            {
                asked.mouseOverUI = overUI;
                return true;
            });
        level.Answer<LevelMsg7073>(
            [this](LevelMsg7073& asked)
            {
                // The answer is the reverse of the fixture's switch: flag is true while no object
                // is being placed.
                asked.flag = !placing;
                return true;
            });
        level.Answer<QMSetActiveObjectMsg>(
            [this](QMSetActiveObjectMsg& active)
            {
                // A pick is kept as "template item name [second text]", for example "14 77 Custom
                // []", so that the cases can compare all four fields at once.
                picked.push_back(std::to_string(active.templateID) + " " +
                                 std::to_string(active.paletteItem) + " " + WStringToString(active.name) +
                                 " [" + WStringToString(active.secondText) + "]");
                return true;
            });
        input.Answer<InputMsg6007>(
            [this](InputMsg6007& asked)
            {
                asked.scanCode = typed;
                return true;
            });
        ui.Answer<UIPopulateList>(
            [this](UIPopulateList& list)
            {
                lists.push_back(list.list);
                return true;
            });
    }
    // The order matters: the scene ends while its folder still exists, and the process leaves the
    // folder before it is deleted. SceneEnd is called even for cases that never started the
    // palette, such as the click test.
    ~QuillmarkPaletteTest() override
    {
        Record(6).SceneEnd(manager.get(), nullptr);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // The store is fetched after SceneStart, because it does not exist before. EXPECT is used in
    // place of ASSERT since the function returns a value.
    QMObjectPaletteScene& StartPalette()
    {
        EXPECT_TRUE(Record(6).SceneStart(manager.get(), nullptr));
        QMObjectPaletteScene* store = QMObjectPaletteScene::GetInstance();
        EXPECT_NE(store, nullptr);
        return *store;
    }
    bool SendPalette(BaseMessage& message)
    {
        return Record(6).iSendMessage(manager.get(), nullptr, &message);
    }
    // Checks just that the message was answered, which holds for a refused pick too. Whether the
    // pick led to an object shows in picked.
    void Pick(const char* text)
    {
        UIPaletteSelectItem select;
        select.item = text;
        EXPECT_TRUE(SendPalette(select)) << text;
    }
    void Category(const char* name)
    {
        UIPaletteSetCategory category;
        category.category = name;
        EXPECT_TRUE(SendPalette(category)) << name;
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
    // The first four rows give three list entries, as template 5 comes twice. Each later row fails
    // for its own reason: not placeable, type QMHelper, the id 1409 that effects use, no render
    // component, a model file that is not on disk, no answer, and an empty asset.
    std::vector<TemplateRow> rows = {
        {5, u"Tree 12", u"Trees", nullptr, u"mesh\\tree.nif"},
        {5, u"Tree 12", u"Trees", nullptr, u"mesh\\tree.nif"},
        {1234, u"Oak Tree", u"Trees", "yes", u"mesh\\oak.nif"},
        {12, u"Tree Stump", u"Trees", nullptr, u"mesh\\stump.nif"},
        {20, u"Hidden Tree", u"Trees", "no", u"mesh\\tree.nif"},
        {21, u"Spawn Marker", u"QMHelper", nullptr, u"mesh\\tree.nif"},
        {1409, u"Effect", u"Trees", nullptr, u"mesh\\tree.nif"},
        {30, u"Ghost", u"Trees", nullptr, u"-"},
        {31, u"Lost Tree", u"Trees", nullptr, u"mesh\\gone.nif"},
        {32, u"Unknown", u"Trees", nullptr, u"?"},
        {33, u"No Asset", u"Trees", nullptr, u""},
    };
    bool overUI = false;
    bool placing = false;
    // 0xFFFF is the answer for no typed character; the click test sets another value to stand for
    // typing.
    uint16_t typed = 0xFFFF;
    Lines picked;
    Lines lists;
};

TEST_F(QuillmarkPaletteTest, TheFillListsPlaceableTemplatesWithAssetsAndOneEntryPerNumberedEffectGroup)
{
    // Taken before the start, so that log lines of earlier cases in the same process are not
    // counted.
    const size_t mark = KynLogTexts::Lines().size();
    QMObjectPaletteScene& store = StartPalette();
    // Sorted by the lower-case name and not by the number: "tree 12" comes before "tree stump"
    // because "1" sorts before "s", although template 12 has the larger id.
    EXPECT_EQ(store.GetItemList(u"Trees"), u"1234:oak tree\n5:tree 12\n12:tree stump");
    EXPECT_EQ(store.GetItemList(QMObjectPaletteScene::kAllCategory),
              u"1234:oak tree\n5:tree 12\n12:tree stump");
    EXPECT_EQ(store.GetItemList(u"QMHelper"), u"");
    // The files smoke, smoke01 and smoke02 fall together into one entry, and notes.txt is no
    // effect file. Effects share the id 1409 and so are told apart by name. The check above shows
    // that they do not appear under the category for everything.
    EXPECT_EQ(store.GetItemList(u"Misc"), u"1409:smoke\n1409:spark");
    // The resource is the path below the effects folder with a backslash and without the extension
    // or the group's number.
    EXPECT_EQ(store.FindItem(u"Misc", 1409, u"smoke")->resource, u"fire\\smoke");
    EXPECT_EQ(store.FindItem(u"Misc", 1409, u"spark")->resource, u"spark");
    // The lookup ignores letter case: the entry was stored from "Tree 12" and is listed as "tree
    // 12".
    EXPECT_EQ(store.FindItem(u"Trees", 5, u"TREE 12")->resource, u"mesh\\tree.nif");

    // Only the template without a render component row is logged, once.
    size_t missing = 0;
    for (size_t i = mark; i < KynLogTexts::Lines().size(); ++i)
        missing +=
            KynLogTexts::Lines()[i].find(u"is missing a render component") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(missing, 1u);
    EXPECT_TRUE(KynLogTexts::LoggedSince(mark, u"Object Ghost(30) is missing a render component"));
}

// A model named in the engine's format is on disk as the glTF binary it resolves to.
TEST_F(QuillmarkPaletteTest, AModelOnDiskAsItsResolvedFileIsListed)
{
    std::ofstream(folder / "mesh/bush.glb") << "x";
    rows.push_back({40, u"Bush", u"Plants", nullptr, u"mesh\\bush.nif"});
    // Hedge has no file in any form and must stay out of the list, which shows that the check for
    // a file still works for models that are resolved.
    rows.push_back({41, u"Hedge", u"Plants", nullptr, u"mesh\\hedge.kfm"});
    QMObjectPaletteScene& store = StartPalette();
    EXPECT_EQ(store.GetItemList(u"Plants"), u"40:bush");
}

TEST_F(QuillmarkPaletteTest, TheListFollowsTheCategoryAndTheOrderedFilterWords)
{
    StartPalette();
    Category("Trees");
    UIMsg14022 filter;
    // Words are matched in order and without regard to case. Of the three trees only "5:tree 12"
    // has a 12 behind "tree"; in "12:tree stump" the 12 comes before it.
    filter.text = u"Tree 12";
    EXPECT_TRUE(SendPalette(filter));
    // The search covers the whole entry with its number: "1234:oak tree" fits, as its number
    // begins with 12 and "tree" follows, while in "5:tree 12" nothing follows the 12.
    filter.text = u"12 tree";
    SendPalette(filter);
    filter.text = u"";
    SendPalette(filter);
    // An unknown category still sends a list, an empty one, so the movie does not keep showing the
    // old entries.
    Category("Nothing");
    // "tree 12" needs 12 after tree; "12 tree" takes the template numbers' 12 too.
    EXPECT_EQ(lists, (Lines{"1234:oak tree\n5:tree 12\n12:tree stump", "5:tree 12",
                            "1234:oak tree\n12:tree stump", "1234:oak tree\n5:tree 12\n12:tree stump", ""}));
}

TEST_F(QuillmarkPaletteTest, APickOfTheCurrentCategoryGoesToTheObjectEditorWithTheEffectPathForEffectsOnly)
{
    StartPalette();
    Category("Trees");
    // Two of the six are good, the first and the last. The others have a second colon in the name,
    // no colon, nothing around the colon, or a number that no entry has.
    for (const char* text : {"5:Tree 12", "5:tree:12", "5", ":", "99:Tree 12", "1234:oak tree"})
        Pick(text);
    Category("Misc");
    Pick("1409:smoke");
    // The entry exists, but under "Trees". A pick is looked up in the current category, which is
    // "Misc" by now, so it adds nothing to picked.
    Pick("5:tree 12");
    EXPECT_EQ(picked, (Lines{"5 0 Trees []", "1234 0 Trees []", "1409 0 Misc [fire\\smoke]"}));
}

TEST_F(QuillmarkPaletteTest, BuiltModelsAreListedUntilARefillAndComeBackWithTheNextList)
{
    QMObjectPaletteScene& store = StartPalette();
    KynBlueprintList models;
    models.models = {{77, u"My House"}, {78, u"Bridge"}};
    UIPalettePopulateBBBObjects built;
    built.blueprints = &models;
    EXPECT_TRUE(SendPalette(built));
    // Built models are listed under template 14, whatever their own ids are; 77 and 78 are not
    // shown and come back only with the pick.
    EXPECT_EQ(store.GetItemList(u"Custom"), u"14:bridge\n14:my house");
    EXPECT_NE(store.GetItemList(QMObjectPaletteScene::kAllCategory).find(u"14:my house"),
              std::u16string::npos);
    Category("Custom");
    // The typed case of the name does not matter. The template is 14 for both models, so the 77 in
    // the second field is what tells the editor which one was picked.
    Pick("14:My House");
    EXPECT_EQ(picked, (Lines{"14 77 Custom []"}));

    UIObjectPaletteInitialize refill;
    EXPECT_TRUE(SendPalette(refill));
    EXPECT_EQ(store.GetItemList(u"Custom"), u"");
    EXPECT_EQ(store.GetItemList(u"Trees"), u"1234:oak tree\n5:tree 12\n12:tree stump");
    // A message whose blueprints were not set must be answered without bringing back the models
    // that the refill dropped.
    UIPalettePopulateBBBObjects none;
    SendPalette(none);
    EXPECT_EQ(store.GetItemList(u"Custom"), u"");
    SendPalette(built);
    EXPECT_EQ(store.GetItemList(u"Custom"), u"14:bridge\n14:my house");
}

TEST_F(QuillmarkPaletteTest, EveryMessageToThePaletteAndTheTerrainBrushIsAnswered)
{
    UIPaletteSelectItem select;
    select.item = "5:tree 12";
    UIPaletteSetCategory category;
    UIMsg14022 filter;
    UIPalettePopulateBBBObjects built;
    UIObjectPaletteInitialize refill;
    UIPopulateList other;
    // The same messages go to both scenes, first without a store and then with one. UIPopulateList
    // is among them as a message that the palette itself sends.
    const std::vector<BaseMessage*> messages = {&select, &category, &filter, &built, &refill, &other};
    // Before the palette's start there is no store; after it there is one.
    for (bool started : {false, true})
    {
        if (started)
            StartPalette();
        for (BaseMessage* message : messages)
        {
            EXPECT_TRUE(Record(6).iSendMessage(manager.get(), nullptr, message)) << message->msgID;
            EXPECT_TRUE(Record(7).iSendMessage(manager.get(), nullptr, message)) << message->msgID;
        }
    }
    // Starting the palette must not count as opening the brush; the flag follows the brush's own
    // SceneStart and SceneEnd.
    EXPECT_FALSE(IsQMTerrainBrushSceneOpen());
    EXPECT_TRUE(Record(7).SceneStart(manager.get(), nullptr));
    EXPECT_TRUE(IsQMTerrainBrushSceneOpen());
    EXPECT_EQ(Record(7).InputHandler(manager.get(), nullptr, KVUIInputRecord{4, 223, 1}, 0, 0), 0);
    Record(7).SceneEnd(manager.get(), nullptr);
    EXPECT_FALSE(IsQMTerrainBrushSceneOpen());
}

TEST_F(QuillmarkPaletteTest, TheClickInTheWorldPlacesWhileTheEditorHasAnObjectAndNothingOverTheEditorUI)
{
    const struct
    {
        const char* what;
        bool overEditor;
        bool placingObject;
        KVUIInputRecord record;
        uint16_t typedCharacter;
        int32_t handled;
        // released counts the requests to drop the input focus, placed the placement messages.
        // They are independent: a left click in the world releases the focus even when nothing is
        // placed, and F11 places without releasing.
        size_t released;
        size_t placed;
    } cases[] = {
        {"left click over the editor UI", true, true, {4, 223, 1}, 0xFFFF, 0, 0, 0},
        {"left click in the world, placing", false, true, {4, 223, 1}, 0xFFFF, 1, 1, 1},
        {"left click in the world, not placing", false, false, {4, 223, 1}, 0xFFFF, 0, 1, 0},
        {"left click while a character is typed", false, true, {4, 223, 1}, 65, 0, 1, 0},
        {"F11 key, placing", false, true, {0, 87, 0}, 0xFFFF, 1, 0, 1},
        {"right click, placing", false, true, {4, 224, 1}, 0xFFFF, 0, 0, 0},
        {"left button released, placing", false, true, {5, 223, 1}, 0xFFFF, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        overUI = c.overEditor;
        placing = c.placingObject;
        typed = c.typedCharacter;
        // Posts are cleared for each row, while the level's count keeps growing, so that one is
        // compared with its value before the click.
        ui.posts.clear();
        const size_t placedBefore = level.Count(QMMsg7076::kID);
        // The handler returns 1 exactly in the rows where an object is placed; a click that merely
        // releases the focus returns 0.
        EXPECT_EQ(Record(6).InputHandler(manager.get(), nullptr, c.record, 0, 0), c.handled) << c.what;
        EXPECT_EQ(ui.Posted<UIReleaseInputFocusMsg>().size(), c.released) << c.what;
        if (!ui.posts.empty())
        {
            EXPECT_FLOAT_EQ(ui.posts.front().priority, 1.0f) << c.what;
        }
        EXPECT_EQ(level.Count(QMMsg7076::kID) - placedBefore, c.placed) << c.what;
    }
}
} // namespace
