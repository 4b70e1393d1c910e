// The scene manager with noting scenes: the name table, the coexistence rules and what loading does to the
// loaded scenes, the queues, updates and input, and its own messages.
#include "UISystemTestKit.h"

#include "kynUISystem/KVUIGamebryoScene.h"
#include "kynUISystem/UISceneTables.h"
#include "kyncamera/CameraMsg3023.h"
#include "kyncamera/CameraMsg3031.h"
#include "kyncamera/KYNCameraFreeLook.h"
#include "kyninput/InputMsg6020.h"
#include "kynresmgr2/ResMgrMsg11021.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UILoadScene.h"
#include "kynui/UIMsg14004.h"
#include "kynui/UIMsg14097.h"
#include "kynui/UIPreRender.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIRender.h"
#include "kynui/UISwitchCursor.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/movie/MovieHeap.h"

#include <algorithm>
#include <set>

namespace
{
// Compares whole notes, so "end LoginScreen" does not match a longer note that begins the same
// way.
bool Has(const std::vector<std::string>& notes, const std::string& note)
{
    return std::find(notes.begin(), notes.end(), note) != notes.end();
}

size_t CountOf(const std::vector<std::string>& notes, const std::string& note)
{
    return static_cast<size_t>(std::count(notes.begin(), notes.end(), note));
}
} // namespace

TEST(UISceneTables, NamesMatchInAnyCaseAndUnknownNamesGetThirtyOne)
{
    // Only the case is ignored. A trailing space or a mere beginning such as "Login" gives 31, and
    // the ".GSA" ending belongs to the name that is looked up.
    const struct
    {
        const char* name;
        int32_t id;
    } cases[] = {{"LoginScreen", 0},         {"loginscreen", 0},  {"LOGINSCREEN", 0},
                 {"lOgInScReEn", 0},         {"GenericPopup", 9}, {"rentalConfirm", 29},
                 {"RENTALCONFIRM", 29},      {"exit", 15},        {"PetWindow", 27},
                 {"QMObjectPalette.GSA", 6}, {"NoSuchScene", 31}, {"", 31},
                 {"LoginScreen ", 31},       {"Login", 31}};
    for (const auto& row : cases)
    {
        EXPECT_EQ(row.id, GetSceneIdFromName(row.name)) << row.name;
    }
    EXPECT_EQ(31, GetSceneIdFromName(nullptr));
}

TEST(UISceneTables, ThePastedRulesHoldTheirExamplesAndEveryIdHasARow)
{
    // The examples: login hands over to selection, a pop-up replaces itself, the login screen refuses itself,
    // creation hands over to selection, a pop-up coexists with everything else.
    EXPECT_EQ(kUISceneRuleHandOver, GetUICoexistenceRule(0, 1));
    // The first index is the scene already loaded and the second the one being added, so (0, 1)
    // asks what happens to the login screen when selection arrives.
    EXPECT_EQ(kUISceneRuleUnload, GetUICoexistenceRule(9, 9));
    EXPECT_EQ(kUISceneRuleRefuse, GetUICoexistenceRule(0, 0));
    EXPECT_EQ(kUISceneRuleHandOver, GetUICoexistenceRule(2, 1));
    // Cells away from the examples: the last row and column, and a row of its own kind.
    EXPECT_EQ(kUISceneRuleUnload, GetUICoexistenceRule(29, 29));
    EXPECT_EQ(kUISceneRuleUnload, GetUICoexistenceRule(0, 29));
    EXPECT_EQ(kUISceneRuleCoexist, GetUICoexistenceRule(4, 6));
    EXPECT_EQ(kUISceneRuleUnload, GetUICoexistenceRule(28, 28));
    EXPECT_EQ(kUISceneRuleRefuse, GetUICoexistenceRule(16, 16));
    std::set<int32_t> values;
    for (int32_t loaded = 0; loaded < kUISceneTableSize; ++loaded)
    {
        // Row 9 coexists with every other scene. Its own column holds the replace rule checked
        // above, so column 0 is read in its place.
        EXPECT_EQ(kUISceneRuleCoexist, GetUICoexistenceRule(9, loaded == 9 ? 0 : loaded)) << loaded;
        for (int32_t added = 0; added < kUISceneTableSize; ++added)
        {
            values.insert(GetUICoexistenceRule(loaded, added));
        }
    }
    // Every cell of the table is visited, so a value outside these four, 3 for instance, would
    // show up as an extra member.
    EXPECT_EQ((std::set<int32_t>{0, 1, 2, 4}), values);
}

TEST(UISceneTables, AnIdOutsideTheRowsCoexistsAtPriorityHundredWithoutCallbacks)
{
    // The ids cover both sides of the table: -1 below it, the table size as the first one past its
    // end, and 1000 far beyond. Each is tried as the loaded and as the added scene.
    for (int32_t id : {kUISceneUnknownId, kUISceneTableSize, -1, 1000})
    {
        EXPECT_EQ(100, GetUIScenePriority(id));
        EXPECT_EQ(nullptr, GetUISceneCallbackRecord(id));
        for (int32_t other : {0, 9, 29})
        {
            EXPECT_EQ(kUISceneRuleCoexist, GetUICoexistenceRule(id, other));
            EXPECT_EQ(kUISceneRuleCoexist, GetUICoexistenceRule(other, id));
        }
    }
    // The pop-up's 999 against the usual 100 is what keeps it in front of scenes loaded after it.
    EXPECT_EQ(999, GetUIScenePriority(9));
    EXPECT_EQ(100, GetUIScenePriority(0));
    EXPECT_NE(nullptr, GetUISceneCallbackRecord(6));
    // These ids lie inside the table and still have no callback record, so a null record does not
    // mean an unknown id.
    for (int32_t empty : {24, 25, 26, 29})
    {
        EXPECT_EQ(nullptr, GetUISceneCallbackRecord(empty));
    }
}

TEST_F(UISystemTest, TheSuffixTestIsCaseSensitiveWhileTheIdIsNot)
{
    // The small ".gsa" chooses the engine's own kind of scene; the same name with ".GSA" goes to
    // the hook that makes noting scenes. The id is 6 either way, because the name table ignores
    // case.
    std::unique_ptr<KVUISceneBase> engine = KVUIManager::CreateScene("QMObjectPalette.gsa");
    EXPECT_NE(nullptr, dynamic_cast<KVUIGamebryoScene*>(engine.get()));
    std::unique_ptr<KVUISceneBase> flash = KVUIManager::CreateScene("QMObjectPalette.GSA");
    EXPECT_NE(nullptr, dynamic_cast<NotingScene*>(flash.get()));
    KVUIManager manager(table);
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("QMObjectPalette.GSA"));
    ASSERT_EQ(1u, manager.GetLoadedScenes().size());
    EXPECT_EQ(6, manager.GetLoadedScenes().front()->GetSceneId());
    EXPECT_EQ((std::vector<std::string>{"start QMObjectPalette.GSA"}), TakeNotes());
}

TEST_F(UISystemTest, AnUnknownNameLoadsBesideEveryScene)
{
    KVUIManager manager(table);
    manager.LoadScene("LoginScreen");
    // Both copies get id 31, which has no row in the rules, so an unknown scene neither refuses
    // nor replaces a second one of its own name.
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("MadeUpScene"));
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("MadeUpScene"));
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("CharacterSelection"));
    // Selection took the login screen over; the unknown scenes stay.
    EXPECT_EQ((std::vector<std::string>{"CharacterSelection", "MadeUpScene", "MadeUpScene"}),
              Loaded(manager));
}

TEST_F(UISystemTest, ASceneNameOfSixtyFourCharactersIsRefusedWithAWarning)
{
    KVUIManager manager(table);
    KynLogCapture::Get().Clear();
    // 63 characters are the most a name may have. The refusal comes before any scene is started,
    // hence no notes, and the name of 63 below is kept whole.
    EXPECT_EQ(KVUIManager::kLoadRefused, manager.LoadScene(std::string(64, 'a').c_str()));
    EXPECT_TRUE(manager.GetLoadedScenes().empty());
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"longer than 63 characters", 3));
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene(std::string(63, 'a').c_str()));
    EXPECT_EQ(std::string(63, 'a'), manager.GetLoadedScenes().front()->GetName());
}

TEST_F(UISystemTest, ThePopUpReplacesItselfAndStaysInFront)
{
    KVUIManager manager(table);
    manager.LoadScene("GenericPopup");
    manager.LoadScene("LoginScreen");
    manager.LoadScene("LoginVignettes");
    // The list runs from front to back. The pop-up was loaded first and still leads because of its
    // higher priority.
    EXPECT_EQ((std::vector<std::string>{"GenericPopup", "LoginVignettes", "LoginScreen"}), Loaded(manager));
    TakeNotes();
    manager.LoadScene("GenericPopup");
    // The old pop-up is ended and deleted before the new one starts, so the two never exist as
    // loaded scenes together.
    EXPECT_EQ((std::vector<std::string>{"end GenericPopup", "delete GenericPopup", "start GenericPopup"}),
              TakeNotes());
    EXPECT_EQ((std::vector<std::string>{"GenericPopup", "LoginVignettes", "LoginScreen"}), Loaded(manager));
}

TEST_F(UISystemTest, SelectionTakesCreationOverAndThenUnloadsIt)
{
    KVUIManager manager(table);
    manager.LoadScene("CharacterCreation");
    manager.LoadScene("GenericPopup");
    TakeNotes();
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("CharacterSelection"));
    // A hand-over works the other way round from a replacement: the new scene starts while the old
    // one still exists and is given it, and only then is the old one ended and deleted.
    EXPECT_EQ((std::vector<std::string>{"start CharacterSelection from CharacterCreation",
                                        "end CharacterCreation", "delete CharacterCreation"}),
              TakeNotes());
    EXPECT_EQ((std::vector<std::string>{"GenericPopup", "CharacterSelection"}), Loaded(manager));
    // Settings come and go with their scene: id 2, creation, has lost its entry, and id 1,
    // selection, has one.
    EXPECT_EQ(nullptr, manager.GetController().FindSettings(2));
    EXPECT_NE(nullptr, manager.GetController().FindSettings(1));
}

TEST_F(UISystemTest, ARefusedLoadChangesNothingAndAFailedStartKeepsWhatItUnloaded)
{
    KVUIManager manager(table);
    manager.LoadScene("LoginScreen");
    manager.LoadScene("LoginVignettes");
    TakeNotes();
    // The small letters give the same id 0, and the login screen refuses itself. Neither the
    // scenes nor their order change.
    EXPECT_EQ(KVUIManager::kLoadRefused, manager.LoadScene("loginscreen"));
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_EQ((std::vector<std::string>{"LoginVignettes", "LoginScreen"}), Loaded(manager));
    // The login screen unloads the HUD (row 8, column 0 is 1) even though its own start then fails.
    manager.UnloadScene("LoginScreen");
    manager.UnloadScene("LoginVignettes");
    manager.LoadScene("HudLife");
    TakeNotes();
    startAnswers["LoginScreen"] = false;
    // The result tells that the rules let the scene in, not that its start succeeded.
    EXPECT_EQ(KVUIManager::kLoaded, manager.LoadScene("LoginScreen"));
    // A scene whose start failed is deleted without an "end" note, since it never ran. The HUD was
    // unloaded before the start and is not brought back, so nothing is left loaded.
    EXPECT_EQ((std::vector<std::string>{"end HudLife", "delete HudLife", "start LoginScreen",
                                        "delete LoginScreen"}),
              TakeNotes());
    EXPECT_TRUE(manager.GetLoadedScenes().empty());
}

TEST_F(UISystemTest, QueuedUnloadsGoBeforeQueuedLoadsAndAnAbsentNameChangesNothing)
{
    KVUIManager manager(table);
    manager.QueueSceneLoad("LoginScreen");
    manager.SceneUpdate(0.0f, 0.0f);
    TakeNotes();
    // Loaded again at once would be refused; the unload queued after it goes first.
    manager.QueueSceneLoad("LoginScreen");
    // Unloading finds the scene in any case, like loading. Were the queues run in the order of the
    // calls, the load would meet the old login screen and be refused.
    manager.QueueSceneUnload("LOGINSCREEN");
    manager.QueueSceneUnload("NotLoaded");
    manager.SceneUpdate(0.0f, 0.0f);
    // One update does it all: unload, load, and then the update of the scene just started.
    EXPECT_EQ((std::vector<std::string>{"end LoginScreen", "delete LoginScreen", "start LoginScreen",
                                        "update LoginScreen"}),
              TakeNotes());
    EXPECT_TRUE(manager.GetLoadQueue().empty());
    EXPECT_TRUE(manager.GetUnloadQueue().empty());
}

TEST_F(UISystemTest, ASceneAskingTwiceToCloseIsUnloadedOnce)
{
    KVUIManager manager(table);
    manager.LoadScene("BigHelp");
    // An answer of 3 to an input asks for the scene to be closed. It is only queued, so the scene
    // is still there for the second key and asks again.
    inputAnswers["BigHelp"] = 3;
    manager.KeyPressed(30);
    manager.KeyPressed(31);
    EXPECT_EQ((std::list<std::string>{"BigHelp", "BigHelp"}), manager.GetUnloadQueue());
    TakeNotes();
    manager.SceneUpdate(0.0f, 0.0f);
    // The second entry finds no scene of that name and does nothing. The scene is gone before
    // updates are handed out, so no update note appears either.
    EXPECT_EQ((std::vector<std::string>{"end BigHelp", "delete BigHelp"}), TakeNotes());
}

TEST_F(UISystemTest, ASceneAskingToComeForwardIsSortedInAgain)
{
    KVUIManager manager(table);
    manager.LoadScene("HudLife");
    manager.LoadScene("Score");
    EXPECT_EQ((std::vector<std::string>{"Score", "HudLife"}), Loaded(manager));
    // An answer of 2 asks to come forward. It takes effect at once, without waiting for an update,
    // and moves the scene ahead of others of its priority.
    inputAnswers["HudLife"] = 2;
    manager.ButtonPressed(0, true);
    EXPECT_EQ((std::vector<std::string>{"HudLife", "Score"}), Loaded(manager));
}

TEST_F(UISystemTest, HiddenStopsUpdatesButNeitherDrawingNorInput)
{
    auto renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
    KVUIManager manager(table);
    manager.LoadScene("HudLife");
    manager.VirtualActionPressed(52, false);
    EXPECT_TRUE(manager.IsHidden());
    TakeNotes();
    manager.SceneUpdate(0.0f, 0.1f);
    renderer->BeginFrame();
    // Scenes are drawn only while a render target is active, so the message has to be sent between
    // opening this group and closing it.
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    UIRender render;
    EXPECT_TRUE(manager.iSendMessage(&render));
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    manager.KeyPressed(16);
    // No update note, although SceneUpdate was called. The render message first reaches the scene
    // as a message, and then the scene is drawn.
    EXPECT_EQ((std::vector<std::string>{"msg HudLife 14001", "render HudLife", "key HudLife 0"}),
              TakeNotes());
    manager.VirtualActionPressed(52, false);
    manager.SceneUpdate(0.0f, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"update HudLife"}), TakeNotes());
}

TEST_F(UISystemTest, DrawingWithoutAnActiveTargetWarnsAndDrawsNothing)
{
    auto renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>(64, 64));
    KVUIManager manager(table);
    manager.LoadScene("HudLife");
    TakeNotes();
    KynLogCapture::Get().Clear();
    UIRender render;
    manager.iSendMessage(&render);
    // The scene still receives the message; only the drawing after it is left out.
    EXPECT_EQ((std::vector<std::string>{"msg HudLife 14001"}), TakeNotes());
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Error: Can not render UI when no active render target exists", 3));
}

TEST_F(UISystemTest, InputWithoutWindowFocusReachesNoScene)
{
    KVUIManager manager(table);
    manager.LoadScene("HudLife");
    // An answer of 1 means the scene used the input, which would make InputHandler return true.
    // The false results below therefore come from the missing focus.
    inputAnswers["HudLife"] = 1;
    TakeNotes();
    windowFocused = false;
    EXPECT_FALSE(manager.InputHandler({0, 16, 0}, false));
    EXPECT_FALSE(manager.InputHandler({4, 0, 1}, true));
    EXPECT_TRUE(TakeNotes().empty());
    // The hide toggle is read before the focus.
    EXPECT_TRUE(manager.InputHandler({8, 52, 0}, false));
    EXPECT_TRUE(manager.IsHidden());
    windowFocused = true;
    // With the focus back, events of the kinds 2 and 10 still reach no scene, whereas kind 0 below
    // arrives as a key.
    EXPECT_FALSE(manager.InputHandler({2, 16, 0}, false));
    EXPECT_FALSE(manager.InputHandler({10, 3, 0}, false));
    EXPECT_TRUE(TakeNotes().empty());
    EXPECT_TRUE(manager.InputHandler({0, 16, 0}, false));
    EXPECT_EQ((std::vector<std::string>{"key HudLife 0"}), TakeNotes());
    EXPECT_EQ(1u, input.Count(InputMsg6020::kID));
}

TEST_F(UISystemTest, MessagesReachEveryLoadedSceneFrontFirstExceptSettingsChanges)
{
    KVUIManager manager(table);
    UIPreRender preRender;
    EXPECT_FALSE(manager.iSendMessage(&preRender));
    manager.LoadScene("HudLife");
    manager.LoadScene("GenericPopup");
    TakeNotes();
    // False once more, though both scenes received it: pre-render is never reported as handled,
    // while the unknown 14098 is, as soon as a scene is loaded.
    EXPECT_FALSE(manager.iSendMessage(&preRender));
    BaseMessage other(14098);
    EXPECT_TRUE(manager.iSendMessage(&other));
    UIMsg14004 settingsChange;
    settingsChange.sceneID = 8;
    // The manager handles this one itself. It returns true but is not passed on, not even to the
    // HUD whose id it names.
    EXPECT_TRUE(manager.iSendMessage(&settingsChange));
    EXPECT_EQ((std::vector<std::string>{"msg GenericPopup 14000", "msg HudLife 14000",
                                        "msg GenericPopup 14098", "msg HudLife 14098"}),
              TakeNotes());
}

TEST_F(UISystemTest, SettingsChangesKeepOnOrOffByTriState)
{
    KVUIManager manager(table);
    manager.LoadScene("HudLife");
    const UISceneSettings& hud = *manager.GetController().FindSettings(8);
    const struct
    {
        // For each field 1 keeps the setting, 2 turns it on and any other value turns it off, as
        // the 7 shows. The rows build on one another: in the fifth, all 1, updates and drawing
        // stay on, and textures and input stay off from the row before.
        int32_t updates, renders, textures, input;
        bool wantUpdates, wantRenders, wantTextures, wantInput;
    } steps[] = {
        {1, 1, 1, 1, true, true, true, true},   {0, 1, 2, 0, false, true, true, false},
        {2, 0, 1, 2, true, false, true, true},  {1, 2, 0, 7, true, true, false, false},
        {1, 1, 1, 1, true, true, false, false}, {0, 1, 1, 1, false, true, false, false},
    };
    for (const auto& step : steps)
    {
        UIMsg14004 change;
        change.sceneID = 8;
        change.updates = step.updates;
        change.renders = step.renders;
        change.rendersTextureStreams = step.textures;
        change.receivesInput = step.input;
        manager.iSendMessage(&change);
        EXPECT_EQ(step.wantUpdates, hud.updates);
        EXPECT_EQ(step.wantRenders, hud.renders);
        EXPECT_EQ(step.wantTextures, hud.showsTextureStreams);
        EXPECT_EQ(step.wantInput, hud.receivesInput);
    }
    // Updates off: the scene is no longer updated; an id without settings changes nothing.
    TakeNotes();
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_TRUE(TakeNotes().empty());
    UIMsg14004 unknown;
    unknown.sceneID = 3;
    unknown.updates = 2;
    // True although id 3 has no settings, and the count below shows that no entry was made for it.
    EXPECT_TRUE(manager.iSendMessage(&unknown));
    EXPECT_EQ(1u, manager.GetController().GetSettingsCount());
}

TEST_F(UISystemTest, ReloadingTheUIQueuesEveryLoadedSceneBackToFront)
{
    KVUIManager manager(table);
    manager.LoadScene("LoginScreen");
    manager.LoadScene("GenericPopup");
    UIMsg14097 reload;
    EXPECT_TRUE(manager.iSendMessage(&reload));
    const std::vector<UIQueueSceneLoadMsg*> posted = ui.Posted<UIQueueSceneLoadMsg>();
    ASSERT_EQ(2u, posted.size());
    // The pop-up lies in front, so back to front means the login screen first. Loading in this
    // order builds the same stacking again.
    EXPECT_EQ("LoginScreen", posted[0]->sceneName);
    EXPECT_EQ("GenericPopup", posted[1]->sceneName);
    EXPECT_EQ((std::vector<float>{1.0f, 1.0f}), ui.PostPriorities());
    TakeNotes();
    for (UIQueueSceneLoadMsg* load : posted)
    {
        manager.QueueSceneLoad(load->sceneName.c_str());
    }
    manager.SceneUpdate(0.0f, 0.0f);
    // The login screen refuses itself; the pop-up replaces itself.
    EXPECT_FALSE(Has(notes, "end LoginScreen"));
    EXPECT_EQ(1u, CountOf(notes, "end GenericPopup"));
    EXPECT_EQ(1u, CountOf(notes, "start GenericPopup"));
}

// Thirty characters a read: a longer line goes on in the next entry, and the line after it is still read.
TEST_F(UISystemTest, TheSceneNameFileKeepsThirtyCharactersARead)
{
    KVUIManager manager(table);
    // A line is cut into pieces of 30: the long name gives an entry of 30 and one with the
    // remaining 14, "irtyCharacters". The entry of exactly 30 is followed directly by "HudLife",
    // with no empty entry between them.
    EXPECT_EQ((std::vector<std::u16string>{u"LoginScreen", u"CharacterSelection",
                                           u"AVeryLongSceneNameOfMoreThanT"
                                           u"h",
                                           u"irtyCharacters", u"ExactlyThirtyCharactersLongNam", u"HudLife"}),
              manager.GetSceneNames());
}

TEST_F(UISystemTest, TheUICameraIsTheFrontEndCameraWithItsFrustumAtMinusOneFifty)
{
    {
        // Nobody answers for the camera here, so the manager has none, and it does not go on to
        // ask for a frustum.
        KVUIManager manager(table);
        EXPECT_EQ(nullptr, manager.GetUICamera());
        EXPECT_EQ(0u, camera.Count(CameraMsg3031::kID));
    }
    // The test holds its own reference, so the camera can be handed out by the answer and still be
    // examined at the end.
    NiPointer<KYNCamera> frontEnd = new KYNCameraFreeLook(table, u"CAMERA_FRONT_END", false);
    camera.Answer<CameraMsg3023>(
        [&](CameraMsg3023& asked)
        {
            EXPECT_EQ(5, asked.cameraIndex);
            asked.camera = frontEnd;
            return true;
        });
    camera.Answer<CameraMsg3031>(
        [&](CameraMsg3031& asked)
        {
            EXPECT_EQ(5, asked.cameraIndex);
            // Left and right differ in size from top and bottom, so a mix-up between the two pairs
            // would show in the frustum.
            asked.left = -0.5f;
            asked.right = 0.5f;
            asked.top = 0.4f;
            asked.bottom = -0.4f;
            asked.near = 1.0f;
            asked.far = 500.0f;
            return true;
        });
    KVUIManager manager(table);
    ASSERT_EQ(frontEnd.data(), manager.GetUICamera());
    const NiFrustum& frustum = frontEnd->GetViewFrustum();
    EXPECT_EQ(-0.5f, frustum.m_fLeft);
    EXPECT_EQ(0.4f, frustum.m_fTop);
    EXPECT_EQ(500.0f, frustum.m_fFar);
    EXPECT_FALSE(frustum.m_bOrtho);
    EXPECT_EQ(NiPoint3(-150.0f, 0.0f, 0.0f), frontEnd->GetWorldTranslate());
}

TEST_F(UILoadSceneTest, ALoadWaitsForThePlayerAndTakesAntiAliasingFromTheSetting)
{
    KVUIManager manager(table);
    UILoadScene early;
    early.movieName = "ui/login.gfx";
    // There is no player yet, so the message is not handled. Loading needs
    // UICreatePlaybackManagers to come first.
    EXPECT_FALSE(manager.iSendMessage(&early));
    UICreatePlaybackManagers create;
    EXPECT_TRUE(manager.iSendMessage(&create));
    ASSERT_NE(nullptr, manager.GetFrontEndPlayer());
    files = {"ui/login.gfx", "ui/help.swf"};
    // In these rows setting 0 smooths without being asked, 1 smooths when either request is set,
    // and 2 does not smooth even with both.
    const struct
    {
        int32_t setting;
        bool request1, request2;
        bool antialias;
    } cases[] = {{0, false, false, true}, {1, false, false, false}, {1, true, false, true},
                 {1, false, true, true},  {2, true, true, false},   {2, false, false, false}};
    for (const auto& row : cases)
    {
        settings.SetUInt32(u"UI_AA", static_cast<uint32_t>(row.setting));
        UILoadScene load;
        load.movieName = "ui/login.swf";
        load.chooseExtension = true;
        load.antialias1 = row.request1;
        load.antialias2 = row.request2;
        // The stream is not to be kept by the player: once the test lets go of its references, the
        // list of streams is empty again, which is checked after the loop.
        load.keep = false;
        EXPECT_TRUE(manager.iSendMessage(&load));
        // The given ".swf" is changed to ".gfx" in the message itself, because a file of that name
        // exists.
        EXPECT_EQ("ui/login.gfx", load.movieName);
        ASSERT_NE(nullptr, load.result) << row.setting;
        EXPECT_EQ(manager.GetFrontEndPlayer()->GetRenderConfig(row.antialias), load.result->GetRenderConfig())
            << row.setting << row.request1 << row.request2;
        // Takes a reference before the message's own is given back, as the stream has no other
        // owner here.
        FxPlayStreamPtr taken = load.result;
        load.result->DecRefCount();
    }
    EXPECT_TRUE(manager.GetFrontEndPlayer()->GetStreams().empty());
    // Without the ".gfx" the ".swf" is taken; without the file the answer stays empty and the send is true.
    UILoadScene help;
    help.movieName = "ui/help";
    help.chooseExtension = true;
    EXPECT_TRUE(manager.iSendMessage(&help));
    EXPECT_EQ("ui/help.swf", help.movieName);
    ASSERT_NE(nullptr, help.result);
    // With keep left at its default the player holds on to the stream, which is why the reference
    // that came with the answer can be dropped without losing it.
    EXPECT_EQ(1u, manager.GetFrontEndPlayer()->GetStreams().size());
    help.result->DecRefCount();
    UILoadScene missing;
    missing.movieName = "ui/missing.swf";
    // Any pointer that is not null will do and it is never followed; it shows that a failed load
    // overwrites what the caller left in the answer.
    missing.result = reinterpret_cast<FxPlayStream*>(&missing);
    EXPECT_TRUE(manager.iSendMessage(&missing));
    EXPECT_EQ(nullptr, missing.result);
    EXPECT_EQ("ui/missing.swf", asks.back());
}

namespace
{
bool QueueScoreAtStart(KVUIManager* manager, KVUISceneBase*)
{
    // Queues a load from within a scene's start, which happens while the manager is working
    // through the load queue. True lets the starting scene stay.
    manager->QueueSceneLoad("Score");
    return true;
}
} // namespace

TEST_F(UISystemTest, AChangeAskedForWhileTheQueuesRunTakesEffectAtTheNextUpdate)
{
    UISceneCallbacks record;
    record.SceneStart = QueueScoreAtStart;
    RegisterUISceneCallbacks(7, record);
    KVUIManager manager(table);
    manager.QueueSceneLoad("QMTerrainBrush.gsa");
    manager.SceneUpdate(0.0f, 0.0f);
    // The records are shared by the whole process, so the callback is replaced by an empty one
    // before it can affect a later test.
    RegisterUISceneCallbacks(7, UISceneCallbacks());
    EXPECT_EQ((std::vector<std::string>{"QMTerrainBrush.gsa"}), Loaded(manager));
    // Score is still waiting after the update that queued it. Changes asked for during a run are
    // left for the next one, so scenes cannot keep a single update going by queueing more.
    EXPECT_EQ((std::list<std::string>{"Score"}), manager.GetLoadQueue());
    manager.SceneUpdate(0.0f, 0.0f);
    EXPECT_EQ((std::vector<std::string>{"Score", "QMTerrainBrush.gsa"}), Loaded(manager));
}

TEST_F(UISystemTest, TheCursorSwitchGoesToTheFlashScenesHookAndOnToTheScenes)
{
    KVUIManager manager(table);
    std::vector<int32_t> cursors;
    GetKVUIHooks().switchCursor = [&](int32_t cursor) { cursors.push_back(cursor); };
    UISwitchCursor cursor;
    cursor.cursor = 4;
    // Without a loaded scene the switch stops at the manager and not even the hook is called.
    EXPECT_FALSE(manager.iSendMessage(&cursor));
    EXPECT_TRUE(cursors.empty());
    manager.LoadScene("HudLife");
    TakeNotes();
    EXPECT_TRUE(manager.iSendMessage(&cursor));
    EXPECT_EQ((std::vector<int32_t>{4}), cursors);
    EXPECT_EQ((std::vector<std::string>{"msg HudLife 14094"}), TakeNotes());
}

// The memory sampler reads what the movies hold at the time: memory a screen gave back no longer counts.
TEST_F(UISystemTest, TheFlashMemoryUseFallsWhenAMovieGivesItsMemoryBack)
{
    KVUIManager manager(table);
    // Earlier tests may have left memory in use, so the checks compare with this value and not
    // with zero.
    const int64_t before = manager.GetFlashMemoryUse();
    constexpr size_t kBlock = 1u << 20;
    {
        MovieHeap movie(0);
        void* block = MovieHeap::Allocate(&movie, nullptr, 0, kBlock);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(manager.GetFlashMemoryUse(), before + static_cast<int64_t>(kBlock));
        // A new size of 0 frees the block and returns null. The count falls while the heap itself
        // still exists.
        EXPECT_EQ(MovieHeap::Allocate(&movie, block, kBlock, 0), nullptr);
    }
    EXPECT_EQ(manager.GetFlashMemoryUse(), before);
}
