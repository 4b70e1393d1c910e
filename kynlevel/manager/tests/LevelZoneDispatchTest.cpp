// The level messages that need a zone or a scene, answered with a zone of two scenes, editor off and on.
#include "ZoneTestSupport.h"

#include "gamemessages/RestoreFromDeleteQueue.h"
#include "kynlevel/KYNTrigger.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelGetSceneObjectListMsg.h"
#include "kynlevel/LevelGetZoneFilePathMsg.h"
#include "kynlevel/LevelGetZoneIDsMsg.h"
#include "kynlevel/LevelMarkZoneModifiedMsg.h"
#include "kynlevel/LevelMsg7031.h"
#include "kynlevel/LevelMsg7032.h"
#include "kynlevel/LevelMsg7069.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7164.h"
#include "kynlevel/LevelMsg7165.h"
#include "kynlevel/LevelMsg7171.h"
#include "kynlevel/LevelMsg7180.h"
#include "kynlevel/LevelMsg7189.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7198.h"
#include "kynlevel/LevelMsg7199.h"
#include "kynlevel/LevelMsg7200.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelMsg7230.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/LevelSetSceneModifiedMsg.h"
#include "kynlevel/LevelSetZoneFilePathMsg.h"
#include "kynlevel/LevelSetZoneModifiedMsg.h"
#include "kynlevel/QMSetTerrainModifiedMsg.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Scene 0 (current) and scene 3, scene 3 loaded with objects 31 and 32 (a spawner of 4567) and spawn point
// (3, 0, 3); the zone at revision 6 with scene 3 at revision 4; a path "Alpha" and one trigger in scene 3.
class ZoneDispatchFixture : public ZoneFixture
{
public:
    // Steps depend on each other: the editor is switched on before the zone is made, so the whole
    // set-up runs in the mode under test, and the scene gets its data before its load begins.
    explicit ZoneDispatchFixture(bool editorOn) : ZoneFixture(true)
    {
        if (editorOn)
        {
            SwitchOn();
            // SwitchOn has run a frame, so the factory must have made the editor by now. This
            // makes it answer 7048 with unsaved changes.
            editor->terrainUnsaved = true;
        }
        Zone& zone = MakeZone({0, 3});
        // Scene 0 stays current while the content goes into scene 3. Rows can therefore tell a
        // message that acts on the current scene from one that names its scene or searches the
        // zone.
        zone.SetCurrentScene(0);
        zone.SetRevision(6);
        Scene& scene = *zone.GetScene(3);
        LevelAddSceneToZoneMsg content;
        content.sceneID = 3;
        content.revision = 4;
        content.spawnPosition = NiPoint3(3, 0, 3);
        auto spawner = ObjectRequest(32, Scene::kSpawnerTemplate);
        // The spawner has a template of its own and names the one it spawns here. The object
        // counts at the end of these tests list it under 4567.
        spawner->configData.SetInt32(u"spawntemplate", 4567);
        spawner->position = NiPoint3(7.0f, 1.5f, -2.25f);
        content.objects = {ObjectRequest(31, 10), spawner};
        scene.SetSceneData(content);
        scene.SetWanted(true);
        scene.BeginSceneLoad();
        LevelCreatePathMsg create;
        create.name = u"Alpha";
        create.pathType = 0;
        // Goes straight to the path manager and not through the level interface, so no 7197 send
        // to the level is involved in the set-up.
        zone.GetPathManager().iSendMessage(create);
        // The first trigger gets id 1, which the 7228 and 7230 rows ask for. The trigger added by
        // the 7229 row then gets 2.
        scene.triggerSet->AddTrigger(KYNTrigger(true, {}), false);
        // Drops the lines from the set-up, so that counts such as the one for 7189 cover the row's
        // own message. The editor's sentIDs are not cleared, so the set-up must not send the
        // editor an id that a row checks for.
        journal.clear();
    }

    // Needs a current zone; the constructor has made one before a test can call this.
    Zone& TheZone() { return *Manager().GetCurrentZone(); }
    Scene& Scene3() { return *TheZone().GetScene(3); }
    // False when there is no editor, so a row can compare the result directly with its editorOn
    // flag in both runs.
    bool EditorGot(uint32_t id) const
    {
        return editor != nullptr &&
               std::find(editor->sentIDs.begin(), editor->sentIDs.end(), id) != editor->sentIDs.end();
    }
};

// One message, the answers expected with the editor off and on, and a check of the effects. The
// two answers are compared for sent rows and ignored for posted ones.
struct ZoneRow
{
    // Used to label failures; the message itself carries the id that is dispatched.
    uint32_t id;
    // A factory and not a finished message, since a posted message is given away and the check
    // still needs one to look at.
    std::function<std::unique_ptr<BaseMessage>()> make;
    bool answerOff;
    bool answerOn;
    // What the answer and the zone show afterwards.
    std::function<void(ZoneDispatchFixture&, BaseMessage&, bool editorOn)> check;
    // Posted rather than sent.
    bool posted = false;
};

// The cast is unchecked, so a row's check must name the same type that its make function builds.
template <typename Message> Message& As(BaseMessage& message)
{
    return static_cast<Message&>(message);
}

// Message has to be named by the caller, because it cannot be deduced from a lambda. Naming it
// also fixes the type that auto& stands for in the fill lambdas.
template <typename Message>
std::function<std::unique_ptr<BaseMessage>()> With(std::function<void(Message&)> fill)
{
    // fill is captured by copy, so the factory can be stored in a row and called more than once,
    // giving a new message each time.
    return [fill]
    {
        auto message = std::make_unique<Message>();
        fill(*message);
        return message;
    };
}

// Ids that can miss have a row for the hit and one for the miss. The rows don't build on each
// other, so a new one can go anywhere, but it must expect the state the fixture sets up.
std::vector<ZoneRow> Rows()
{
    std::vector<ZoneRow> rows;
    // Object 31 is in scene 3 while scene 0 is current, so the search has to reach beyond the
    // current scene and report where it found the object.
    rows.push_back({7031, With<LevelMsg7031>([](auto& m) { m.objectID = 31; }), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    {
                        auto& found = As<LevelMsg7031>(m);
                        EXPECT_TRUE(found.found);
                        EXPECT_EQ(found.sceneID, 3u);
                        EXPECT_NE(found.configData, nullptr);
                    }});
    rows.push_back({7031, With<LevelMsg7031>([](auto& m) { m.objectID = 32; }), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    {
                        // The place as placed, which a search of the spawners lists.
                        auto& found = As<LevelMsg7031>(m);
                        EXPECT_TRUE(found.found);
                        EXPECT_EQ(found.position.x, 7.0f);
                        EXPECT_EQ(found.position.y, 1.5f);
                        EXPECT_EQ(found.position.z, -2.25f);
                    }});
    // No object has id 99, so both the answer and the found flag are false.
    rows.push_back({7031, With<LevelMsg7031>([](auto& m) { m.objectID = 99; }), false, false,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    { EXPECT_FALSE(As<LevelMsg7031>(m).found); }});
    rows.push_back(
        {7032, With<LevelMsg7032>([](auto&) {}), true, true, [](ZoneDispatchFixture&, BaseMessage& m, bool) {
             // The vectors are compared element by element, so the order 31, 32 is part of the
             // expectation.
             EXPECT_EQ(As<LevelMsg7032>(m).objectIDs, (std::vector<KYNOBJID>{31, 32}));
         }});
    // Marking the zone this way reaches down to both scenes, and with the editor on the terrain is
    // told as well. Compare 7046, which leaves scene 3 unmarked.
    rows.push_back({7044, With<LevelSetZoneModifiedMsg>([](auto& m) { m.modified = true; }), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool on)
                    {
                        EXPECT_TRUE(f.TheZone().IsModified());
                        EXPECT_TRUE(f.Scene3().IsModified());
                        EXPECT_TRUE(f.TheZone().GetScene(0)->IsModified());
                        EXPECT_EQ(f.EditorGot(QMSetTerrainModifiedMsg::kID), on);
                    }});
    // With no scene named, the current scene 0 is marked. The flag spreads neither to scene 3 nor
    // up to the zone.
    rows.push_back({7045, With<LevelSetSceneModifiedMsg>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    {
                        EXPECT_TRUE(f.TheZone().GetScene(0)->IsModified());
                        EXPECT_FALSE(f.Scene3().IsModified());
                        EXPECT_FALSE(f.TheZone().IsModified());
                    }});
    // Naming scene 3 marks it although it is not current.
    rows.push_back({7045, With<LevelSetSceneModifiedMsg>([](auto& m) { m.sceneID = 3; }), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    { EXPECT_TRUE(f.Scene3().IsModified()); }});
    // Sets the zone's own flag without passing it down to scene 3.
    rows.push_back({7046, With<LevelMarkZoneModifiedMsg>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    {
                        EXPECT_TRUE(f.TheZone().IsModified());
                        EXPECT_FALSE(f.Scene3().IsModified());
                    }});
    // Moves the spawn point of the current scene; scene 3 keeps the (3, 0, 3) from the set-up. The
    // last true makes this a posted row, so the two answers before it are not compared.
    rows.push_back({7068, With<LevelSetPlayerSpawnPointMsg>([](auto& m) { m.position = NiPoint3(7, 8, 9); }),
                    true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    {
                        EXPECT_EQ(f.TheZone().GetScene(0)->spawnPosition, NiPoint3(7, 8, 9));
                        EXPECT_EQ(f.Scene3().spawnPosition, NiPoint3(3, 0, 3));
                    },
                    true});
    rows.push_back({7069, With<LevelMsg7069>([](auto& m) { m.sceneID = 3; }), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    { EXPECT_EQ(As<LevelMsg7069>(m).position, NiPoint3(3, 0, 3)); }});
    // A scene that does not exist is still answered true, with the position reset to zero. The
    // message starts at (1, 1, 1) so that a position left untouched would fail the check.
    rows.push_back({7069,
                    With<LevelMsg7069>(
                        [](auto& m)
                        {
                            m.sceneID = 8;
                            m.position = NiPoint3(1, 1, 1);
                        }),
                    true, true, [](ZoneDispatchFixture&, BaseMessage& m, bool) {
                        EXPECT_EQ(As<LevelMsg7069>(m).position, NiPoint3(0, 0, 0));
                    }});
    // The new objects join those already in the scene: 33 is added and 31 must survive. Sound
    // object 34 is looked up in its own container.
    rows.push_back({7157,
                    With<LevelMsg7157>(
                        [](auto& m)
                        {
                            m.sceneID = 3;
                            m.objects = {ObjectRequest(33, 10)};
                            m.soundObjects = {ObjectRequest(34, Scene::kSoundObjectTemplate)};
                        }),
                    true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    {
                        EXPECT_NE(f.Scene3().FindObject(33), nullptr);
                        EXPECT_NE(f.Scene3().FindObject(31), nullptr);
                        EXPECT_EQ(f.Scene3().GetSoundObjects().count(34), 1u);
                    }});
    // Scene 3 has no editor points yet, so the answer is true with an empty list. The next row
    // names the missing scene 8 and is answered false, which keeps "no points" apart from "no
    // scene".
    rows.push_back({7164, With<LevelMsg7164>([](auto& m) { m.sceneID = 3; }), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    { EXPECT_TRUE(As<LevelMsg7164>(m).points.empty()); }});
    rows.push_back({7164, With<LevelMsg7164>([](auto& m) { m.sceneID = 8; }), false, false,
                    [](ZoneDispatchFixture&, BaseMessage&, bool) {}});
    // The scene keeps at most 32 points: of the 40 sent here 8 are dropped, and the message is
    // still answered true and marks the scene modified.
    rows.push_back({7165,
                    With<LevelMsg7165>(
                        [](auto& m)
                        {
                            m.sceneID = 3;
                            m.points.assign(40, NiPoint3(1, 2, 3));
                        }),
                    true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    {
                        EXPECT_EQ(f.Scene3().GetEditorPoints().size(), 32u);
                        EXPECT_TRUE(f.Scene3().IsModified());
                    }});
    // Scene 0 was given no revision by the fixture and reports 0; scene 3 reports the 4 from its
    // content. The pairs are expected in order of scene id.
    rows.push_back(
        {7171, With<LevelMsg7171>([](auto&) {}), true, true,
         [](ZoneDispatchFixture&, BaseMessage& m, bool)
         {
             auto& revisions = As<LevelMsg7171>(m);
             EXPECT_EQ(revisions.zoneRevision, 6);
             EXPECT_EQ(revisions.sceneRevisions, (std::vector<std::pair<uint64_t, int32_t>>{{0, 0}, {3, 4}}));
         }});
    // The folder is the one the test body sets after building the fixture.
    rows.push_back({7172, With<LevelGetZoneFilePathMsg>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    { EXPECT_EQ(As<LevelGetZoneFilePathMsg>(m).zoneFilePath, u"maps/y/"); }});
    rows.push_back({7173, With<LevelSetZoneFilePathMsg>([](auto& m) { m.zoneFilePath = u"maps/z/"; }), true,
                    true, [](ZoneDispatchFixture& f, BaseMessage&, bool) {
                        EXPECT_EQ(f.TheZone().GetZoneFolder(), u"maps/z/");
                    }});
    // Scene 3 does not count as finished here in either mode. The separate editor test below
    // covers the way to a true answer.
    rows.push_back({7180, With<LevelMsg7180>([](auto& m) { m.sceneID = 3; }), false, false,
                    [](ZoneDispatchFixture&, BaseMessage&, bool) {}});
    // Scene 0 is current and the fixture puts no objects in it, so the message is answered true
    // with an empty map.
    rows.push_back({7182, With<LevelGetSceneObjectListMsg>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    { EXPECT_TRUE(As<LevelGetSceneObjectListMsg>(m).templateCounts.empty()); }});
    rows.push_back({7188, With<LevelGetZoneIDsMsg>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture&, BaseMessage& m, bool)
                    {
                        EXPECT_EQ(As<LevelGetZoneIDsMsg>(m).zoneID.mapID, 1100);
                        EXPECT_EQ(As<LevelGetZoneIDsMsg>(m).sceneID, 0u);
                    }});
    rows.push_back({7189, With<LevelMsg7189>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    { EXPECT_EQ(CountLines(f.journal, "send 5 5003"), 4); }});
    // A path that is found is also passed on to the editor when it is on. In the next row the name
    // is unknown, so the answer is false and the editor hears nothing.
    rows.push_back({7195, With<LevelGetPathByNameMsg>([](auto& m) { m.name = u"Alpha"; }), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage& m, bool on)
                    {
                        EXPECT_NE(As<LevelGetPathByNameMsg>(m).path, nullptr);
                        EXPECT_EQ(f.EditorGot(7195), on);
                    }});
    rows.push_back({7195, With<LevelGetPathByNameMsg>([](auto& m) { m.name = u"Beta"; }), false, false,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool) { EXPECT_FALSE(f.EditorGot(7195)); }});
    // The fixture's "Alpha" is the one path listed. As with 7195, an editor that is on gets the
    // message too.
    rows.push_back({7196, With<LevelMsg7196>([](auto&) {}), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage& m, bool on)
                    {
                        EXPECT_EQ(As<LevelMsg7196>(m).paths.size(), 1u);
                        EXPECT_EQ(f.EditorGot(7196), on);
                    }});
    rows.push_back({7197,
                    With<LevelCreatePathMsg>(
                        [](auto& m)
                        {
                            m.name = u"Gamma";
                            m.pathType = 1;
                        }),
                    true, true, [](ZoneDispatchFixture& f, BaseMessage&, bool) {
                        EXPECT_NE(f.TheZone().GetPathManager().FindPath(u"Gamma"), nullptr);
                    }});
    rows.push_back({7198,
                    With<LevelMsg7198>(
                        [](auto& m)
                        {
                            m.oldName = u"Alpha";
                            m.newName = u"Delta";
                        }),
                    true, true, [](ZoneDispatchFixture& f, BaseMessage&, bool) {
                        EXPECT_NE(f.TheZone().GetPathManager().FindPath(u"Delta"), nullptr);
                    }});
    // Copying leaves the source in place, so the count goes from one path to two.
    rows.push_back({7199,
                    With<LevelMsg7199>(
                        [](auto& m)
                        {
                            m.sourceName = u"Alpha";
                            m.newName = u"Copy";
                        }),
                    true, true, [](ZoneDispatchFixture& f, BaseMessage&, bool) {
                        EXPECT_EQ(f.TheZone().GetPathManager().GetPathCount(), 2u);
                    }});
    // "Alpha" is the zone's one path, so deleting it leaves none.
    rows.push_back({7200, With<LevelMsg7200>([](auto& m) { m.name = u"Alpha"; }), true, true,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool)
                    { EXPECT_EQ(f.TheZone().GetPathManager().GetPathCount(), 0u); }});
    // Answered false with the editor off and on, and the message is not passed on to the editor.
    rows.push_back({7211, With<LevelMsg7211>([](auto&) {}), false, false,
                    [](ZoneDispatchFixture& f, BaseMessage&, bool) { EXPECT_FALSE(f.EditorGot(7211)); }});
    rows.push_back({7228,
                    With<LevelMsg7228>(
                        [](auto& m)
                        {
                            m.sceneID = 3;
                            m.triggerID = 1;
                        }),
                    true, true, [](ZoneDispatchFixture&, BaseMessage& m, bool) {
                        EXPECT_NE(As<LevelMsg7228>(m).trigger, nullptr);
                    }});
    // The fixture adds one trigger, with id 1, so id 2 is a miss and the answer is false.
    rows.push_back({7228,
                    With<LevelMsg7228>(
                        [](auto& m)
                        {
                            m.sceneID = 3;
                            m.triggerID = 2;
                        }),
                    false, false, [](ZoneDispatchFixture&, BaseMessage&, bool) {}});
    rows.push_back({7229,
                    []
                    {
                        // The message carries a pointer to the trigger, so the trigger is static:
                        // a local one would be gone by the time the message is sent.
                        static const KYNTrigger trigger(true, {});
                        auto m = std::make_unique<LevelSceneTransferTriggerDataMsg>();
                        m->sceneID = 3;
                        m->trigger = &trigger;
                        return std::unique_ptr<BaseMessage>(std::move(m));
                    },
                    true, true,
                    [](ZoneDispatchFixture& f, BaseMessage& m, bool)
                    {
                        // The new id is written back into the message. It is 2 because the
                        // fixture's trigger already holds 1.
                        EXPECT_EQ(As<LevelSceneTransferTriggerDataMsg>(m).triggerID, 2);
                        EXPECT_NE(f.Scene3().triggerSet->FindTrigger(2), nullptr);
                    }});
    rows.push_back({7230,
                    With<LevelMsg7230>(
                        [](auto& m)
                        {
                            m.sceneID = 3;
                            m.triggerID = 1;
                        }),
                    true, true, [](ZoneDispatchFixture& f, BaseMessage&, bool) {
                        EXPECT_EQ(f.Scene3().triggerSet->FindTrigger(1), nullptr);
                    }});
    return rows;
}

// The parameter says whether the editor is switched on.
class LevelZoneDispatchTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(LevelZoneDispatchTest, EachZoneRowAnswersAndActsOnTheZone)
{
    const bool editorOn = GetParam();
    for (const ZoneRow& row : Rows())
    {
        SCOPED_TRACE("id " + std::to_string(row.id));
        // A new fixture for each row, because rows rename and delete paths, remove triggers and
        // set modified flags that would otherwise leak into the next one.
        ZoneDispatchFixture fixture(editorOn);
        // Set after construction and before the message is made or sent, since the 7172 row reads
        // this folder back and the 7173 row replaces it.
        fixture.TheZone().SetZoneFolder(u"maps/y/");
        std::unique_ptr<BaseMessage> message = row.make();
        if (row.posted)
        {
            fixture.Post(std::move(message));
            fixture.RunFrame();
            // The posted message was moved away, so the check gets a newly made one. It never went
            // through the level interface, so a posted row can check effects on the zone but no
            // reply fields.
            row.check(fixture, *row.make(), editorOn);
            continue;
        }
        // The message stays with the test after a send, so the check below can read the reply
        // written into it.
        EXPECT_EQ(fixture.Send(*message), editorOn ? row.answerOn : row.answerOff);
        row.check(fixture, *message, editorOn);
    }
}

TEST(LevelZoneDispatchEditorTest, TheEditorAloneAsksWhetherASceneFinishedAndWhatStillLoads)
{
    ZoneDispatchFixture fixture(true);
    // Every load in the editor waits for its objects to report back.
    Scene& scene = fixture.Scene3();
    // The fixture has already begun a load of scene 3, so the scene is unloaded first and then
    // loaded afresh.
    scene.BeginSceneUnload();
    scene.BeginSceneLoad();
    // The count request names no scene, so scene 3 is made current before asking.
    fixture.TheZone().SetCurrentScene(3);
    LevelGetSceneObjectListMsg counts;
    EXPECT_TRUE(fixture.Send(counts));
    // Object 31 counts under its template 10. Spawner 32 counts under the 4567 it spawns and not
    // under the spawner template.
    EXPECT_EQ(counts.templateCounts, (std::map<int32_t, int32_t>{{10, 1}, {4567, 1}}));
    LevelMsg7180 finished;
    finished.sceneID = 3;
    // Neither object has reported yet, so the scene is not finished.
    EXPECT_FALSE(fixture.Send(finished));
    // Both 31 and 32 have to report before the same request is answered true.
    fixture.TheZone().NotifyObjectLoaded(31);
    fixture.TheZone().NotifyObjectLoaded(32);
    EXPECT_TRUE(fixture.Send(finished));
}

// Bool() runs the test once with false and once with true, and the lambda turns these into
// readable test name endings.
INSTANTIATE_TEST_SUITE_P(EditorOffAndOn, LevelZoneDispatchTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? std::string("EditorOn") : std::string("EditorOff"); });
} // namespace
