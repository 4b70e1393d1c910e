// A scene: what loading creates and unloading deletes, the editor's spawner substitution and pending objects,
// the zone-loaded report, shared object requests, file names and the read-only notice.
#include "ZoneTestSupport.h"

#include "gamemessages/GetNode.h"
#include "gamemessages/RestoreFromDeleteQueue.h"
#include "gamemessages/SetObjectRender.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kynlevel/LevelSetZoneSaveNameMsg.h"
#include "kynlevel/QMDisplayErrorsMsg.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7181.h"
#include "kynnetclient/NetworkZoneLoadedMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderRemoveEffectMsg.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// What the neighbours were asked: objects created (with the template and "template" setting at that moment),
// objects deleted, effects started and stopped.
struct SceneTraffic
{
    // Grows in step with createdTemplateSetting and deferred, so index i in the three vectors
    // describes the same load request.
    std::vector<std::pair<KYNOBJID, int32_t>> created;
    // Holds 0 when the request has no "template" setting, which keeps a missing setting apart from
    // the -1 the spawner test expects.
    std::vector<int32_t> createdTemplateSetting;
    std::vector<bool> deferred;
    std::vector<KYNOBJID> deleted;
    std::vector<int32_t> zonesLoaded;
    // Starts well above the object ids used here, so an effect id cannot pass for an object id. It
    // goes up with each effect played: the first load gets 900, the load after an unload 901.
    KYNOBJID nextEffect = 900;
};

// Hooks the resource manager, render and network neighbours. The lambdas keep a reference to
// traffic, so it has to outlive the fixture; the tests declare it first for that reason. Game
// object messages stay unhooked, and a test that cares about them installs its own answer.
void Record(ZoneFixture& fixture, SceneTraffic& traffic)
{
    fixture.resmgr.answer = [&traffic](BaseMessage& message)
    {
        if (message.msgID == ResMgrLoadObjectMsg::kID)
        {
            // The values are copied during the call. A spawner's request carries its own template
            // again once loading is over, so a kept pointer could not show what was really asked
            // for.
            const auto& request = static_cast<ResMgrLoadObjectMsg&>(message);
            traffic.created.emplace_back(request.objectID, request.templateID);
            traffic.createdTemplateSetting.push_back(
                request.configData.HasKey(u"template") ? request.configData.GetInt32(u"template") : 0);
            traffic.deferred.push_back(request.stampRequest);
        }
        return true;
    };
    fixture.render.answer = [&traffic](BaseMessage& message)
    {
        if (message.msgID == RenderPlayParticleEffectMsg::kID)
        {
            // The effect id is an output of this message. The scene keeps what is written here as
            // a started effect and names it again when it removes the effect.
            static_cast<RenderPlayParticleEffectMsg&>(message).effectId = traffic.nextEffect++;
        }
        return true;
    };
    fixture.network.answer = [&traffic](BaseMessage& message)
    {
        if (message.msgID == NetworkZoneLoadedMsg::kID)
        {
            traffic.zonesLoaded.push_back(static_cast<NetworkZoneLoadedMsg&>(message).revision);
        }
        return true;
    };
}

// Scene 3 with a plain object, a sound and a particle object among its objects, a particle object of its own
// list and one effect.
LevelAddSceneToZoneMsg Content(uint64_t sceneID)
{
    LevelAddSceneToZoneMsg content;
    content.sceneID = sceneID;
    content.revision = 4;
    // One request of each sort, so that SetSceneData has something to divide: 31 stays a game
    // object, 32 becomes a sound object, and 33 joins 34 from the scene's own particle list.
    content.objects = {ObjectRequest(31, 10), ObjectRequest(32, Scene::kSoundObjectTemplate),
                       ObjectRequest(33, Scene::kParticleObjectTemplate)};
    content.particleObjects = {ObjectRequest(34, Scene::kParticleObjectTemplate)};
    auto effect = std::make_shared<RenderPlayParticleEffectMsg>();
    content.effectRequests = {effect};
    return content;
}

// Looks at posted messages, not at answered ones, so a test can call it right after the unload
// without running a frame. Ids come back in the order they were posted.
std::vector<KYNOBJID> RemovedEffects(const PeerInterface& render)
{
    std::vector<KYNOBJID> removed;
    for (const auto& message : render.posted)
    {
        if (message->msgID == RenderRemoveEffectMsg::kID)
        {
            const auto& removal = static_cast<const RenderRemoveEffectMsg&>(*message);
            EXPECT_TRUE(removal.immediate);
            removed.push_back(removal.effectId);
        }
    }
    return removed;
}

// Follows one scene through load, repeated load, unload, second load and destruction. The ids
// recorded at each stage must match the four objects and the one effect that Content describes.
TEST(SceneLoadTest, UnloadingDeletesExactlyWhatLoadingMadeAndReloadingMakesItAgain)
{
    SceneTraffic traffic;
    std::vector<KYNOBJID> deleted;
    ZoneFixture fixture(false);
    Record(fixture, traffic);
    // Deletions are caught as they are sent to the game object interface, so they can be checked
    // directly after the unload.
    fixture.gameobj.answer = [&deleted](BaseMessage& message)
    {
        if (message.msgID == DeleteObjectMsg::kID)
        {
            deleted.push_back(static_cast<DeleteObjectMsg&>(message).objectID);
        }
        return true;
    };
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    LevelAddSceneToZoneMsg content = Content(3);
    scene->SetSceneData(content);
    EXPECT_EQ(scene->GetSoundObjects().size(), 1u);
    EXPECT_EQ(scene->GetParticleObjects().size(), 2u);
    // Handing over content only sorts and stores it. For a scene nobody wants yet, no object may
    // be requested before BeginSceneLoad.
    EXPECT_TRUE(traffic.created.empty());

    scene->BeginSceneLoad();
    // Game objects are created over the following frames, sound and particle objects at once.
    EXPECT_THAT(traffic.created, ElementsAre(std::pair<KYNOBJID, int32_t>{31, 10},
                                             std::pair<KYNOBJID, int32_t>{33, Scene::kParticleObjectTemplate},
                                             std::pair<KYNOBJID, int32_t>{34, Scene::kParticleObjectTemplate},
                                             std::pair<KYNOBJID, int32_t>{32, Scene::kSoundObjectTemplate}));
    // Same order as the created list above: only object 31, the plain one, is marked for later
    // creation.
    EXPECT_THAT(traffic.deferred, ElementsAre(true, false, false, false));
    EXPECT_THAT(scene->GetStartedEffects(), ElementsAre(900u));
    // A second load of a loaded scene does nothing.
    scene->BeginSceneLoad();
    EXPECT_EQ(traffic.created.size(), 4u);

    scene->BeginSceneUnload();
    EXPECT_THAT(deleted, UnorderedElementsAre(31u, 32u, 33u, 34u));
    EXPECT_THAT(RemovedEffects(fixture.render), ElementsAre(900u));
    EXPECT_TRUE(scene->GetLoadedObjects().empty());
    // Unloading empties the list of loaded objects but keeps the requests themselves. Without them
    // the second load below would have nothing to create.
    EXPECT_EQ(scene->GetObjects().size(), 1u);

    traffic.created.clear();
    scene->BeginSceneLoad();
    EXPECT_EQ(traffic.created.size(), 4u);
    EXPECT_THAT(scene->GetStartedEffects(), ElementsAre(901u));
    deleted.clear();
    // Drops the last reference while the gameobj answer is still in place, so that what the
    // destructor deletes is recorded too.
    scene = nullptr;
    // Going away deletes what it made once more.
    EXPECT_EQ(deleted.size(), 4u);
    fixture.gameobj.answer = nullptr;
}

// Covers the two ways into the loaded state: an explicit BeginSceneLoad, and content that reaches
// a scene already marked as wanted.
TEST(SceneLoadTest, ContentArrivingWhileWantedLoadsAtOnceAndOnlySceneZeroReportsTheZone)
{
    SceneTraffic traffic;
    ZoneFixture fixture(false);
    Record(fixture, traffic);
    ScenePtr later = new Scene(fixture.table, FakeLevelFiles::Checks());
    LevelAddSceneToZoneMsg content = Content(3);
    later->SetSceneData(content);
    EXPECT_EQ(later->GetLoadState(), Scene::kUnloaded);

    ScenePtr global = new Scene(fixture.table, FakeLevelFiles::Checks());
    // Set before any content exists, so the load can only start from SetSceneData below. The scene
    // called later has no such mark and stays unloaded after the same call.
    global->SetWanted(true);
    LevelAddSceneToZoneMsg zero = Content(0);
    global->SetSceneData(zero);
    EXPECT_EQ(global->GetLoadState(), Scene::kLoaded);
    // The one entry is the revision given by Content, 4, so this checks both that a report was
    // made and which revision it carried.
    EXPECT_THAT(traffic.zonesLoaded, ElementsAre(4));

    // Loading scene 3, or scene 0 without its report flag, tells the network nothing.
    later->BeginSceneLoad();
    ScenePtr quiet = new Scene(fixture.table, FakeLevelFiles::Checks());
    LevelAddSceneToZoneMsg silent = Content(0);
    silent.reportLoaded = false;
    quiet->SetSceneData(silent);
    quiet->BeginSceneLoad();
    // Still the single report from the global scene, after two further loads.
    EXPECT_EQ(traffic.zonesLoaded.size(), 1u);
}

TEST(SceneEditorTest, ASpawnerIsRequestedAsWhatItSpawnsAndCountedUnderIt)
{
    SceneTraffic traffic;
    ZoneFixture fixture;
    Record(fixture, traffic);
    fixture.SwitchOn();
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    LevelAddSceneToZoneMsg content;
    content.sceneID = 0;
    // The test keeps its own pointer to this request, so it can check after the load that the
    // stored template was left alone.
    auto spawner = ObjectRequest(41, Scene::kSpawnerTemplate);
    spawner->configData.SetInt32(u"spawntemplate", 4567);
    content.objects = {spawner, ObjectRequest(42, 10)};
    scene->SetSceneData(content);
    scene->BeginSceneLoad();
    ASSERT_EQ(traffic.created.size(), 2u);
    EXPECT_EQ(traffic.created[0], (std::pair<KYNOBJID, int32_t>{41, 4567}));
    // Read while the request was being sent. A value of 0 would mean that the setting was absent.
    EXPECT_EQ(traffic.createdTemplateSetting[0], -1);
    EXPECT_EQ(spawner->templateID, Scene::kSpawnerTemplate);
    // In the editor the zone is not reported loaded; every object waits to report back.
    EXPECT_TRUE(traffic.zonesLoaded.empty());
    EXPECT_THAT(scene->GetPendingObjects(), ElementsAre(41u, 42u));
    std::map<int32_t, int32_t> counts;
    scene->CountPendingTemplates(counts);
    // The spawner counts under 4567, the template it was requested as, and not under the spawner
    // template.
    EXPECT_EQ(counts, (std::map<int32_t, int32_t>{{10, 1}, {4567, 1}}));

    // The last one reporting back tells the editor once.
    scene->ObjectLoaded(41);
    // The second report for 42 finds nothing pending any more. It must not produce another notice,
    // and the first report, for 41, must not produce one early.
    scene->ObjectLoaded(42);
    scene->ObjectLoaded(42);
    fixture.RunFrame();
    int allLoaded = 0;
    for (const auto& message : fixture.editor->posted)
    {
        allLoaded += message->msgID == QMMsg7181::kID ? 1 : 0;
    }
    EXPECT_EQ(allLoaded, 1);
    EXPECT_TRUE(scene->FinishedLoading());
}

// Object 71 reports back and has everything it needs; 72 never reports and is missing everywhere.
// Only 72 may therefore show up in the log and in the totals.
TEST(SceneEditorTest, FinishedLoadingLogsEachObjectThatDidNotComeUp)
{
    ZoneFixture fixture;
    fixture.SwitchOn();
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    LevelAddSceneToZoneMsg content;
    content.sceneID = 2;
    auto spawner = ObjectRequest(72, Scene::kSpawnerTemplate);
    spawner->configData.SetInt32(u"spawntemplate", 4567);
    content.objects = {ObjectRequest(71, 10), spawner};
    scene->SetSceneData(content);
    scene->BeginSceneLoad();
    scene->ObjectLoaded(71);
    // Object 72 has no game object.
    fixture.gameobj.answer = [](BaseMessage& message)
    {
        if (message.msgID != GameMsgWrapperBase::kMessageID)
        {
            return false;
        }
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        if (wrapper.GetGameMessage().messageID == GetNode::kID && wrapper.targetID == 71)
        {
            // A node that is not null makes 71 count as present. For 72 the answer falls through
            // to false.
            static_cast<GetNode&>(wrapper.GetGameMessage()).rnode = new NiNode;
            return true;
        }
        return false;
    };
    // The editor holds an editor object for 71 alone.
    int marker = 0;
    fixture.editor->onSend = [&marker](BaseMessage& message)
    {
        if (message.msgID == QMMsg7055::kID && static_cast<QMMsg7055&>(message).objectID == 71)
        {
            // Only an address that is not null is needed here. It points to an int, so nothing may
            // dereference it as an editor object.
            static_cast<QMMsg7055&>(message).object = reinterpret_cast<QMBaseObject*>(&marker);
        }
    };
    KynLogCapture& log = KynLogCapture::Get();
    // The capture is one shared instance, so lines left by earlier tests could satisfy or break
    // the checks below.
    log.Clear();
    EXPECT_FALSE(scene->FinishedLoading());
    EXPECT_FALSE(log.Contains(u"KYNOBJID 71", 3));
    // The log names template 4567, the one the spawner stands in for, so the message points at the
    // object that was really requested.
    EXPECT_TRUE(
        log.Contains(u"BOGUS: Object template 4567 (KYNOBJID 72) failed somehow.  gameObjectFailed = true, "
                     u"renderComponentFailed = true, qmObjectFailed = true",
                     3));
    EXPECT_TRUE(
        log.Contains(u"BOGUS: Objects not loaded.  numFailedGameObjects = 1, numFailedRenderComponents = 1, "
                     u"numFailedQMObjects = 1, m_pendingObjectIDs.size() = 1",
                     3));
    fixture.gameobj.answer = nullptr;
    // This lambda refers to marker, which is declared after the fixture and so destroyed before
    // it. The hook has to go before the test returns.
    fixture.editor->onSend = nullptr;
}

// Uses reference counts to show that the scene shares the requests and lets go of its share,
// without altering or destroying requests that the editor's lists still hold.
TEST(SceneRequestTest, RequestsAreSharedWithTheEditorsListsAndSurviveBeingForgottenOrReplaced)
{
    ZoneFixture fixture(false);
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    // The editor's scene lists hold the same requests.
    std::vector<std::shared_ptr<ResMgrLoadObjectMsg>> editorList = {ObjectRequest(51, 10),
                                                                    ObjectRequest(52, 10)};
    LevelAddSceneToZoneMsg content;
    content.sceneID = 2;
    content.objects = editorList;
    scene->SetSceneData(content);
    // Drops the message's own references. Otherwise the counts below would be 2 even after the
    // scene had let go.
    content.objects.clear();
    scene->ForgetObject(51);
    EXPECT_EQ(scene->FindObject(51), nullptr);
    EXPECT_EQ(editorList[0].use_count(), 1);
    EXPECT_EQ(editorList[0]->objectID, 51u);

    LevelAddSceneToZoneMsg replacement;
    replacement.sceneID = 2;
    replacement.objects = {ObjectRequest(53, 10)};
    // New content replaces the old and is not merged with it, so the scene's hold on 52 ends here
    // although nobody called ForgetObject.
    scene->SetSceneData(replacement);
    EXPECT_EQ(editorList[1].use_count(), 1);
    EXPECT_EQ(editorList[1]->objectID, 52u);
    EXPECT_NE(scene->FindObject(53), nullptr);
}

// Checks what a second SetSceneData keeps and what it works out anew, and then which messages
// RepopulateScene sends to the objects made by a load.
TEST(SceneDataTest, ATriggerSetComesWithTheContentAndRepopulatingShowsWhatWasMade)
{
    std::vector<std::pair<uint32_t, KYNOBJID>> asked;
    ZoneFixture fixture(false);
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    KYNTriggerSet* original = scene->triggerSet;
    LevelAddSceneToZoneMsg content;
    content.sceneID = 1;
    auto collectible = ObjectRequest(81, 10);
    collectible->configData.SetInt32(u"collectible_id", 12);
    auto other = ObjectRequest(82, 10);
    other->configData.SetInt32(u"collectible_id", 7);
    content.objects = {collectible, other};
    scene->SetSceneData(content);
    // Content without a trigger set leaves the scene's existing one in place, so the pointer must
    // be unchanged.
    EXPECT_EQ(scene->triggerSet, original);
    // The larger id comes first in the list, so a scene that simply kept the last value would give
    // 7.
    EXPECT_EQ(scene->GetMaxCollectibleID(), 12);
    LevelAddSceneToZoneMsg withTriggers = Content(1);
    withTriggers.triggerSet = new KYNTriggerSet;
    scene->SetSceneData(withTriggers);
    EXPECT_EQ(scene->triggerSet, withTriggers.triggerSet);
    // The maximum belongs to the current content. It falls back to 0 since none of the new objects
    // has a collectible id, and 12 does not linger.
    EXPECT_EQ(scene->GetMaxCollectibleID(), 0);

    scene->BeginSceneLoad();
    // Installed after the load, so only messages caused by repopulating are recorded.
    fixture.gameobj.answer = [&asked](BaseMessage& message)
    {
        if (message.msgID == GameMsgWrapperBase::kMessageID)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            asked.emplace_back(wrapper.GetGameMessage().messageID, wrapper.targetID);
            if (wrapper.GetGameMessage().messageID == SetObjectRender::kID)
            {
                EXPECT_TRUE(static_cast<SetObjectRender&>(wrapper.GetGameMessage()).isRendering);
            }
        }
        return true;
    };
    scene->RepopulateScene();
    // Two messages for each of the four loaded objects, sound and particle objects included.
    EXPECT_EQ(asked.size(), 8u);
    EXPECT_EQ(asked.front(), (std::pair<uint32_t, KYNOBJID>{RestoreFromDeleteQueue::kID, 31}));
    // The object is taken back from the delete queue before it is told to render; the two messages
    // for one object follow each other.
    EXPECT_EQ(asked[1], (std::pair<uint32_t, KYNOBJID>{SetObjectRender::kID, 31}));
    fixture.gameobj.answer = nullptr;
}

TEST(SceneDataTest, EditorPointsKeepTheFirst32)
{
    ZoneFixture fixture(false);
    ScenePtr scene = new Scene(fixture.table, FakeLevelFiles::Checks());
    std::vector<NiPoint3> points;
    // Each point carries its index as x, so the last one kept tells which end was cut: 31 means
    // the first 32 survived, while 39 would mean the last 32.
    for (int i = 0; i < 40; ++i)
    {
        points.emplace_back(float(i), 0.0f, 0.0f);
    }
    LevelAddSceneToZoneMsg content;
    content.sceneID = 1;
    content.editorPoints = points;
    scene->SetSceneData(content);
    ASSERT_EQ(scene->GetEditorPoints().size(), Scene::kMaxEditorPoints);
    EXPECT_EQ(scene->GetEditorPoints().back().x, 31.0f);
    // Points that arrive with the content are loaded data and leave the scene unmodified. The same
    // points given to SetEditorPoints count as an edit.
    EXPECT_FALSE(scene->IsModified());
    scene->SetEditorPoints(points);
    EXPECT_EQ(scene->GetEditorPoints().size(), Scene::kMaxEditorPoints);
    EXPECT_TRUE(scene->IsModified());
}

struct NameRow
{
    const char16_t* zoneFile;
    uint64_t sceneID;
    const char16_t* sceneName;
    const char16_t* sceneFile;
};

TEST(SceneNameTest, SceneFileNamesAreLowerCaseWithTheIdAndNameJoinedByUnderscores)
{
    // The folder and extension of the zone file are dropped, then id and name are appended:
    // "Maps/Zone_A.qvz" with 12 and "Big Room" gives zone_a, _12 and _big_room. Scene 0 gets no
    // id, and an empty name adds no underscore. Only ASCII letters are lowered, so Ü and Ä stay as
    // they are.
    const NameRow rows[] = {
        {u"Foo.qvz", 0, u"", u"foo.lvl"},
        {u"Foo.qvz", 3, u"Cave Top", u"foo_3_cave_top.lvl"},
        {u"Foo.qvz", 4, u"", u"foo_4.lvl"},
        {u"Maps/Zone_A.qvz", 12, u"Big Room", u"zone_a_12_big_room.lvl"},
        {u"maps\\x\\Ünder.qvz", 1, u"Mixed ÄB", u"Ünder_1_mixed_Äb.lvl"},
    };
    ZoneFixture fixture(false);
    for (const NameRow& row : rows)
    {
        Scene scene(fixture.table, FakeLevelFiles::Checks());
        scene.SetSceneID(row.sceneID);
        scene.SetName(row.sceneName);
        EXPECT_EQ(scene.GetSceneFilePath(row.zoneFile), row.sceneFile);
    }
    EXPECT_EQ(MakeTriggerPathBesideSceneFile(u"maps\\zone_a\\zone_a_12_big_room.lvl"),
              u"maps\\zone_a\\zone_a_12_big_room.qvtriggers");
    // The dot belongs to a folder, not to an extension, so the new extension is appended and the
    // path is not cut at "zone".
    EXPECT_EQ(MakeTriggerPathBesideSceneFile(u"maps\\zone.a\\scene"), u"maps\\zone.a\\scene.qvtriggers");
    EXPECT_EQ(MakeTriggerFileName(u"maps/x/zone_a_12_big_room.lvl"), u"zone_a_12_big_room.qvtriggers");
    // An empty scene file name gives an empty result, not a bare extension.
    EXPECT_EQ(MakeTriggerFileName(u""), u"");
    // Forward slashes in the folder become backslashes, and the trailing one is not doubled.
    EXPECT_EQ(MakeTriggerFilePath(u"a.lvl", u"maps/x/", false), u"maps\\x\\a.qvtriggers");
    EXPECT_EQ(MakeTriggerFilePath(u"", u"maps/x/", true), u"");
    EXPECT_EQ(MakeTriggerFilePath(u"a.lvl", u"\\root\\", true), u"\\root\\a.qvtriggers");
}

// Goes through three rounds of marking the scene modified, with different file states, and
// compares all notices together at the end.
TEST(SceneReadOnlyTest, WriteProtectedSceneFilesAreShownOncePerChangeToModified)
{
    ZoneFixture fixture;
    fixture.SwitchOn();
    Zone& zone = fixture.MakeZone({0, 12});
    Scene& scene = *zone.GetScene(12);
    scene.SetName(u"Big Room");
    LevelSetZoneSaveNameMsg saveName;
    saveName.fileName = u"Maps/Zone_A.qvz";
    fixture.Send(saveName);
    const std::u16string scenePath = MakeLevelPathAbsolute(u"maps\\x\\zone_a_12_big_room.lvl");
    const std::u16string triggerPath = MakeLevelPathAbsolute(u"maps\\x\\zone_a_12_big_room.qvtriggers");
    // Only the scene file exists in the first round, so the first notice is the singular one with
    // a single path.
    FakeLevelFiles::Existing() = {scenePath};
    FakeLevelFiles::Protected() = {scenePath};
    scene.SetModified(true);
    // The scene is already modified, so this call is no change and must not add a notice.
    scene.SetModified(true);
    fixture.RunFrame();

    // The trigger file now exists but is not protected itself. The protected scene file is enough
    // for the notice to list both.
    FakeLevelFiles::Existing().insert(triggerPath);
    // Notices come on the step from unmodified to modified, so the flag has to be cleared before
    // each new round.
    scene.SetModified(false);
    scene.SetModified(true);
    fixture.RunFrame();

    // Neither file protected: nothing is shown, the scene is still modified.
    FakeLevelFiles::Protected().clear();
    scene.SetModified(false);
    scene.SetModified(true);
    fixture.RunFrame();
    EXPECT_TRUE(scene.IsModified());

    // Collects the notices of all three rounds in order. ElementsAre with two texts therefore also
    // proves that the third round showed nothing.
    std::vector<std::u16string> texts;
    for (const auto& message : fixture.editor->posted)
    {
        if (message->msgID == QMDisplayErrorsMsg::kID)
        {
            const auto& error = static_cast<const QMDisplayErrorsMsg&>(*message);
            EXPECT_EQ(error.title, u"Read-Only Scene");
            texts.push_back(error.text);
        }
    }
    EXPECT_THAT(
        texts,
        ElementsAre(u"The file that contains the scene you are modifying is read-only.  You should check it "
                    u"out from Perforce before continuing.  The file in question is:\n\n" +
                        scenePath,
                    u"The files that contain the scene you are modifying are read-only.  You should check "
                    u"them out from Perforce before continuing.  The files in question are:\n\n" +
                        scenePath + u"\n" + triggerPath));
}
} // namespace
