// The scene manager and the transition editor. The scene manager: the front's operations on scenes and
// transitions, the list and panel texts, deleting a scene (its transitions, its painted cells), loading a
// zone's lists, the id limits, storing a scene left and the zone fills before a save. The transition editor:
// placing, colouring, picking up and dragging the points, the boxes, the cursor, and keeping no reference
// into the growing transition array.
#include "BrushTestSupport.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/SetCursorMsg.h"
#include "kynlevel/LevelAddSceneToZoneMsg.h"
#include "kynlevel/LevelGetSceneObjectListMsg.h"
#include "kynlevel/LevelMsg7152.h"
#include "kynlevel/LevelMsg7155.h"
#include "kynlevel/LevelMsg7160.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelSetScenePropertiesMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7065.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/QMUpdateSceneListMsg.h"
#include "kynlevel/QMUpdateTransitionUIMsg.h"
#include "kynlevel/ScenePalette.h"
#include "kynlevel/Zone.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMSceneManager.h"
#include "kynlevel/editor/QMTransitionEditor.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "platform/engine/NiMaterialProperty.h"

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
const std::u16string kUS(1, char16_t{31});

std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (char16_t unit : text)
        narrow += unit == 31 ? '|' : unit == 29 ? '#' : unit == 0 ? '$' : static_cast<char>(unit);
    return narrow;
}

std::string SceneMessageText(const BaseMessage& message)
{
    switch (message.msgID)
    {
    case QMSetEditorModeMsg::kID:
        return "mode " + std::to_string(static_cast<const QMSetEditorModeMsg&>(message).mode);
    case QMMsg7065::kID:
        return "function " + std::to_string(static_cast<const QMMsg7065&>(message).value);
    case LevelMsg7155::kID:
        return "scene " + std::to_string(static_cast<const LevelMsg7155&>(message).sceneID);
    case LevelMsg7160::kID:
        return "scene " + std::to_string(static_cast<const LevelMsg7160&>(message).sceneID);
    case LevelAddSceneToZoneMsg::kID:
    {
        const auto& add = static_cast<const LevelAddSceneToZoneMsg&>(message);
        return "scene " + std::to_string(add.sceneID) + " " + add.sceneName + (add.newScene ? " new" : "");
    }
    case LevelSetScenePropertiesMsg::kID:
    {
        const auto& record = static_cast<const LevelSetScenePropertiesMsg&>(message);
        return "scene " + std::to_string(record.sceneID) + " " + record.sceneName;
    }
    case QMUpdateSceneListMsg::kID:
        return Narrow(static_cast<const QMUpdateSceneListMsg&>(message).text);
    case QMUpdateTransitionUIMsg::kID:
        return Narrow(static_cast<const QMUpdateTransitionUIMsg&>(message).text);
    default:
        return BrushMessageText(message);
    }
}

// Three chunks side by side along z: chunk 0 (x 0-8, z 0-8) painted with scene 0, chunk 1 (z 8-16) with scene
// 2, chunk 2 (z 16-24) in no scene (255).
// The transition editor is wired as the editor root wires it, the terrain tool answering the scene under a
// point.
struct SceneWorld : BrushWorld
{
    SceneWorld()
    {
        world.describe = SceneMessageText;
        FixtureChunk global;
        global.scene = 0;
        FixtureChunk second = global;
        second.scene = 2;
        Load(3, 1, {}, {global, second, FixtureChunk{}});
        scenes.SetLevelTerrainManager(&terrain);
        transitions.Init(&scenes, &tool);
        // Scenes finish loading unless a case says otherwise.
        world.level.Answer<LevelMsg7180>([this](LevelMsg7180&) { return sceneLoaded; });
    }

    void Send(int32_t operation, const std::u16string& text)
    {
        LevelMsg7152 message;
        message.kind = operation;
        message.text = text;
        EXPECT_FALSE(scenes.iSendMessage(message));
    }
    uint8_t SceneAt(const NiPoint3& point)
    {
        LevelMsg7152 message;
        message.kind = 6;
        message.point = point;
        scenes.iSendMessage(message);
        return message.scene;
    }
    std::string LastList() const
    {
        const std::vector<std::string> lists = world.Lines("send 14 7153");
        return lists.empty() ? std::string() : lists.back().substr(std::string("send 14 7153 ").size());
    }
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        for (const std::string& line : world.journal)
            for (const char* id : {"7147", "7065", "7155", "7160", "7185", "7156", "7041"})
                if (line.rfind(std::string("send 8 ") + id, 0) == 0)
                    events.push_back(line.substr(7));
        return events;
    }
    void NewZone()
    {
        Send(1, u"f" + kUS + u"_" + kUS);
        world.journal.clear();
    }
    // A new zone with scenes 1 and 2 and the transitions, none of them current.
    void ScenesAndTransitions(const std::vector<QMTransition>& transitions)
    {
        NewZone();
        Send(1, u"s");
        Send(1, u"s");
        scenes.LoadTransitions(transitions);
    }

    bool sceneLoaded = true;
    QMSceneManager scenes;
    QMTransitionEditor transitions;
};

QMTransition Between(uint8_t from, uint8_t to, const std::u16string& name)
{
    QMTransition transition;
    transition.name = name;
    transition.placedPoints = 5;
    transition.pointScenes = {from, 9, 9, 9, to};
    return transition;
}
} // namespace

// A new zone's one scene, its list text with the Global Scene's colour, and the options in the list.
TEST(QMSceneManager, ANewZoneHasTheGlobalSceneCurrentAndListsIt)
{
    SceneWorld w;
    w.Send(1, u"f" + kUS + u"_" + kUS);
    EXPECT_EQ(w.scenes.GetCurrentScene(), 0);
    ASSERT_EQ(w.scenes.GetScenes().size(), 1u);
    EXPECT_EQ(w.scenes.GetScenes().at(0).name, u"Global Scene");
    // Picking the scene already current sends no events.
    EXPECT_THAT(w.Events(), IsEmpty());
    EXPECT_EQ(w.LastList(), "sc|0|#overlay|off|objects|on|#sc|0|Global Scene|9148342|\n$");

    // A second "f" changes nothing; the options follow their exact names and "on".
    w.Send(1, u"f");
    w.Send(5, u"overlay" + kUS + u"on" + kUS + u"bogus" + kUS + u"objects" + kUS + u"off" + kUS);
    EXPECT_TRUE(w.scenes.IsSceneOverlayOn());
    EXPECT_FALSE(w.scenes.AreObjectsShown());
    w.Send(5, u"overlay" + kUS + u"On" + kUS);
    EXPECT_FALSE(w.scenes.IsSceneOverlayOn());
    w.Send(0, u"");
    EXPECT_EQ(w.LastList(), "sc|0|#overlay|off|objects|off|#sc|0|Global Scene|9148342|\n$");
}

// Two new scenes take ids 1 and 2, each added to the zone, stored on leaving, picked for painting and marked
// unsaved; the list shows them in id order.
TEST(QMSceneManager, NewScenesAreAddedPickedAndListed)
{
    SceneWorld w;
    w.NewZone();
    w.Send(1, u"s");
    w.Send(1, u"s");
    EXPECT_EQ(w.scenes.GetCurrentScene(), 2);
    EXPECT_THAT(w.Events(),
                ElementsAre("7185 scene 1 New Scene new", "7156 scene 0 Global Scene", "7147 mode 2",
                            "7065 function 4", "7160 scene 1", "7185 scene 2 New Scene new",
                            "7156 scene 1 New Scene", "7147 mode 2", "7065 function 4", "7160 scene 2"));
    EXPECT_EQ(w.LastList().substr(0, 5), "sc|2|");
    EXPECT_NE(w.LastList().find("sc|1|New Scene|"), std::string::npos);
    EXPECT_LT(w.LastList().find("sc|1|"), w.LastList().find("sc|2|New"));
    EXPECT_FALSE(w.world.Lines("send 8 7046").empty());

    // Renaming a scene changes its list line; picking nothing clears the current scene for mode 1.
    w.Send(3, u"s" + kUS + u"1" + kUS + u"Caves" + kUS);
    EXPECT_EQ(w.scenes.GetScenes().at(1).name, u"Caves");
    w.world.journal.clear();
    w.Send(4, u"s" + kUS + u"2" + kUS);
    EXPECT_THAT(w.Events(), IsEmpty());
    w.Send(4, u"n" + kUS);
    EXPECT_EQ(w.scenes.GetCurrentScene(), QMSceneManager::kNoScene);
    EXPECT_THAT(w.Events(), ElementsAre("7147 mode 1"));
}

// A new transition is named, 10 wide, current, in the Global Scene, and switches to the transition tool.
TEST(QMSceneManager, ANewTransitionIsCurrentInTheGlobalScene)
{
    SceneWorld w;
    w.NewZone();
    w.Send(1, u"s");
    w.world.journal.clear();
    w.Send(1, u"t");
    ASSERT_EQ(w.scenes.GetTransitionCount(), 1u);
    EXPECT_EQ(w.scenes.GetTransition(0)->name, u"New Transition");
    EXPECT_EQ(w.scenes.GetTransition(0)->width, 10.0f);
    EXPECT_EQ(w.scenes.GetCurrentTransition(), 0u);
    EXPECT_EQ(w.scenes.GetCurrentScene(), 0);
    EXPECT_EQ(w.transitions.GetEditedIndex(), 0u);
    EXPECT_THAT(w.Events(), ElementsAre("7156 scene 1 New Scene", "7147 mode 2", "7065 function 4",
                                        "7160 scene 0", "7147 mode 4"));
    // The panel names no scene for 0 or 255.
    EXPECT_THAT(w.world.Lines("send 14 7154"), ElementsAre("send 14 7154 None|None|"));
    EXPECT_EQ(w.LastList(), "sc|0|#overlay|off|objects|on|#sc|0|Global Scene|9148342|\n"
                            "sc|1|New Scene|" +
                                std::to_string(PackSceneColour(1)) +
                                "|\ntr|0|New Transition|10|255|255|255|255|255|\n$");
}

// Scene 2 goes with every transition that starts or ends in it, its painted cells become scene 0, the Global
// Scene becomes current and the terrain is redrawn and unsaved. Scene 0 cannot go.
TEST(QMSceneManager, DeletingASceneTakesItsTransitionsAndItsCells)
{
    SceneWorld w;
    w.ScenesAndTransitions({Between(1, 2, u"a"), Between(2, 1, u"b"), Between(1, 3, u"c"),
                            Between(3, 2, u"d"), Between(0, 1, u"e")});
    w.world.journal.clear();
    w.Send(2, u"s" + kUS + u"2" + kUS);
    EXPECT_EQ(w.scenes.GetScenes().count(2), 0u);
    ASSERT_EQ(w.scenes.GetTransitionCount(), 2u);
    EXPECT_EQ(w.scenes.GetTransition(0)->name, u"c");
    EXPECT_EQ(w.scenes.GetTransition(1)->name, u"e");
    EXPECT_EQ(w.scenes.GetCurrentScene(), 0);
    for (uint8_t cell : w.Chunk(1).sceneMap)
        ASSERT_EQ(cell, 0);
    // The deleted scene is current no more when the Global Scene is picked: nothing of it is stored.
    EXPECT_THAT(w.Events(), ElementsAre("7155 scene 2", "7147 mode 2", "7065 function 4", "7160 scene 0",
                                        "7041 0 0 0 scene"));
    EXPECT_EQ(w.world.Lines("send 8 7047").size(), 1u);

    w.world.journal.clear();
    w.Send(2, u"s" + kUS + u"0" + kUS);
    EXPECT_EQ(w.scenes.GetScenes().size(), 2u);
    EXPECT_THAT(w.Events(), IsEmpty());
    // An unknown kind still refreshes the list; an index outside the transitions is ignored.
    w.Send(2, u"x" + kUS);
    w.Send(2, u"t" + kUS + u"7" + kUS);
    EXPECT_EQ(w.scenes.GetTransitionCount(), 2u);
    EXPECT_EQ(w.world.Lines("send 14 7153").size(), 3u);
}

// The current transition stays the record it was when one below it goes, by its own delete or with its
// scene; it is none only when it is the one deleted.
TEST(QMSceneManager, TheCurrentTransitionFollowsItsRecordThroughDeletes)
{
    struct Case
    {
        const char* name;
        std::u16string command;
        // The current transition's name afterwards, empty for none.
        std::u16string current;
    };
    const Case cases[] = {
        {"a transition below it", u"t" + kUS + u"1" + kUS, u"d"},
        {"the current one", u"t" + kUS + u"3" + kUS, u""},
        {"a transition above it", u"t" + kUS + u"4" + kUS, u"d"},
        {"a scene of two transitions below it", u"s" + kUS + u"2" + kUS, u"d"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneWorld w;
        w.ScenesAndTransitions({Between(1, 2, u"a"), Between(2, 1, u"b"), Between(1, 3, u"c"),
                                Between(3, 1, u"d"), Between(0, 1, u"e")});
        w.Send(4, u"t" + kUS + u"3" + kUS);
        ASSERT_EQ(w.scenes.GetCurrentTransition(), 3u);
        w.Send(2, c.command);
        const uint32_t current = w.scenes.GetCurrentTransition();
        if (c.current.empty())
        {
            EXPECT_EQ(current, QMSceneManager::kNoTransition);
            continue;
        }
        ASSERT_NE(w.scenes.GetTransition(current), nullptr);
        EXPECT_EQ(w.scenes.GetTransition(current)->name, c.current);
    }
}

// Operation 6 answers the painted scene, and 255 for the Global Scene, for an unpainted cell, beyond the
// terrain and without an editor.
TEST(QMSceneManager, TheSceneAtAPointIs255ForNoneAndForTheGlobalScene)
{
    SceneWorld w;
    EXPECT_EQ(w.SceneAt(NiPoint3(4.0f, 0.0f, 12.0f)), 2);
    EXPECT_EQ(w.SceneAt(NiPoint3(4.0f, 0.0f, 4.0f)), 255);
    EXPECT_EQ(w.SceneAt(NiPoint3(4.0f, 0.0f, 20.0f)), 255);
    // Beyond the terrain's sides next to the chunk of scene 2, and a point that is no place at all.
    for (const NiPoint3& outside :
         {NiPoint3(-3.0f, 0.0f, 12.0f), NiPoint3(11.0f, 0.0f, 12.0f), NiPoint3(std::nanf(""), 0.0f, 12.0f)})
        EXPECT_EQ(w.SceneAt(outside), 255) << outside.x;
    // Without a terrain tool the transition editor answers 255; without an editor the asked scene (0 by
    // default) is answered as 255.
    QMSceneManager alone;
    QMTransitionEditor noTerrain;
    noTerrain.Init(&alone, nullptr);
    LevelMsg7152 asked;
    asked.kind = 6;
    asked.point = NiPoint3(4.0f, 0.0f, 12.0f);
    alone.iSendMessage(asked);
    EXPECT_EQ(asked.scene, 255);
    QMSceneManager bare;
    LevelMsg7152 unanswered;
    unanswered.kind = 6;
    bare.iSendMessage(unanswered);
    EXPECT_EQ(unanswered.scene, 255);
}

// Scenes 0 to 2 loaded give the next new scene 4 and make scene 0 current; the 8-bit counter past 254 reuses
// the lowest free id from 1, and 255 scenes refuse another without a list.
TEST(QMSceneManager, LoadedScenesAndTheIdLimits)
{
    SceneWorld w;
    w.scenes.LoadScenes({{u"ignored", 0}, {u"Caves", 1}, {u"Hills", 2}});
    EXPECT_EQ(w.scenes.GetCurrentScene(), 0);
    EXPECT_EQ(w.scenes.GetScenes().at(0).name, u"Global Scene");
    EXPECT_EQ(w.scenes.GetScenes().at(2).name, u"Hills");
    w.Send(1, u"s");
    EXPECT_EQ(w.scenes.GetCurrentScene(), 4);

    w.scenes.LoadScenes({{u"", 0}, {u"Two", 2}, {u"Last", 253}});
    w.Send(1, u"s");
    EXPECT_EQ(w.scenes.GetCurrentScene(), 1);
    w.Send(1, u"s");
    EXPECT_EQ(w.scenes.GetCurrentScene(), 3);

    std::vector<std::pair<std::u16string, uint64_t>> full;
    for (uint64_t id = 0; id < 255; ++id)
        full.emplace_back(u"s", id);
    w.scenes.LoadScenes(full);
    const size_t lists = w.world.Lines("send 14 7153").size();
    w.Send(1, u"s");
    EXPECT_EQ(w.scenes.GetScenes().size(), 255u);
    EXPECT_EQ(w.world.Lines("send 14 7153").size(), lists);

    // "d" empties everything and the next new scene takes 0 again.
    w.Send(2, u"d" + kUS + u"_" + kUS);
    EXPECT_TRUE(w.scenes.GetScenes().empty());
    EXPECT_EQ(w.scenes.GetCurrentScene(), 255);
    EXPECT_EQ(w.scenes.GetHighestSceneID(), 255);
}

// A transition renamed at its width leaves the drawing; a new width redraws it (each redraw looks up both end
// points' scenes and tells the panel).
TEST(QMSceneManager, UpdatingATransitionRedrawsOnlyForANewWidth)
{
    SceneWorld w;
    w.NewZone();
    QMTransition placed = Between(0, 2, u"a");
    placed.points[0] = NiPoint3(4.0f, 0.0f, 4.0f);
    placed.points[4] = NiPoint3(4.0f, 0.0f, 12.0f);
    w.scenes.LoadTransitions({placed});
    w.Send(4, u"t" + kUS + u"0" + kUS);
    const size_t panels = w.world.Lines("send 14 7154").size();
    w.Send(3, u"t" + kUS + u"0" + kUS + u"Pass" + kUS + u"10" + kUS);
    EXPECT_EQ(w.scenes.GetTransition(0)->name, u"Pass");
    EXPECT_EQ(w.world.Lines("send 14 7154").size(), panels);
    w.Send(3, u"t" + kUS + u"0" + kUS + u"Pass" + kUS + u"4" + kUS);
    EXPECT_EQ(w.scenes.GetTransition(0)->width, 4.0f);
    EXPECT_EQ(w.world.Lines("send 14 7154").size(), panels + 2);
    EXPECT_EQ(w.world.Lines("send 14 7154").back(), "send 14 7154 None|2|");
}

// Leaving a scene whose objects have not all loaded stores nothing and lists the missing templates.
TEST(QMSceneManager, ASceneStillLoadingIsNotStored)
{
    SceneWorld w;
    w.NewZone();
    w.sceneLoaded = false;
    w.world.level.Answer<LevelGetSceneObjectListMsg>(
        [](LevelGetSceneObjectListMsg& missing)
        {
            missing.templateCounts = {{176, 2}, {12, 1}};
            return true;
        });
    w.Send(1, u"s");
    EXPECT_TRUE(w.world.Lines("send 8 7156").empty());
    const std::vector<QMDisplayErrorsMsg*> boxes = w.world.level.Posted<QMDisplayErrorsMsg>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, u"Scene Not Saved");
    const std::u16string& text = boxes[0]->text;
    EXPECT_EQ(text.substr(0, 22), u"One or more of the obj");
    const std::u16string tail = u"failed to load:\n\nZIM 12: 1 instance(s)\nZIM 176: 2 instance(s)\n";
    ASSERT_GT(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The zone's transitions reach the manager on a load, placed, and go back before a save with point 0 carrying
// the from-scene and points 1 to 4 the to-scene; a load while one is edited leaves the editor without it.
TEST(QMSceneManager, TheZoneFillsCarryTheTransitionsScenes)
{
    SceneWorld w;
    w.NewZone();
    w.Send(1, u"t");
    ASSERT_EQ(w.transitions.GetEditedIndex(), 0u);
    Zone zone(GetKYNInterfaceTable());
    ZoneTransition stored;
    stored.name = u"Gate";
    stored.width = 6.0f;
    stored.points[4] = NiPoint3(1.0f, 2.0f, 3.0f);
    stored.sceneIDs = {3, 7, 7, 7, 2};
    zone.SetTransitions({stored});
    w.scenes.TakeZoneLists(zone);
    EXPECT_EQ(w.transitions.GetEditedIndex(), QMTransitionEditor::kNoTransition);
    ASSERT_EQ(w.scenes.GetTransitionCount(), 1u);
    const QMTransition& loaded = *w.scenes.GetTransition(0);
    EXPECT_EQ(loaded.placedPoints, 5);
    EXPECT_EQ(loaded.pointScenes.front(), 3);
    EXPECT_EQ(loaded.pointScenes.back(), 2);
    EXPECT_EQ(w.scenes.GetCurrentTransition(), QMSceneManager::kNoTransition);

    w.scenes.GetTransition(0)->pointScenes.back() = 5;
    w.scenes.FillZoneTransitions(zone);
    ASSERT_EQ(zone.GetTransitions().size(), 1u);
    const ZoneTransition& saved = zone.GetTransitions()[0];
    EXPECT_EQ(saved.name, u"Gate");
    EXPECT_EQ(saved.width, 6.0f);
    EXPECT_EQ(saved.points[4].z, 3.0f);
    EXPECT_THAT(saved.sceneIDs, ElementsAre(3u, 5u, 5u, 5u, 5u));
}

// Scene ids the editor cannot hold: 255 (no scene) and anything past it, from the zone or from the front.
// They are refused with one box and one log line each time, never taken as the id they would wrap to, and the
// fills before a save give the zone back its scenes and transitions as they came.
TEST(QMSceneManager, SceneIdsPastTheEditorsAreRefusedAndLeftAsTheZoneHasThem)
{
    SceneWorld w;
    Zone zone(GetKYNInterfaceTable());
    for (const uint64_t id : {uint64_t{0}, uint64_t{1}, uint64_t{255}, uint64_t{256}, uint64_t{257},
                              uint64_t{0xFFFFFFFFFFFFFFFFull}})
    {
        ScenePtr scene = new Scene(GetKYNInterfaceTable());
        scene->SetSceneID(id);
        scene->SetName(u"zone scene " + StringToWString(std::to_string(id)));
        zone.AddScene(scene);
    }
    ZoneTransition held;
    held.name = u"To 257";
    held.sceneIDs = {1, 257, 257, 257, 257};
    ZoneTransition kept;
    kept.name = u"Kept";
    kept.sceneIDs = {0, 1, 1, 1, 1};
    ZoneTransition wide;
    wide.name = u"From 4294967296";
    wide.sceneIDs = {4294967296ull, 0, 0, 0, 0};
    zone.SetTransitions({held, kept, wide});
    w.scenes.TakeZoneLists(zone);

    ASSERT_EQ(w.scenes.GetScenes().size(), 2u);
    EXPECT_EQ(w.scenes.GetScenes().at(1).name, u"zone scene 1");
    ASSERT_EQ(w.scenes.GetTransitionCount(), 1u);
    EXPECT_EQ(w.scenes.GetTransition(0)->name, u"Kept");
    const std::vector<QMDisplayErrorsMsg*> boxes = w.world.level.Posted<QMDisplayErrorsMsg>();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, u"Scenes Not Editable");
    EXPECT_NE(boxes[0]->text.find(u"255, 256, 257, 18446744073709551615, 4294967296."), std::u16string::npos)
        << Narrow(boxes[0]->text);

    // The front's commands: a number past 254 names no scene, also one past 32 bits.
    for (const std::u16string& number : {u"255", u"256", u"257", u"4294967297", u"18446744073709551617"})
    {
        SCOPED_TRACE(Narrow(number));
        w.Send(3, u"s" + kUS + number + kUS + u"Renamed" + kUS);
        w.Send(2, u"s" + kUS + number + kUS);
        w.Send(4, u"s" + kUS + number + kUS);
        EXPECT_EQ(w.scenes.GetScenes().size(), 2u);
        EXPECT_EQ(w.scenes.GetScenes().at(0).name, u"Global Scene");
        EXPECT_EQ(w.scenes.GetScenes().at(1).name, u"zone scene 1");
        EXPECT_EQ(w.scenes.GetCurrentScene(), 0);
        EXPECT_EQ(w.scenes.GetTransitionCount(), 1u);
    }
    // Nor does a transition's number past 32 bits wrap onto transition 0.
    w.Send(2, u"t" + kUS + u"4294967296" + kUS);
    EXPECT_EQ(w.scenes.GetTransitionCount(), 1u);

    // The fills leave the scenes the editor did not hold, and give back the held transitions in their places.
    w.scenes.FillZoneScenes(zone);
    w.scenes.FillZoneTransitions(zone);
    for (const uint64_t id : {uint64_t{255}, uint64_t{256}, uint64_t{257}})
        EXPECT_EQ(zone.GetScene(id)->GetName(1), "zone scene " + std::to_string(id));
    ASSERT_EQ(zone.GetTransitions().size(), 3u);
    EXPECT_EQ(zone.GetTransitions()[0].name, u"To 257");
    EXPECT_THAT(zone.GetTransitions()[0].sceneIDs, ElementsAre(1u, 257u, 257u, 257u, 257u));
    EXPECT_EQ(zone.GetTransitions()[1].name, u"Kept");
    EXPECT_EQ(zone.GetTransitions()[2].sceneIDs.front(), 4294967296ull);
}

namespace
{
// The scene world with a mouse: the ray hits the ground where the case puts it, and the camera looks straight
// down on a 100 × 100 pixel screen, a point's x and z its pixel.
struct TransitionWorld : SceneWorld
{
    TransitionWorld()
    {
        world.input.Answer<InputMsg6010>(
            [this](InputMsg6010& cursor)
            {
                cursor.x = mouseX;
                cursor.y = mouseY;
                return true;
            });
        world.input.Answer<InputMsg6009>(
            [this](InputMsg6009& moved)
            {
                moved.dy = mouseDY;
                return true;
            });
        world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
        world.physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                ray.hitPoint = ground;
                return hits;
            });
        world.camera.Answer<CameraWorldToScreenMsg>(
            [](CameraWorldToScreenMsg& project)
            {
                project.x = project.point.x / 100.0f;
                project.y = 1.0f - project.point.z / 100.0f;
                return true;
            });
        world.render.Answer<RenderGetScreenSizeMsg>([](RenderGetScreenSizeMsg&) { return true; });
        NewZone();
        Send(1, u"t");
        transitions.IsActive(true);
    }
    ~TransitionWorld() { QMModifierKeys::Clear(); }

    void Click(const NiPoint3& at)
    {
        ground = at;
        transitions.HandleInput(0, QMTransitionEditor::kLeftButton, false, false, false, false);
        transitions.HandleInput(0, QMTransitionEditor::kLeftButton, true, false, false, false);
    }
    void PlaceAll()
    {
        for (int point = 0; point < 5; ++point)
            Click(NiPoint3(1.0f + 1.5f * static_cast<float>(point), 0.0f,
                           2.0f + 3.0f * static_cast<float>(point)));
    }
    void Press(int32_t x, int32_t y)
    {
        mouseX = x;
        mouseY = y;
        transitions.HandleInput(0, QMTransitionEditor::kLeftButton, false, false, false, false);
    }
    bool Shown(NiNode* node) const { return !node->GetAppCulled(); }
    NiColor MarkerColour(size_t point) const
    {
        NiGeometry* geometry = transitions.GetMarkerGeometry(point);
        return static_cast<NiMaterialProperty*>(geometry->GetProperty(NiProperty::MATERIAL))->GetEmittance();
    }
    int32_t LastCursor() const
    {
        const std::vector<std::string> cursors = world.Lines("send 2 " + std::to_string(SetCursorMsg::kID));
        return cursors.empty() ? -1 : std::stoi(cursors.back().substr(cursors.back().rfind(' ') + 1));
    }
    QMTransition& Edited() { return *scenes.GetTransition(scenes.GetCurrentTransition()); }

    NiPoint3 ground;
    bool hits = true;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    int32_t mouseDY = 0;
};

std::string CursorText(const BaseMessage& message)
{
    if (message.msgID == SetCursorMsg::kID)
        return std::to_string(static_cast<const SetCursorMsg&>(message).cursor);
    return SceneMessageText(message);
}
} // namespace

// Nothing shows until the first point; each click places the next point 3 above the hit and the second click
// shows the first segment. A click whose ray hits nothing places nothing.
TEST(QMTransitionEditor, PointsArePlacedOnePerClickAndShownAsTheyCome)
{
    TransitionWorld w;
    for (size_t point = 0; point < 5; ++point)
        EXPECT_FALSE(w.Shown(w.transitions.GetMarker(point)));
    w.hits = false;
    w.Click(NiPoint3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(w.Edited().placedPoints, 0);
    w.hits = true;
    w.Click(NiPoint3(1.0f, 5.0f, 1.0f));
    EXPECT_EQ(w.Edited().placedPoints, 1);
    EXPECT_EQ(w.Edited().points[0].y, 8.0f);
    EXPECT_TRUE(w.Shown(w.transitions.GetMarker(0)));
    EXPECT_FALSE(w.Shown(w.transitions.GetLine(0)));
    w.Click(NiPoint3(2.0f, 0.0f, 3.0f));
    EXPECT_TRUE(w.Shown(w.transitions.GetLine(0)));
    EXPECT_TRUE(w.Shown(w.transitions.GetBox(0)));
    EXPECT_FALSE(w.Shown(w.transitions.GetLine(1)));
    EXPECT_FALSE(w.Shown(w.transitions.GetMarker(2)));
    EXPECT_EQ(w.transitions.GetLineGeometry(0)->GetVertices()[1].z, 3.0f);
    EXPECT_FALSE(w.world.Lines("send 8 7046").empty());
}

// End points on the Global Scene or in no scene are red and keep the record's scene; in another scene
// green, the scene written and the panel told. The middle markers stay magenta.
TEST(QMTransitionEditor, EndPointsAreGreenOnlyInARealScene)
{
    TransitionWorld w;
    w.Click(NiPoint3(4.0f, 0.0f, 4.0f));
    EXPECT_EQ(w.MarkerColour(0), NiColor(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.Edited().pointScenes[0], 0);
    w.Click(NiPoint3(4.0f, 0.0f, 6.0f));
    w.Click(NiPoint3(4.0f, 0.0f, 8.0f));
    w.Click(NiPoint3(4.0f, 0.0f, 10.0f));
    w.world.journal.clear();
    w.Click(NiPoint3(4.0f, 0.0f, 20.0f));
    EXPECT_EQ(w.MarkerColour(4), NiColor(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(w.Edited().pointScenes[4], 255);
    EXPECT_EQ(w.MarkerColour(2), NiColor(1.0f, 0.0f, 1.0f));

    // Dragged into scene 2 the last point turns green and the panel shows it.
    w.Press(4, 22);
    ASSERT_EQ(w.transitions.GetDraggedPoint(), 4);
    w.ground = NiPoint3(4.0f, 0.0f, 12.0f);
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_EQ(w.Edited().pointScenes[4], 2);
    EXPECT_EQ(w.MarkerColour(4), NiColor(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(w.transitions.GetLineGeometry(3)->GetColors()[1], QMTransitionEditor::kGreen);
    EXPECT_EQ(w.world.Lines("send 14 7154").back(), "send 14 7154 None|2|");
}

// A press picks up the nearest point within 30 pixels, the lower index on a tie; farther picks nothing. With
// Ctrl the mouse raises the point (10 pixels up: 2.0); without it the point follows the ray. Release drops
// it.
TEST(QMTransitionEditor, PickingUpAndDraggingPoints)
{
    TransitionWorld w;
    w.PlaceAll();
    ASSERT_EQ(w.Edited().placedPoints, 5);
    // Points 0 and 1 stand at pixels (1, 2) and (2.5, 5): (40, 40) is too far from both.
    w.Press(60, 60);
    EXPECT_EQ(w.transitions.GetDraggedPoint(), -1);
    // Point 1 moved to pixel (3, 2): the press at (2, 2) is one pixel from both; the lower index wins.
    w.Edited().points[1] = NiPoint3(3.0f, 3.0f, 2.0f);
    w.transitions.Refresh();
    w.Press(2, 2);
    EXPECT_EQ(w.transitions.GetDraggedPoint(), 0);

    QMModifierKeys::ctrl = true;
    w.mouseDY = -10;
    const float before = w.Edited().points[0].y;
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.Edited().points[0].y, before + 2.0f);
    QMModifierKeys::ctrl = false;
    w.hits = false;
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(w.Edited().points[0].y, before + 2.0f);
    w.transitions.HandleInput(0, QMTransitionEditor::kLeftButton, true, false, false, false);
    EXPECT_EQ(w.transitions.GetDraggedPoint(), -1);
}

// The cursor follows the state; switching off while dragging drops the point, hides everything and restores
// the normal cursor.
TEST(QMTransitionEditor, TheCursorAndSwitchingOff)
{
    TransitionWorld w;
    w.world.describe = CursorText;
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_EQ(w.LastCursor(), 0);
    w.PlaceAll();
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_EQ(w.LastCursor(), 4);
    w.Press(1, 2);
    w.transitions.Run(0.0f, 0.0f);
    EXPECT_EQ(w.LastCursor(), 5);
    w.transitions.IsActive(false);
    EXPECT_EQ(w.LastCursor(), 0);
    EXPECT_EQ(w.transitions.GetDraggedPoint(), -1);
    for (size_t point = 0; point < 5; ++point)
        EXPECT_FALSE(w.Shown(w.transitions.GetMarker(point)));
    for (size_t segment = 0; segment < 4; ++segment)
        EXPECT_FALSE(w.Shown(w.transitions.GetBox(segment)));
}

// The boxes take the width and the segment's length along their z; a width of 0 leaves them as they were.
TEST(QMTransitionEditor, BoxesFollowTheWidthAndKeepTheirSizeBelowTheSmallest)
{
    TransitionWorld w;
    w.PlaceAll();
    auto extent = [&w](bool back)
    {
        const NiGeometry* box = w.transitions.GetBoxGeometry(0, back);
        float x = 0.0f, z = 0.0f;
        for (unsigned short v = 0; v < box->GetVertexCount(); ++v)
            x = std::max(x, box->GetVertices()[v].x), z = std::max(z, box->GetVertices()[v].z);
        return std::make_pair(x, z);
    };
    const float length = (w.Edited().points[1] - w.Edited().points[0]).Length();
    EXPECT_FLOAT_EQ(extent(false).first, 5.0f);
    EXPECT_FLOAT_EQ(extent(false).second, length);
    EXPECT_FLOAT_EQ(extent(true).first, 5.0f);
    EXPECT_EQ(w.transitions.GetBox(0)->GetTranslate(), w.Edited().points[0]);
    w.Send(3, u"t" + kUS + u"0" + kUS + u"n" + kUS + u"0" + kUS);
    EXPECT_FLOAT_EQ(extent(false).first, 5.0f);
    w.Send(3, u"t" + kUS + u"0" + kUS + u"n" + kUS + u"2" + kUS);
    EXPECT_FLOAT_EQ(extent(false).first, 1.0f);
}

// The editor keeps the index of its transition: appending others (the array grows and moves) leaves it
// editing the same record, and a load, a delete or a scene pick leaves it editing none. Clean under ASan.
TEST(QMTransitionEditor, AppendingAndLoadingWhileOneIsEditedUseNoStaleRecord)
{
    TransitionWorld w;
    w.Click(NiPoint3(1.0f, 0.0f, 1.0f));
    for (int more = 0; more < 40; ++more)
        w.Send(1, u"t");
    ASSERT_EQ(w.transitions.GetEditedIndex(), 40u);
    w.Send(4, u"t" + kUS + u"0" + kUS);
    ASSERT_EQ(w.transitions.GetEditedIndex(), 0u);
    w.Click(NiPoint3(2.0f, 0.0f, 2.0f));
    EXPECT_EQ(w.scenes.GetTransition(0)->placedPoints, 2);
    EXPECT_EQ(w.scenes.GetTransition(0)->points[1].x, 2.0f);
    EXPECT_EQ(w.scenes.GetTransition(1)->placedPoints, 0);

    // Editing the last, a load of one transition leaves the editor without a record: clicks place nothing.
    w.Send(4, u"t" + kUS + u"40" + kUS);
    w.scenes.LoadTransitions({Between(0, 2, u"only")});
    EXPECT_EQ(w.transitions.GetEditedIndex(), QMTransitionEditor::kNoTransition);
    w.Click(NiPoint3(3.0f, 0.0f, 3.0f));
    w.transitions.Run(0.0f, 0.0f);
    w.transitions.Refresh();
    EXPECT_EQ(w.scenes.GetTransition(0)->points[0].x, 0.0f);

    // A delete of another transition, and a scene pick, leave it without one too.
    w.Send(1, u"t");
    w.Send(4, u"t" + kUS + u"1" + kUS);
    w.Send(2, u"t" + kUS + u"0" + kUS);
    EXPECT_EQ(w.transitions.GetEditedIndex(), QMTransitionEditor::kNoTransition);
    w.Send(4, u"t" + kUS + u"0" + kUS);
    ASSERT_EQ(w.transitions.GetEditedIndex(), 0u);
    w.Send(1, u"s");
    EXPECT_EQ(w.transitions.GetEditedIndex(), QMTransitionEditor::kNoTransition);
    w.Click(NiPoint3(3.0f, 0.0f, 3.0f));
    EXPECT_EQ(w.scenes.GetTransition(0)->placedPoints, 0);
}
