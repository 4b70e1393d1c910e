// The login vignettes (scene id 11): the wait for the assets, the vignettes, the helper's hover and loop.
#include "SceneTestKit.h"

#include "kynUIScenes/LoginScene.h"
#include "kynUIScenes/LoginVignettesScene.h"

#include "kynUISystem/KVUIScaleformScene.h"

#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetVisible.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNObjectExistsMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10043.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIMsg14070.h"
#include "platform/engine/NiNode.h"

#include <map>
#include <set>

namespace
{
constexpr int32_t kVignettes = 11;
constexpr int32_t kLogin = 0;

// The game objects as the scene sees them: new ids from 101 (the five actors, then the helper), which of
// them have their graphics, what each plays and where it stands; every other message noted by object.
class LoginVignettesTest : public SceneTest
{
protected:
    // The answers are in place before the scene starts, since the start already asks for ids and
    // loads the objects. What it noted on the way is dropped, so each test begins with an empty
    // list.
    LoginVignettesTest()
    {
        objects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& id)
            {
                id.newID = nextID++;
                return true;
            });
        // Messages to game objects all arrive inside a wrapper under one message id, so a single
        // handler takes them and sorts them by the inner message. The cast holds because the
        // handler is registered for the wrapper's id only.
        objects.scripted[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        { return OnGameMessage(static_cast<GameMsgWrapperBase&>(message)); };
        objects.Answer<DeleteObjectMsg>(
            [this](DeleteObjectMsg& remove)
            {
                notes.push_back("delete " + std::to_string(remove.objectID));
                return true;
            });
        // The return value is the whole answer here: false means that the object is gone from the
        // world.
        objects.Answer<KYNObjectExistsMsg>([this](KYNObjectExistsMsg& exists)
                                           { return swept.count(exists.objectID) == 0; });
        resources.Answer<ResMgrLoadObjectMsg>(
            [this](ResMgrLoadObjectMsg& load)
            {
                templates[load.objectID] = load.templateID;
                return true;
            });
        resources.Answer<ResMgrGetPendingCountMsg>(
            [this](ResMgrGetPendingCountMsg& count)
            {
                countedBackground = count.selectBackgroundDownloads != 0;
                count.total = pending;
                return true;
            });
        ui.Answer<UIMsg14070>(
            [this](UIMsg14070& loading)
            {
                loading.pendingCount = scenesLoading;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 1000;
                size.height = 1000;
                size.windowed = 1;
                return true;
            });
        camera.Answer<CameraWorldToScreenMsg>(
            [this](CameraWorldToScreenMsg& project)
            {
                // The point is kept for the roll-off test. Half of a 1000 by 1000 screen puts the
                // helper at pixel 500, 500, the spot the mouse positions are measured from. With
                // projects false the call fails although x and y are filled in.
                projectedPoint = project.point;
                project.x = 0.5f;
                project.y = 0.5f;
                return projects;
            });
        EXPECT_TRUE(Record(kVignettes).SceneStart(manager.get(), nullptr));
        notes.clear();
    }
    // The vignettes scene is ended even where a test has already done so, so its end must bear a
    // second call. The hover flag is static and outlives the scene; left set, it would reach the
    // next test.
    ~LoginVignettesTest() override
    {
        if (GetLoginScene() != nullptr)
        {
            Record(kLogin).SceneEnd(manager.get(), nullptr);
        }
        Record(kVignettes).SceneEnd(manager.get(), nullptr);
        LoginVignettesScene::SetHelperHovered(false);
    }

    // Stands in for the game objects: questions are answered from the fixture's maps, orders are
    // noted as text in the order they come. A message not listed here is answered with false.
    bool OnGameMessage(GameMsgWrapperBase& wrapper)
    {
        const KYNOBJID who = wrapper.targetID;
        GameMessageBase& message = wrapper.GetGameMessage();
        const std::string target = Name(who);
        switch (message.messageID)
        {
        case AreGfxLoaded::kID:
            // Like the existence question, this one is answered by the return value alone.
            return loaded.count(who) != 0;
        case GetCurrentAnimation::kID:
            // An object without an entry gets an empty animation name, which stands for playing
            // nothing.
            static_cast<GetCurrentAnimation&>(message).primaryAnimationID = playing[who];
            return true;
        case GetPosition::kID:
            static_cast<GetPosition&>(message).pos = NiPoint3(1.0f, 2.0f, 3.0f);
            return true;
        case BlendPrimaryAnimation::kID:
            notes.push_back("play " + target + " " +
                            WStringToUTF8(static_cast<BlendPrimaryAnimation&>(message).animationID));
            return true;
        case PlayFaceDecalAnimation::kID:
            notes.push_back("face " + target + " " +
                            WStringToUTF8(static_cast<PlayFaceDecalAnimation&>(message).animationID));
            return true;
        case SetVisible::kID:
            notes.push_back(std::string(static_cast<SetVisible&>(message).visible ? "show " : "hide ") +
                            target);
            return true;
        case SetOffscreenAnimation::kID:
            notes.push_back("offscreen " + target);
            return true;
        case FlushCachedGraphics::kID:
            notes.push_back("flush " + target);
            return true;
        default:
            return false;
        }
    }
    // Actors 0 to 4 are ids 101 to 105, the helper 106.
    static std::string Name(KYNOBJID id)
    {
        // Counts from the first start's ids, so 103 becomes "actor2". Objects of a second start,
        // from 107 on, are outside this scheme; the delete notes carry the plain id instead.
        return id == kHelper ? "helper" : "actor" + std::to_string(static_cast<int64_t>(id) - 101);
    }
    // The time is the running total, not the step, and the waiting limit is measured against it.
    void Update(float time) { Record(kVignettes).SceneUpdate(manager.get(), nullptr, time, 0.016f); }
    LoginVignettesScene& Scene() { return *GetLoginVignettesScene(); }
    // Covers the six objects of the first start only.
    void LoadEverything()
    {
        for (KYNOBJID id = 101; id <= kHelper; ++id)
        {
            loaded.insert(id);
        }
    }
    // Hands over the notes and leaves the list empty, so each check sees just what happened since
    // the last one.
    std::vector<std::string> TakeNotes()
    {
        std::vector<std::string> taken;
        taken.swap(notes);
        return taken;
    }

    static constexpr KYNOBJID kHelper = 106;
    KYNOBJID nextID = 101;
    std::map<KYNOBJID, int32_t> templates;
    std::set<KYNOBJID> loaded;
    // Objects gone from the world before the scene's end.
    std::set<KYNOBJID> swept;
    std::map<KYNOBJID, std::u16string> playing;
    std::vector<std::string> notes;
    uint32_t pending = 0;
    int32_t scenesLoading = 0;
    // Starts as true so that the false expected later proves that the scene really asked, and how.
    bool countedBackground = true;
    bool projects = true;
    NiPoint3 projectedPoint;
};

TEST_F(LoginVignettesTest, MakesTheHelperAndTheHiddenActors)
{
    // Ids are given out in order of creation, so this also fixes that the five actors are made
    // before the helper.
    EXPECT_EQ(templates, (std::map<KYNOBJID, int32_t>{
                             {101, 1626}, {102, 1627}, {103, 1628}, {104, 1629}, {105, 1630}, {kHelper, 1}}));
    EXPECT_EQ(Scene().GetHelperID(), kHelper);
    EXPECT_TRUE(Scene().IsWaitingForAssets());
    Record(kVignettes).SceneEnd(manager.get(), nullptr);
    // Each actor's cached graphics are flushed before the actor is deleted, as the flush needs the
    // object to be there. The helper is deleted last and without a flush.
    EXPECT_EQ(TakeNotes(),
              (std::vector<std::string>{"flush actor0", "delete 101", "flush actor1", "delete 102",
                                        "flush actor2", "delete 103", "flush actor3", "delete 104",
                                        "flush actor4", "delete 105", "delete 106"}));
    EXPECT_EQ(GetLoginVignettesScene(), nullptr);
    // Entering the world sweeps the objects away before the scene ends: nothing is asked of the actors gone.
    EXPECT_TRUE(Record(kVignettes).SceneStart(manager.get(), nullptr));
    // The id counter ran on, so the second start made 107 to 112. For objects already gone the
    // flush is left out, but the delete is still sent for all six.
    swept = {107, 108, 109, 110, 111, 112};
    TakeNotes();
    Record(kVignettes).SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"delete 107", "delete 108", "delete 109", "delete 110",
                                                     "delete 111", "delete 112"}));
}

// Each of the first four rows lacks one thing: a pending download, a loading interface scene, the
// actors' graphics, the helper's graphics. Any one of them holds the announcement back; only the
// last row has everything.
TEST_F(LoginVignettesTest, AnnouncesTheLoginScreenOnceEverythingIsThere)
{
    const struct
    {
        uint32_t pending;
        int32_t scenesLoading;
        bool actorsLoaded;
        bool helperLoaded;
        bool announced;
    } cases[] = {
        {1, 0, true, true, false},  {0, 1, true, true, false}, {0, 0, false, true, false},
        {0, 0, true, false, false}, {0, 0, true, true, true},
    };
    for (const auto& c : cases)
    {
        // All rows share one scene, so the wait is set again for each. The time stays at 1.0,
        // which keeps the waiting limit from ending a row that should still wait.
        Scene().SetWaitingForAssets(true);
        ui.posts.clear();
        render.posts.clear();
        notes.clear();
        pending = c.pending;
        scenesLoading = c.scenesLoading;
        loaded.clear();
        // The second half of the condition keeps the loop from running at all in the row without
        // actors.
        for (KYNOBJID id = 101; id <= 105 && c.actorsLoaded; ++id)
            loaded.insert(id);
        if (c.helperLoaded)
            loaded.insert(kHelper);
        Update(1.0f);
        // The count must leave background downloads out. The login scene itself requests the first
        // zone's files that way, and counting them would keep the screen waiting for a download it
        // does not need.
        EXPECT_FALSE(countedBackground);
        EXPECT_EQ(!Scene().IsWaitingForAssets(), c.announced);
        const auto announced = ui.Posted<UIInvokeFlash>();
        const auto drawWorld = render.Posted<RenderMsg10043>();
        ASSERT_EQ(announced.size(), c.announced ? 1u : 0u);
        ASSERT_EQ(drawWorld.size(), c.announced ? 1u : 0u);
        if (c.announced)
        {
            EXPECT_STREQ(announced[0]->functionPath, "_root.onEnterLoginScreen");
            EXPECT_FLOAT_EQ(ui.posts[0].priority, 0.1f);
            // The helper's entrance starts in the same update as the announcement, and nothing
            // else is played, shown or hidden in it.
            EXPECT_EQ(notes, std::vector<std::string>{"play helper login-walk"});
            EXPECT_TRUE(drawWorld[0]->flushPipe);
            EXPECT_FLOAT_EQ(render.posts[0].priority, 1.1f);
        }
    }
}

TEST_F(LoginVignettesTest, MissingGraphicsHoldTheAnnouncementTenSecondsAtMost)
{
    loaded.insert(kHelper);
    Update(5.0f);
    Update(14.9f);
    EXPECT_TRUE(Scene().IsWaitingForAssets());
    Update(15.0f);
    EXPECT_FALSE(Scene().IsWaitingForAssets());
    EXPECT_EQ(ui.Posted<UIInvokeFlash>().size(), 1u);
    // The actors that never came stay hidden.
    notes.clear();
    // The announcement does not make the actors visible: the next update hides each one whose
    // graphics are still missing.
    Update(15.1f);
    const std::vector<std::string> frame = TakeNotes();
    for (const char* actor : {"actor0", "actor1", "actor2", "actor3", "actor4"})
    {
        EXPECT_NE(std::find(frame.begin(), frame.end(), std::string("hide ") + actor), frame.end()) << actor;
    }
    // A new wait (the login screen started again) has a deadline of its own.
    Scene().SetWaitingForAssets(true);
    // This update begins the new wait, which therefore ends at 30.0. Had the first limit of 15.0
    // been kept, the wait would be over at once.
    Update(20.0f);
    Update(29.0f);
    EXPECT_TRUE(Scene().IsWaitingForAssets());
    Update(30.0f);
    EXPECT_FALSE(Scene().IsWaitingForAssets());
}

// A vignette's number is not an actor's: vignette 0 uses actors 0 and 1, vignette 2 uses actor 2.
// Numbers 4 and 99 are ignored, although there is an actor 4.
TEST_F(LoginVignettesTest, VignettesPlayTheirActorsAndShowThemOnlyWhileTheyAnimate)
{
    Scene().PlayVignette(4);
    Scene().PlayVignette(99);
    EXPECT_TRUE(TakeNotes().empty());
    Scene().PlayVignette(0);
    // Offscreen animation is turned on for both actors before either starts to play, since they
    // are still hidden at that point.
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"offscreen actor0", "offscreen actor1",
                                                     "play actor0 cre_ui_dragon_walk",
                                                     "play actor1 mk_ui_screaming-run"}));
    Scene().PlayVignette(2);
    EXPECT_EQ(TakeNotes(),
              (std::vector<std::string>{"offscreen actor2", "play actor2 mk_ui_jetpack-flying"}));
    LoadEverything();
    // Gets the wait for the assets over with, so that the direct call below works on a scene that
    // is running.
    Update(1.0f);
    notes.clear();
    // Visibility follows what each object reports, not what was asked of it. Actor 1 was told to
    // run but reports idle and is hidden; actor 4 is shown although no vignette here started it.
    // Actor 3 has no entry, which reads as an empty name and hides it.
    playing[101] = u"cre_ui_dragon_walk";
    playing[102] = u"idle";
    playing[103] = u"";
    playing[105] = u"mk_ui_robot";
    Scene().UpdateVignettes();
    EXPECT_EQ(TakeNotes(), (std::vector<std::string>{"show actor0", "hide actor1", "hide actor2",
                                                     "hide actor3", "show actor4"}));
}

// The helper is at 500, 500 on the screen. The mouse at 400, 400 is left and above, giving
// "rolloff-left-up"; at 100, 490 it is 400 to the left but only 10 above, which counts as plain
// left. At 600, 700 the side still comes first in the name, though the height differs more. The
// side alone sets the mood: left Happy, right Sad.
TEST_F(LoginVignettesTest, RollOffsFollowTheMouseAndFailedProjectionsKeepTheHover)
{
    auto node = NiNodePtr(new NiNode());
    node->SetTranslate(1.0f, 2.0f, 3.0f);
    // Carries the translation over into the node's world position, which then equals the position
    // the fixture gives for each object.
    node->Update(0.0f);
    const struct
    {
        int32_t x;
        int32_t y;
        const char* animation;
        const char* mood;
    } cases[] = {
        {400, 400, "rolloff-left-up", "Happy"}, {400, 600, "rolloff-left-dn", "Happy"},
        {100, 490, "rolloff-left", "Happy"},    {600, 400, "rolloff-right-up", "Sad"},
        {600, 700, "rolloff-right-dn", "Sad"},  {600, 500, "rolloff-right", "Sad"},
    };
    for (const auto& c : cases)
    {
        Scene().UpdateLastPickedObject(node);
        EXPECT_TRUE(LoginVignettesScene::IsHelperHovered());
        // Moving onto the helper only sets the flag; the animation belongs to leaving it.
        EXPECT_TRUE(TakeNotes().empty());
        mouseX = c.x;
        mouseY = c.y;
        // A null result means that the mouse is over nothing any more. With the hover set, that is
        // what plays the roll-off and clears the flag.
        Scene().UpdateLastPickedObject(nullptr);
        EXPECT_FALSE(LoginVignettesScene::IsHelperHovered());
        // The object stands at y 2.0 but the projected point has 4.0, so the mouse is compared
        // with a point 2.0 further along y and not with the object's origin.
        EXPECT_EQ(projectedPoint.y, 4.0f);
        EXPECT_EQ(TakeNotes(), (std::vector<std::string>{std::string("play helper ") + c.animation,
                                                         std::string("face helper ") + c.mood}))
            << c.x << "," << c.y;
        EXPECT_EQ(WStringToUTF8(Scene().GetMood()), c.mood);
    }
    // No projection: nothing plays and the hover stays for the next result.
    Scene().UpdateLastPickedObject(node);
    projects = false;
    Scene().UpdateLastPickedObject(nullptr);
    // Keeping the flag lets the next null result try again; if it were cleared here, the roll-off
    // would be lost.
    EXPECT_TRUE(LoginVignettesScene::IsHelperHovered());
    EXPECT_TRUE(TakeNotes().empty());
    // Without the focus the picker's results are not looked at.
    projects = true;
    focused = false;
    Scene().UpdateLastPickedObject(nullptr);
    EXPECT_TRUE(LoginVignettesScene::IsHelperHovered());
}

TEST_F(LoginVignettesTest, IdleHelperLoopsWithTheMoodsEndThenBlinks)
{
    KVUIScaleformScene loginMovie;
    // Starting the login scene sends the vignettes scene back to waiting, and the movie passed in
    // becomes the object the helper's placement depends on.
    ASSERT_TRUE(Record(kLogin).SceneStart(manager.get(), &loginMovie));
    EXPECT_EQ(GetLoginSceneObject(), &loginMovie);
    EXPECT_TRUE(Scene().IsWaitingForAssets());
    LoadEverything();
    Update(1.0f);
    notes.clear();
    // Rolled off to the left: happy.
    Scene().UpdateLastPickedObject(nullptr);
    // The flag is set by hand in place of a picked node. The call before it had no hover to end;
    // the one after the mouse is placed rolls off to the left, 400 pixels away and level with the
    // helper.
    LoginVignettesScene::SetHelperHovered(true);
    mouseX = 100;
    mouseY = 500;
    Scene().UpdateLastPickedObject(nullptr);
    EXPECT_EQ(WStringToUTF8(Scene().GetMood()), "Happy");
    notes.clear();
    playing[kHelper] = u"rolloff-left";
    Update(2.0f);
    // While the object still reports the roll-off, the loop must not cut it short.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "play helper login-start"), 0);
    // An empty name means that the roll-off has run out, and the next update may start the loop.
    playing[kHelper] = u"";
    notes.clear();
    Update(3.0f);
    const std::vector<std::string> first = TakeNotes();
    EXPECT_NE(std::find(first.begin(), first.end(), "play helper login-start"), first.end());
    EXPECT_NE(std::find(first.begin(), first.end(), "face helper HappyEnd"), first.end());
    // The face for the loop is the mood's name with "End" added, so Happy gives "HappyEnd". The
    // mood then turns to Blink, and the next loop plays "BlinkEnd" in its turn.
    EXPECT_EQ(WStringToUTF8(Scene().GetMood()), "Blink");
    Update(4.0f);
    const std::vector<std::string> second = TakeNotes();
    EXPECT_NE(std::find(second.begin(), second.end(), "face helper BlinkEnd"), second.end());
    // Without the login screen the helper is neither placed nor looped, but it stays in sight and plays what
    // the selection's movie asks for.
    Record(kLogin).SceneEnd(manager.get(), nullptr);
    EXPECT_EQ(GetLoginSceneObject(), nullptr);
    Update(5.0f);
    // A second update without the login screen: the object still reports an empty animation, which
    // would start the loop each time if the screen were up.
    Update(6.0f);
    const std::vector<std::string> alone = TakeNotes();
    EXPECT_EQ(std::find(alone.begin(), alone.end(), "play helper login-start"), alone.end());
    EXPECT_EQ(std::count(alone.begin(), alone.end(), "hide helper"), 0);
    const std::u16string face = u"Happy";
    // The face is passed by pointer, so the string lives in a variable of the test. Body and face
    // are both expected among the notes after the next update.
    Scene().PlayHelperMannikAnimation(u"cs-wave", &face, 0.0f, 0.0f);
    Update(7.0f);
    const std::vector<std::string> asked = TakeNotes();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "play helper cs-wave"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "face helper Happy"), asked.end());
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "hide helper"), 0);
    ASSERT_TRUE(Record(kLogin).SceneStart(manager.get(), &loginMovie));
    Update(8.0f);
    // The login screen's return starts a new wait, and the helper has to stay visible through it
    // as well.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "hide helper"), 0);
}
} // namespace
