/*
 * Exercises the placed-object manager, the kinds of object it holds and the editor in front of it,
 * by feeding them messages and checking lists, answers and outgoing messages. A shared world
 * scripts the replies of the level, game-object and resource interfaces, so a test sets its
 * handlers before the step that triggers them. Objects enter through an add message, are looked up
 * by id or scene node, and leave through a removal message or a full clear. Deletions of game
 * objects are often just posted, which means the manager still lists the object until its removal
 * message arrives.
 */
#include "kynlevel/editor/QMObjectManager.h"
#include "PlacedObjectTestSupport.h"
#include "client/GetCfgDataMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kynlevel/LevelInitTerrainChunksMsg.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7008.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelSetHeightFieldChunkMsg.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7071.h"
#include "kynlevel/QMMsg7124.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

namespace
{
// The handlers installed in the constructor capture this, so the world must stay where it was
// built: a copy would answer from the first world's manager and counters.
struct ManagerWorld : PlacedObjectWorld
{
    ManagerWorld()
    {
        level.Answer<LevelMsg7161>(
            [this](LevelMsg7161& scene)
            {
                scene.sceneID = currentScene;
                return true;
            });
        // Lets code that asks the level for an object by id reach whatever this world's manager
        // holds at that moment.
        level.Answer<QMMsg7055>(
            [this](QMMsg7055& find)
            {
                find.object = manager.FindObject(find.objectID);
                return true;
            });
        gameobj.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                // The requested kinds are logged in order, and the counter is raised before use,
                // so the first id handed out is 1001. Ids that tests choose themselves stay far
                // below that and cannot collide.
                categories.push_back(id.kind);
                id.newID = ++nextID;
                return true;
            });
    }

    QMBaseObject* Add(KYNOBJID id, int32_t kind, const NiPoint3& at = {}, ZIM templateID = 300)
    {
        return manager.AddObject(PlacedObjectAdded(id, kind, at, templateID));
    }
    // Reports posted deletions in posting order. Posting removes nothing from the manager, so a
    // test can see the request and the still listed object side by side.
    std::vector<KYNOBJID> PostedDeletions() const
    {
        std::vector<KYNOBJID> ids;
        for (DeleteObjectMsg* remove : gameobj.Posted<DeleteObjectMsg>())
            ids.push_back(remove->objectID);
        return ids;
    }

    // Differs from the scenes the tests set explicitly (3, 7 and 9), so a 4 in a result can be
    // traced to this answer.
    uint64_t currentScene = 4;
    KYNOBJID nextID = 1000;
    std::vector<int32_t> categories;
    // Declared last and therefore destroyed first, while the counters above and the base class's
    // interfaces still exist.
    QMObjectManager manager;
};
} // namespace

TEST(QMObjectManager, ASecondPlayerStartDeletesTheFirstsGameObjectFirst)
{
    ManagerWorld world;
    QMBaseObject* first = world.Add(1, QMObjectKind::kPlayerStart);
    EXPECT_TRUE(world.PostedDeletions().empty());
    EXPECT_TRUE(first->HasStateFlag(4) && first->HasStateFlag(8));
    EXPECT_EQ(first->GetDisplayName(), "Player start");
    world.Add(2, QMObjectKind::kPlayerStart);
    EXPECT_EQ(world.PostedDeletions(), (std::vector<KYNOBJID>{1}));
    // Both starts are listed, because the first one's deletion is only a posted request here and
    // no removal message has come back.
    EXPECT_EQ(world.manager.GetList(QMObjectKind::kPlayerStart).size(), 2u);
    EXPECT_NE(dynamic_cast<QMPlayerStartObject*>(world.manager.FindObject(2)), nullptr);
}

// Configuration that comes before its object is applied when the object comes; without it the object takes
// the current scene for its triggers.
TEST(QMObjectManager, ExtraDataWaitsForItsObject)
{
    ManagerWorld world;
    KynNameValue config;
    // Group names are separated by semicolons, and trigger_id holds scene and trigger joined by a
    // colon: 7:3 gives scene 7 and trigger 3.
    config.SetWString(u"groupID", u"rocks;trees;");
    config.SetWString(u"trigger_id", u"7:3");
    world.manager.StoreExtraData(10, config);
    // The groups already count object 10 as a member although no such object has been added, so
    // neither group is treated as empty.
    EXPECT_EQ(world.manager.GetGroupNames(true), "rocks\ntrees\n");
    EXPECT_EQ(world.manager.GetExtraDataCount(), 1u);
    QMBaseObject* object = world.Add(10, QMObjectKind::kDefault);
    // Adding the object uses up the waiting data. A leftover entry would keep the count at 1.
    EXPECT_EQ(world.manager.GetExtraDataCount(), 0u);
    EXPECT_EQ(object->GetGroups(), (std::vector<std::string>{"rocks", "trees"}));
    EXPECT_EQ(object->GetTriggerScene(), 7);
    EXPECT_EQ(object->GetTriggerId(), 3);
    QMBaseObject* plain = world.Add(11, QMObjectKind::kDefault);
    EXPECT_EQ(plain->GetTriggerScene(), 4);
}

TEST(QMObjectManager, GroupNamesComeInNameOrderWithOrWithoutEmptyGroups)
{
    ManagerWorld world;
    // Ids 1 to 3 have no objects in this world. Membership is kept by id, which is what lets
    // groups be filled before their objects arrive.
    world.manager.AddToGroup(1, "b");
    world.manager.AddToGroup(2, "b");
    world.manager.AddToGroup(3, "a");
    world.manager.RemoveFromGroup(3, "a");
    // Taking out the last member leaves group a in place. The argument false lists it anyway, and
    // true leaves it out.
    EXPECT_EQ(world.manager.GetGroupNames(false), "a\nb\n");
    EXPECT_EQ(world.manager.GetGroupNames(true), "b\n");
    EXPECT_TRUE(world.manager.RemoveGroup("b"));
    // Removing b sends two messages, matching its two members, 1 and 2.
    EXPECT_EQ(world.Lines("send 8 7120").size(), 2u);
    // The name is gone after the first removal, so the second call reports false.
    EXPECT_FALSE(world.manager.RemoveGroup("b"));
}

// A node deep inside an object's scene root finds that object; the lists' order decides between nested
// roots, as a scan of the lists would.
TEST(QMObjectManager, InnerNodesFindTheirObject)
{
    ManagerWorld world;
    QMBaseObject* outer = world.Add(20, QMObjectKind::kDefault);
    NiNodePtr level1 = new NiNode();
    NiNodePtr level2 = new NiNode();
    NiNodePtr level3 = new NiNode();
    outer->GetSceneRoot()->AttachChild(level1);
    level1->AttachChild(level2);
    level2->AttachChild(level3);
    EXPECT_EQ(world.manager.FindObjectByNode(level3), outer);
    EXPECT_TRUE(QMObjectManager::NodeContains(outer->GetSceneRoot(), level3));
    NiNodePtr stray = new NiNode();
    EXPECT_EQ(world.manager.FindObjectByNode(stray), nullptr);

    // A plain object (kind 0) whose root sits inside: it comes first in the lists.
    LevelMsg7006 inner;
    inner.objectID = 21;
    inner.renderValue = QMObjectKind::kPlain;
    inner.node = level2;
    QMBaseObject* nested = world.manager.AddObject(inner);
    // Both roots now contain level3. The nested object wins because kind 0 is scanned before the
    // default kind, not because its root is closer.
    EXPECT_EQ(world.manager.FindObjectByNode(level3), nested);
    // level1 lies above the nested object's root, so only the outer object contains it.
    EXPECT_EQ(world.manager.FindObjectByNode(level1), outer);

    QMMsg7007 removed;
    removed.objectID = 21;
    removed.renderValue = QMObjectKind::kPlain;
    removed.node = level2;
    world.manager.RemoveObject(removed);
    // Removing the nested object leaves level2 attached below level1, so the lookup falls through
    // to the outer object again.
    EXPECT_EQ(world.manager.FindObjectByNode(level3), outer);
    EXPECT_EQ(world.manager.FindObject(21), nullptr);
}

TEST(QMObjectManager, CollectLoadMessagesSortsByKindAndLeavesMarkersOut)
{
    ManagerWorld world;
    world.Add(30, QMObjectKind::kDefault);
    world.Add(31, QMObjectKind::kSound);
    world.Add(32, QMObjectKind::kParticle);
    world.Add(33, QMObjectKind::kPlain);
    world.Add(34, QMObjectKind::kError);
    QMObjectManager::LoadMessages objects, particles, sounds;
    // The last argument is a scene number that is written into the objects themselves: object 30
    // reports trigger scene 9 afterwards.
    world.manager.CollectLoadMessages(objects, particles, sounds, 9);
    ASSERT_EQ(objects.size(), 2u);
    // Plain object 33 comes before 30 although it was added later, since the output follows the
    // order of the kinds and not of adding. Error marker 34 appears in none of the three lists.
    EXPECT_EQ(objects[0]->objectID, 33u);
    EXPECT_EQ(objects[1]->objectID, 30u);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->objectID, 31u);
    ASSERT_EQ(particles.size(), 1u);
    EXPECT_EQ(particles[0]->objectID, 32u);
    EXPECT_EQ(world.manager.FindObject(30)->GetTriggerScene(), 9);
}

// Scenes 0 and 255 leave an object; another scene takes it under a new id and the old one is deleted.
TEST(QMObjectManager, ConvertAllObjToScenesMovesOnlyObjectsOverARealScene)
{
    ManagerWorld world;
    world.Add(40, QMObjectKind::kDefault, NiPoint3(0, 0, 0));
    world.Add(41, QMObjectKind::kDefault, NiPoint3(255, 0, 0));
    world.Add(42, QMObjectKind::kDefault, NiPoint3(3, 0, 0));
    world.Add(43, QMObjectKind::kSound, NiPoint3(3, 0, 0));
    // Stands over the same real scene as 42 and 43 but is a marker, so it is neither moved nor
    // deleted.
    world.Add(44, QMObjectKind::kPlaceHolder, NiPoint3(3, 0, 0));
    std::vector<std::pair<uint64_t, KYNOBJID>> moved;
    world.level.Answer<LevelMsg7157>(
        [&](LevelMsg7157& move)
        {
            for (const auto& object : move.objects)
                moved.emplace_back(move.sceneID, object->objectID);
            for (const auto& sound : move.soundObjects)
                moved.emplace_back(move.sceneID, sound->objectID);
            return true;
        });
    // Emptied here so the check below sees just the id requests made by the conversion.
    world.categories.clear();
    world.manager.ConvertAllObjToScenes([](float x, float) { return static_cast<uint8_t>(x); });
    // Two objects move, under the fresh ids 1001 and 1002, while the posted deletions name the old
    // ids 42 and 43.
    EXPECT_EQ(moved, (std::vector<std::pair<uint64_t, KYNOBJID>>{{3, 1001}, {3, 1002}}));
    EXPECT_EQ(world.categories, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(world.PostedDeletions(), (std::vector<KYNOBJID>{42, 43}));
}

TEST(QMObjectKinds, ACannonPlacesItsMarkersAboveItAndSavesThem)
{
    ManagerWorld world;
    std::vector<std::pair<ZIM, NiPoint3>> loads;
    // Plays the resource manager by building the requested object on the spot. The configuration
    // is stored before the object is added, because adding is what applies waiting data. The
    // handler has to be in place before the cannon exists, as the markers are loaded through it.
    world.resmgr.Answer<ResMgrLoadObjectMsg>(
        [&](ResMgrLoadObjectMsg& load)
        {
            loads.emplace_back(load.templateID, load.position);
            LevelMsg7006 added;
            added.objectID = load.objectID;
            added.templateID = load.templateID;
            added.renderValue = static_cast<uint32_t>(load.loadKind);
            added.node = new NiNode();
            added.node->SetTranslate(load.position);
            world.manager.StoreExtraData(load.objectID, load.configData);
            world.manager.AddObject(added);
            return true;
        });
    world.Add(50, QMObjectKind::kCannon, NiPoint3(0, 5, 0));
    auto* cannon = dynamic_cast<QMCannonObject*>(world.manager.FindObject(50));
    ASSERT_NE(cannon, nullptr);
    cannon->InitFromConfigData(nullptr);
    ASSERT_EQ(loads.size(), 2u);
    // With no configuration the markers get default places above the cannon at y = 5. The look-at
    // marker loads first, at 5 + 20 = 25, then the camera marker at 5 + 10 = 15.
    EXPECT_EQ(loads[0], (std::pair<ZIM, NiPoint3>{2182, NiPoint3(0, 25, 0)}));
    EXPECT_EQ(loads[1], (std::pair<ZIM, NiPoint3>{2181, NiPoint3(0, 15, 0)}));
    ASSERT_TRUE(cannon->MarkersExist());
    auto* marker =
        dynamic_cast<QMPlaceHolderObject*>(world.manager.FindObject(cannon->CameraMarker().GetObjectID()));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->GetOwner(), 50u);

    ResMgrLoadObjectMsg saved;
    cannon->GetLoadObjectMessage(saved, false);
    // Coordinates are joined by the character 0x1f. The literal is split because a hex escape
    // takes in all hex digits that follow: written in one piece, \x1f15 would be the single
    // character 0x1F15.
    EXPECT_EQ(saved.configData.GetWString(u"activity_camera_pos"), u"0\x1f"
                                                                   u"15\x1f"
                                                                   u"0");
    EXPECT_EQ(saved.configData.GetWString(u"activity_camera_lookat_pos"), u"0\x1f"
                                                                          u"25\x1f"
                                                                          u"0");
    EXPECT_EQ(saved.templateID, QMBaseObject::kSpawnerTemplate);
    ResMgrLoadObjectMsg copy;
    // With true the message describes a copy: it keeps the cannon's own template, 300, and omits
    // the marker positions, whereas the saved form above has both positions and the spawner
    // template.
    cannon->GetLoadObjectMessage(copy, true);
    EXPECT_FALSE(copy.configData.HasKey(u"activity_camera_pos"));
    EXPECT_EQ(copy.templateID, 300);

    // The cannon hides and shows both markers as their owner, leaving other hide reasons alone.
    const KYNOBJID camera = cannon->CameraMarker().GetObjectID();
    const KYNOBJID lookAt = cannon->LookAtMarker().GetObjectID();
    QMBaseObject* const markers[] = {world.manager.FindObject(camera), world.manager.FindObject(lookAt)};
    ASSERT_NE(markers[1], nullptr);
    // Gives the look-at marker a second reason to be hidden, so the checks below can tell clearing
    // one bit from clearing them all.
    markers[1]->SetVisibleInQM(false, QMBaseObject::kHiddenByDesigner, false);
    cannon->SetPlaceHoldersVisible(false);
    EXPECT_EQ(markers[0]->GetHideBits(), QMBaseObject::kHiddenByOwner);
    EXPECT_EQ(markers[1]->GetHideBits(), QMBaseObject::kHiddenByOwner | QMBaseObject::kHiddenByDesigner);
    cannon->SetPlaceHoldersVisible(true);
    EXPECT_TRUE(markers[0]->IsVisible());
    // Showing the markers clears just the owner bit. The camera marker has no bits left and is
    // visible, while the look-at marker stays hidden by the designer bit.
    EXPECT_EQ(markers[1]->GetHideBits(), QMBaseObject::kHiddenByDesigner);

    // Deleting everything takes the markers' game objects with the cannon.
    std::vector<KYNOBJID> deleted;
    world.gameobj.Answer<DeleteObjectMsg>(
        [&](DeleteObjectMsg& remove)
        {
            deleted.push_back(remove.objectID);
            return true;
        });
    world.manager.DeleteAll();
    // The camera marker goes first, the reverse of the loading order. The cannon's own id, 50, is
    // not among the deletions sent.
    EXPECT_EQ(deleted, (std::vector<KYNOBJID>{camera, lookAt}));
    EXPECT_EQ(world.manager.FindObject(camera), nullptr);
}

// Error types outside the table have no text and no help page.
TEST(QMObjectKinds, ErrorMarkersShowTheirTypesTextAndIgnoreUnknownTypes)
{
    struct Case
    {
        int32_t type;
        std::u16string text;
    };
    // Type 2 has a text, which is put in front of the template number and name with two spaces
    // between the parts. Types 9 and -3 lie outside the table at either end and lose just that
    // first part.
    const Case cases[] = {
        {2, u"Template missing.  ZIM: 4000  Rock"}, {9, u"ZIM: 4000  Rock"}, {-3, u"ZIM: 4000  Rock"}};
    for (const Case& test : cases)
    {
        // A fresh world for each case keeps the request count and handlers from carrying over.
        ManagerWorld world;
        int32_t asked = 0;
        world.config.answers[GetCfgDataMsg::kID] = [&](BaseMessage&)
        {
            ++asked;
            return true;
        };
        QMErrorObject error;
        KynNameValue config;
        config.SetInt32(u"error_type", test.type);
        config.SetInt32(u"objtype", 4000);
        config.SetWString(u"name", u"Rock");
        error.InitFromConfigData(&config);
        EXPECT_EQ(error.GetDisplayText(), test.text) << test.type;
        // True for all three cases: the type makes its difference in OpenHelpPage, which asks for
        // configuration once for type 2 and not at all for the others.
        EXPECT_TRUE(error.HasHelpPage());
        error.OpenHelpPage();
        EXPECT_EQ(asked, test.type == 2 ? 1 : 0) << test.type;
    }
}

// The routed messages reach the manager's operations; other ids are not its own.
TEST(QMObjectManager, RoutedMessagesReachTheirOperations)
{
    ManagerWorld world;
    QMMsg7071 extra;
    extra.objectID = 60;
    extra.settings.SetWString(u"groupID", u"g;");
    EXPECT_TRUE(world.manager.iSendMessage(extra));
    LevelMsg7006 added;
    added.objectID = 60;
    added.renderValue = QMObjectKind::kDefault;
    added.node = new NiNode();
    EXPECT_TRUE(world.manager.iSendMessage(added));
    QMMsg7055 find;
    find.objectID = 60;
    EXPECT_TRUE(world.manager.iSendMessage(find));
    ASSERT_NE(find.object, nullptr);
    EXPECT_TRUE(find.object->IsInGroup("g"));
    LevelMsg7123 names;
    names.flag = true;
    EXPECT_TRUE(world.manager.iSendMessage(names));
    EXPECT_EQ(names.text, "g\n");
    // The lists themselves, by kind: the asker reaches every object, of the marker kinds too.
    QMBaseObject* start = world.Add(61, QMObjectKind::kPlayerStart);
    // The answer points at lists indexed by object kind, so an asker picks a kind first and then
    // an object in it.
    QMMsg7054 lists;
    EXPECT_TRUE(world.manager.iSendMessage(lists));
    ASSERT_NE(lists.lists, nullptr);
    EXPECT_EQ(lists.count, 16);
    ASSERT_EQ((*lists.lists)[QMObjectKind::kDefault].size(), 1u);
    EXPECT_EQ((*lists.lists)[QMObjectKind::kDefault][0].get(), find.object);
    ASSERT_EQ((*lists.lists)[QMObjectKind::kPlayerStart].size(), 1u);
    EXPECT_EQ((*lists.lists)[QMObjectKind::kPlayerStart][0].get(), start);
    LevelMsg7008 all;
    EXPECT_TRUE(world.manager.iSendMessage(all));
    EXPECT_EQ(world.manager.FindObject(60), nullptr);
    // This message is one the level answers in this world. The manager must return false for it
    // rather than claim it.
    LevelMsg7161 other;
    EXPECT_FALSE(world.manager.iSendMessage(other));
}

// The object editor hands the placed objects' messages to its object manager whether or not its mode is on;
// the manager's own answers come back always, "handled" for the rest only while the mode is on. A move into
// scenes asks the level's terrain for the scene painted under each object.
TEST(QMObjectEditor, PlacedObjectMessagesReachTheObjectManagerOnOrOff)
{
    ManagerWorld world;
    // One chunk over x and z from 0 to 8: scene 3 below x = 4, no scene (255) above.
    TerrainManager terrain{GetKYNInterfaceTable()};
    LevelInitTerrainChunksMsg init;
    init.chunkCount = init.chunksAcross = init.chunksDown = 1;
    terrain.InitTerrainChunks(init);
    LevelSetHeightFieldChunkMsg field;
    // Five samples per side at a spacing of 2 span 4 * 2 = 8 units, and 5 * 5 samples need the 25
    // heights below.
    field.samplesPerRow = field.rows = 5;
    field.spacing = 2.0f;
    field.heights.assign(25, 0.0f);
    field.colourMapSize = 4;
    // The scene map has 4 * 4 = 16 cells of 2 units, with z running fastest. The first 8 entries
    // are thus the two columns below x = 4: position (1, 1) falls in cell 0, scene 3, and (7, 1)
    // in cell 3 * 4 + 0 = 12, scene 255.
    field.sceneMap.assign(8, 3);
    field.sceneMap.resize(16, 255);
    field.flairList = {0, 0, 0, 0};
    terrain.SetHeightField_Chunk(field);
    QMTerrainManager tool;
    tool.SetTerrain(&terrain);
    // The editor fills its own object manager, so world.manager stays empty in this test. Being
    // declared after the tool and the terrain, the editor is also destroyed before them.
    QMObjectEditor editor;
    editor.SetTerrainManager(&tool);
    const auto added = [&](KYNOBJID id, const NiPoint3& at)
    {
        LevelMsg7006 message;
        message.objectID = id;
        message.templateID = 300;
        message.renderValue = QMObjectKind::kDefault;
        message.node = new NiNode();
        message.node->SetTranslate(at);
        return editor.iSendMessage(message);
    };

    QMMsg7071 extra;
    extra.objectID = 70;
    extra.settings.SetWString(u"groupID", u"g;");
    EXPECT_TRUE(editor.iSendMessage(extra));
    // False does not mean the object was refused. It is stored, as the lookup below shows, but the
    // mode is off and adding has no answer of its own to return.
    EXPECT_FALSE(added(70, NiPoint3(1, 0, 1)));
    EXPECT_FALSE(added(71, NiPoint3(7, 0, 1)));
    QMMsg7054 lists;
    EXPECT_TRUE(editor.iSendMessage(lists));
    // The editor passes on the address of the manager's live lists, not a copy, so their content
    // changes with later adds and removals.
    EXPECT_EQ(lists.lists, &editor.GetObjectManager().GetLists());
    EXPECT_EQ(lists.count, 16);
    QMMsg7055 find;
    find.objectID = 70;
    EXPECT_TRUE(editor.iSendMessage(find));
    ASSERT_NE(find.object, nullptr);
    EXPECT_TRUE(find.object->IsInGroup("g"));

    // A group is removed only while the mode is on.
    RemoveObjectGroupQMMsg remove;
    remove.groupName = "g";
    EXPECT_FALSE(editor.iSendMessage(remove));
    LevelMsg7123 names;
    // The text is filled in even though the call returns false, so a caller must read the text and
    // not rely on the result. That g is still listed shows the removal above had no effect.
    EXPECT_FALSE(editor.iSendMessage(names));
    EXPECT_EQ(names.text, "g\n");
    editor.IsActive(true);
    EXPECT_TRUE(editor.iSendMessage(remove));
    names.text.clear();
    EXPECT_TRUE(editor.iSendMessage(names));
    EXPECT_EQ(names.text, "");
    // While on, the mode answers whether anything is selected.
    QMMsg7124 selected;
    // Starts as true so that the false below must have been written by the editor.
    selected.flag = true;
    EXPECT_TRUE(editor.iSendMessage(selected));
    EXPECT_FALSE(selected.flag);

    // The static-geometry merge sees both plain objects and sets their glom ids.
    std::vector<QMObjectEditor::GlomTarget> plain = editor.GetPlainObjects();
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].objectID, 70u);
    // The target's setter reaches the placed object itself, so the new id shows up through the
    // pointer found earlier.
    plain[0].setGlomID(7);
    EXPECT_EQ(find.object->GetGlomID(), 7u);

    std::vector<uint64_t> scenes;
    world.level.Answer<LevelMsg7157>(
        [&](LevelMsg7157& move)
        {
            scenes.push_back(move.sceneID);
            return true;
        });
    QMMsg7159 convert;
    EXPECT_TRUE(editor.iSendMessage(convert));
    // Object 70 at x = 1 lies over scene 3 and moves. Object 71 at x = 7 lies over 255 and stays,
    // hence a single move.
    EXPECT_EQ(scenes, (std::vector<uint64_t>{3}));
    EXPECT_EQ(world.PostedDeletions(), (std::vector<KYNOBJID>{70}));

    QMMsg7007 removed;
    removed.objectID = 70;
    removed.renderValue = QMObjectKind::kDefault;
    // The deletion of 70 was only posted, so the object is still held and can supply its root for
    // the removal message.
    removed.node = find.object->GetSceneRoot();
    EXPECT_TRUE(editor.iSendMessage(removed));
    // Even with the mode on, a lookup that finds nothing returns the manager's own false instead
    // of a general "handled".
    EXPECT_FALSE(editor.iSendMessage(find));
    LevelMsg7008 all;
    // Object 71 was still in the manager, and this message clears it.
    EXPECT_TRUE(editor.iSendMessage(all));
    EXPECT_TRUE(editor.GetPlainObjects().empty());
}
