// The Flash scene: where its movie comes from, its layout, the mouse and buttons it passes on, the UI
// messages and scene commands it carries to its movies, and its end.
#include "FlashSceneTestKit.h"

#include "client/KYNQuitRequest.h"
#include "client/KYNTranslator.h"
#include "kynUISystem/KVUIHooks.h"
#include "kynUISystem/UISceneTables.h"
#include "kynaudio/CKVAudioPlayEmitterMessage.h"
#include "kynaudio/CKVAudioSetUpEmitterMessage.h"
#include "kynaudio/CKVAudioStopEmitterMessage.h"
#include "kyninput/InputMsg6007.h"
#include "kyninput/InputMsg6027.h"
#include "kyninput/OverrideCursorMsg.h"
#include "kyninput/SetCursorMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynui/SetMouseOverGameMsg.h"
#include "kynui/UIInvokeFlash.h"
#include "kynui/UIMsg14025.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UISceneCommand.h"
#include "kynui/UISendMessage.h"
#include "kynui/UISetLoginError.h"
#include "kynui/UISetLoginFeedback.h"
#include "kynui/UISwitchCursor.h"
#include "kynui/UIUnloadSubMovie.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiRenderer.h"
#include "platform/window/KeyboardLayout.h"

#include <tuple>

namespace
{
UISceneCommand Command(const char* verb, const char* arguments, GFxMovieView* target = nullptr)
{
    UISceneCommand command;
    command.SetCommand(verb);
    command.SetArguments(arguments);
    command.targetMovie = target;
    return command;
}
} // namespace

TEST_F(FlashSceneTest, EachSceneIdLoadsItsMovieFromItsFolder)
{
    struct Case
    {
        const char* name;
        int32_t id;
        const char* folder;
        const char* request;
        bool frontEnd;
    };
    const Case cases[] = {
        {"LoginScreen", 0, "frontend/", "ui/frontend/LoginScreen aa", true},
        {"QMShaderEditor", 10, "qm/", "ui/qm/QMShaderEditor", false},
        {"BuildingEditor", 5, "", "ui/BuildingEditor", false},
        {"SomethingUnknown", 31, "", "ui/SomethingUnknown", false},
        {"PropertyEditHudActionBar", 28, "ingame/", "ui/ingame/PropertyEditHudActionBar", false},
    };
    for (const Case& c : cases)
    {
        requested.clear();
        KVUIScaleformScene& scene = Start(c.name, c.id, c.folder);
        ASSERT_FALSE(requested.empty()) << c.name;
        EXPECT_EQ(requested[0], c.request) << c.name;
        EXPECT_EQ(scene.IsFrontEnd(), c.frontEnd) << c.name;
        ASSERT_NE(scene.GetMainMovie(), nullptr) << c.name;
        EXPECT_EQ(scene.GetMainMovie()->GetName(), std::string("ui/") + c.folder + c.name + ".gfx");
        EXPECT_EQ(scene.GetMainMovie()->GetMovie()->GetUserData(), static_cast<KVUISceneBase*>(&scene));
    }
    // Without a movie of that name the scene does not start; without a player nothing loads at all.
    KVUIScaleformScene missing;
    EXPECT_FALSE(missing.SceneStart(manager.get(), "NoSuchMovie", 0));
    KVUIManager playerless(table);
    KVUIScaleformScene inert;
    EXPECT_FALSE(inert.SceneStart(&playerless, "LoginScreen", 0));
}

TEST_F(FlashSceneTest, TheLayoutFrameSizesAndPlacesTheMovie)
{
    ASSERT_TRUE(UILayoutSettings::Instance().ParseText(R"(<layout>
      <frame name="LayDefault"><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
        <anchor><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
      <frame name="LayScreen"><size x="screen" y="screen"/><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
        <anchor><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
      <frame name="LayCorner"><size x="200" y="100"/><anchors><anchor relativeTo="self"><xAnchor>Right</xAnchor><yAnchor>Bottom</yAnchor></anchor>
        <anchor><xAnchor>Right</xAnchor><yAnchor>Bottom</yAnchor><offset x="-10" y="-20"/></anchor></anchors></frame>
      <frame name="LayPercent"><size x="100" y="50"/><anchors><anchor relativeTo="self"><xAnchor>Center</xAnchor><yAnchor>Top</yAnchor></anchor>
        <anchor><xAnchor percent="25">Left</xAnchor><yAnchor>Top</yAnchor><offset x="4" y="6"/></anchor></anchors></frame>
      <frame name="LayBeside"><size x="50" y="40"/><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
        <anchor relativeTo="LayCorner"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
      <frame name="LayAbsent"><size x="50" y="40"/><anchors><anchor relativeTo="self"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor>
        <anchor relativeTo="NotLoaded"><xAnchor>Left</xAnchor><yAnchor>Top</yAnchor></anchor></anchors></frame>
    </layout>)"));
    struct Case
    {
        const char* name;
        int32_t rect[4]; // left, top, right, bottom
    };
    // A 1280 x 720 screen and 1024 x 768 movies.
    const Case cases[] = {
        // The smaller of screen and movie along each axis; as tall as the screen or taller, the movie stands
        // at the top.
        {"LayDefault", {0, 0, 1024, 720}},
        {"LayScreen", {0, 0, 1280, 720}},
        // The reference's right edge less the offset, less the movie's own right edge as the self point.
        {"LayCorner", {1279 - 1023 - 10, 0, 1279 - 1023 - 10 + 200, 100}},
        // A quarter of the screen's width from the left, less the movie's centre as the self point.
        {"LayPercent", {320 - 512 + 4, 0, 320 - 512 + 4 + 100, 50}},
    };
    for (const Case& c : cases)
    {
        KVUIScaleformScene& scene = Start(c.name, 31, "");
        int32_t rect[4];
        scene.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
        EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), std::vector<int32_t>(c.rect, c.rect + 4)) << c.name;
    }
    // A loaded scene as the reference: its left and top edges.
    files.insert("ui/LayCorner.gfx");
    GetKVUIHooks().createScaleformScene = [] { return std::make_unique<KVUIScaleformScene>(); };
    manager->LoadScene("LayCorner");
    ASSERT_NE(manager->FindScene("LayCorner"), nullptr);
    KVUIScaleformScene& beside = Start("LayBeside", 31, "");
    int32_t rect[4];
    beside.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{246, 0, 296, 40}));
}

TEST_F(FlashSceneTest, AMovieWithoutAUsableFrameKeepsTheViewportItWasLoadedWith)
{
    KVUIScaleformScene& plain = Start("NoFrameAtAll", 31, "");
    int32_t x, y, width, height;
    plain.GetMainMovie()->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{0, 0, 1024, 768}));
    int32_t rect[4];
    plain.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    KVUIScaleformScene& absent = Start("LayAbsent", 31, "");
    absent.GetViewportRect(rect[0], rect[1], rect[2], rect[3]);
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST_F(FlashSceneTest, SubMoviesArePlacedByFractionsOfTheScreen)
{
    KVUIScaleformScene& scene = Start("SubMovies", 31, "");
    FxPlayStream* half = SubMovie(scene, "ui/half.gfx", 0.5f, 0.25f);
    ASSERT_NE(half, nullptr);
    int32_t x, y, width, height;
    half->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{640, 180, 1024, 768}));
    // The same name again changes nothing.
    EXPECT_EQ(SubMovie(scene, "ui/half.gfx", 0.0f, 0.0f), half);
    half->GetViewport(x, y, width, height);
    EXPECT_EQ(x, 640);
    std::vector<std::string> names;
    EXPECT_EQ(scene.GetPlayStreamNames(names), 1 + 1);
    SubMovie(scene, "ui/another.gfx");
    names.clear();
    EXPECT_EQ(scene.GetPlayStreamNames(names), 3);
    EXPECT_EQ(names, (std::vector<std::string>{"ui/SubMovies.gfx", "ui/another.gfx", "ui/half.gfx"}));
}

// Each conversion of a window point into the movie's own asks the render interface for the screen.
TEST_F(FlashSceneTest, ConvertingThePointerAsksForTheScreen)
{
    KVUIScaleformScene& scene = Start("Mouse", 31, "");
    cursorX = 30;
    cursorY = 40;
    moveX = 1;
    const size_t before = render.Count(RenderGetScreenSizeMsg::kID);
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(render.Count(RenderGetScreenSizeMsg::kID) - before, 1u);
}

TEST_F(FlashSceneTest, TheMouseRollsOutOfTheMovieItLeftAndTheWheelScrolls)
{
    // A screen taller than the movie: the movie is shown at its own size, one movie pixel a screen pixel.
    screenHeight = 800;
    KVUIScaleformScene& scene = Start("Mouse", 31, "");
    FxPlayStream* child = SubMovie(scene, "ui/child.gfx", 0.0f, 0.0f);
    FxPlayStream* main = scene.GetMainMovie();
    // Over the child, which is tested first.
    cursorX = 30;
    cursorY = 40;
    moveX = 1;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(scene.GetHoverMovie(), child);
    EXPECT_EQ(Calls(child), std::vector<std::string>{"move 30 40"});
    // The wheel scrolls by its delta in notches of 120, fractions of a fine-grained wheel kept; 0 sends
    // nothing.
    moveX = 0;
    const std::pair<int32_t, std::vector<std::string>> wheels[] = {
        {240, {"wheel 2 30 40"}}, {60, {"wheel 0.5 30 40"}}, {-180, {"wheel -1.5 30 40"}}, {0, {}}};
    for (const auto& [delta, heard] : wheels)
    {
        wheel = delta;
        scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
        EXPECT_EQ(Calls(child), heard) << delta;
    }
    // The child closed, the main movie is under the mouse and the child heard it roll out.
    UIUnloadSubMovie close;
    close.SetMovieName("ui/child.gfx");
    FxPlayStreamPtr keep = child;
    scene.iSendMessage(manager.get(), &close);
    EXPECT_EQ(scene.GetHoverMovie(), nullptr);
    moveX = 1;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(scene.GetHoverMovie(), main);
    EXPECT_EQ(Calls(main), std::vector<std::string>{"move 30 40"});

    SubMovie(scene, "ui/other.gfx");
    FxPlayStream* other = scene.GetMovies().at("ui/other.gfx").movie;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    EXPECT_EQ(Calls(main), (std::vector<std::string>{"move 9999 9999"}));
    EXPECT_EQ(scene.GetHoverMovie(), other);
}

TEST_F(FlashSceneTest, ButtonsReachTheMoviesOnlyAsLeftAndRightClicks)
{
    // A screen taller than the movie: the movie is shown at its own size, one movie pixel a screen pixel.
    screenHeight = 800;
    KVUIScaleformScene& scene = Start("Buttons", 31, "");
    cursorX = 10;
    cursorY = 20;
    moveX = 1;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    FxPlayStream* main = scene.GetMainMovie();
    Calls(main);
    struct Case
    {
        int32_t kind;
        uint8_t code;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {4, 223, {"down 10 20 0"}}, {5, 224, {"up 10 20 1"}}, {4, 225, {}}, {6, 223, {}}, {0, 223, {}},
    };
    for (const Case& c : cases)
    {
        KVUIInputRecord record;
        record.kind = c.kind;
        record.code = c.code;
        // Any record counts as taken by the movie under the mouse.
        EXPECT_EQ(scene.InputHandler(manager.get(), record), 1) << c.kind << " " << int(c.code);
        EXPECT_EQ(Calls(main), c.heard) << c.kind << " " << int(c.code);
    }
    // With the mouse outside the window nothing is taken.
    SetMouseOverGameMsg away;
    away.mouseOver = false;
    scene.iSendMessage(manager.get(), &away);
    KVUIInputRecord press;
    press.kind = 4;
    press.code = 223;
    EXPECT_EQ(scene.InputHandler(manager.get(), press), 0);
    EXPECT_TRUE(Calls(main).empty());
}

TEST_F(FlashSceneTest, ADialogShownUnderAStillPointerTakesTheClick)
{
    // A box and its button that show only when the program asks, where the pointer already rests.
    sources["ui/Buttons.gfx"] = R"(
movie = {width = 1024, height = 768, frameRate = 30}
calls = {}
local button = ui.rect{name = "button", x = 0, y = 0, width = 200, height = 100, hit = true, visible = false}
function show() button.visible = true end
function onMouseMove(x, y) calls[#calls + 1] = "move " .. x .. " " .. y end
function onMouseDown(x, y, b) calls[#calls + 1] = "down " .. x .. " " .. y .. " " .. b end
)";
    screenHeight = 800;
    KVUIScaleformScene& scene = Start("Buttons", 31, "");
    FxPlayStream* main = scene.GetMainMovie();
    cursorX = 10;
    cursorY = 20;
    moveX = 1;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    ASSERT_EQ(scene.GetHoverMovie(), nullptr);
    moveX = 0;
    ASSERT_TRUE(main->GetMovie()->Invoke("_root.show", nullptr, nullptr, 0));
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    Calls(main);
    KVUIInputRecord press;
    press.kind = 4;
    press.code = 223;
    EXPECT_EQ(scene.MouseInputHandler(manager.get(), press), 1);
    EXPECT_EQ(scene.GetHoverMovie(), main);
    EXPECT_EQ(Calls(main), (std::vector<std::string>{"move 10 20", "down 10 20 0"}));
}

TEST_F(FlashSceneTest, LoginMessagesCallTheMoviesLoginFunctions)
{
    GetKYNTranslator().LoadLocaleFile(u"fixtures/flash_locale.xml", u"en_US");
    KVUIScaleformScene& scene = Start("LoginScreen", 0);
    UISetLoginError error;
    error.code = 4;
    scene.iSendMessage(manager.get(), &error);
    UISetLoginFeedback feedback;
    for (int32_t code : {1, -1, 8, 7})
    {
        feedback.code = code;
        scene.iSendMessage(manager.get(), &feedback);
    }
    // Only the eight feedback texts exist: other numbers show nothing.
    EXPECT_EQ(Calls(scene.GetMainMovie()),
              (std::vector<std::string>{"setLoginError 5", "setLoginFeedback Connecting...",
                                        "setLoginFeedback FE_LOGIN_FEEDBACK_BAD_LOGIN"}));
}

TEST_F(FlashSceneTest, FlashCallsAndUIMessagesReachTheSceneMovies)
{
    KVUIScaleformScene& scene = Start("Calls", 31, "");
    FxPlayStream* b = SubMovie(scene, "ui/b.gfx");
    FxPlayStream* a = SubMovie(scene, "ui/a.gfx");
    FxPlayStream* main = scene.GetMainMovie();
    UIInvokeFlash invoke;
    invoke.SetFunctionPath("_root.show");
    invoke.SetArgument(u"hello");
    scene.iSendMessage(manager.get(), &invoke);
    for (FxPlayStream* stream : {a, b, main})
        EXPECT_EQ(Calls(stream), std::vector<std::string>{"show hello"});
    // Aimed at one movie, or at a movie of another scene (ignored).
    invoke.movieToCall = a->GetMovie();
    scene.iSendMessage(manager.get(), &invoke);
    EXPECT_EQ(Calls(a), std::vector<std::string>{"show hello"});
    EXPECT_TRUE(Calls(main).empty());
    KVUIScaleformScene& other = Start("Elsewhere", 31, "");
    invoke.targetMovie = other.GetMainMovie()->GetMovie();
    scene.iSendMessage(manager.get(), &invoke);
    EXPECT_TRUE(Calls(a).empty());

    // A UI message reaches the sub-movies only, always with its options and its site.
    UISendMessage send;
    send.name.SetString("PlayerAddedToWorld");
    send.args.SetNumber(3);
    scene.iSendMessage(manager.get(), &send);
    EXPECT_EQ(Calls(a), std::vector<std::string>{"sendMessage PlayerAddedToWorld options debug"});
    EXPECT_EQ(Calls(b), std::vector<std::string>{"sendMessage PlayerAddedToWorld options debug"});
    EXPECT_TRUE(Calls(main).empty());
    EXPECT_EQ(input.Count(InputMsg6027::kID), 0u);
    UISendMessage releasing;
    releasing.name.SetString("Close");
    releasing.args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetNumber(2);
    scene.iSendMessage(manager.get(), &releasing);
    EXPECT_EQ(input.Count(InputMsg6027::kID), 1u);
}

TEST_F(FlashSceneTest, SceneCommandsActOnTheirFirstFourLetters)
{
    KVUIScaleformScene& scene = Start("Commands", 31, "");
    GFxMovieView* view = scene.GetMainMovie()->GetMovie();
    struct Case
    {
        const char* verb;
        const char* arguments;
        std::vector<uint32_t> posted;   // to the UI interface
        std::vector<uint32_t> rendered; // sent to the render interface
    };
    const Case cases[] = {
        {"plfxz", "sparkle:true:hand", {}, {RenderPlayParticleEffectMsg::kID}},
        {"plfx", "", {}, {}},
        {"plf", "sparkle", {}, {}},
        {"lswf", "ui/panel", {UILoadSubMovie::kID}, {}},
        {"lswf", "", {}, {}},
        {"cswf", "ui/panel", {UIUnloadSubMovie::kID}, {}},
        {"cswf", "", {}, {}},
        {"invk", "_root.show:text:more", {UIInvokeFlash::kID}, {}},
        {"gibberish", "x", {}, {}},
        {"psnd", "not a guid", {}, {}},
    };
    for (const Case& c : cases)
    {
        ui.posts.clear();
        render.received.clear();
        scene.CommandHandler(manager.get(), Command(c.verb, c.arguments, view));
        std::vector<uint32_t> posted;
        for (const auto& post : ui.posts)
            posted.push_back(post.message->msgID);
        EXPECT_EQ(posted, c.posted) << c.verb << " " << c.arguments;
        std::vector<uint32_t> rendered;
        for (uint32_t id : render.received)
            if (id != RenderGetScreenSizeMsg::kID)
                rendered.push_back(id);
        EXPECT_EQ(rendered, c.rendered) << c.verb << " " << c.arguments;
    }
    // "lswf" with only a name: native size at (0, 0); hostile numbers read as missing.
    ui.posts.clear();
    scene.CommandHandler(manager.get(), Command("lswf", "ui/panel:nan:x:1e99:-:0.5", view));
    ASSERT_EQ(ui.Posted<UILoadSubMovie>().size(), 1u);
    const UILoadSubMovie& load = *ui.Posted<UILoadSubMovie>()[0];
    EXPECT_STREQ(load.movieName, "ui/panel");
    EXPECT_EQ(load.x, 0.0f);
    EXPECT_EQ(load.y, 0.0f);
    EXPECT_EQ(load.width, -1.0f);
    EXPECT_EQ(load.height, 0.0f);
    EXPECT_EQ(load.anchorX, 0.5f);
    EXPECT_EQ(load.anchorY, 0.0f);
    EXPECT_EQ(load.targetMovie, view);

    // Cursors: the hand ones override the game's, the normal one gives it back.
    int32_t set = -9;
    input.Answer<SetCursorMsg>(
        [&set](SetCursorMsg& asked)
        {
            set = asked.cursor;
            return true;
        });
    for (const auto& [verb, cursor, overridden] : {std::tuple{"cpnt", 2, true}, std::tuple{"copn", 4, true},
                                                   std::tuple{"ccls", 5, true}, std::tuple{"creg", 0, false}})
    {
        scene.CommandHandler(manager.get(), Command(verb, "", view));
        EXPECT_EQ(set, cursor) << verb;
        EXPECT_EQ(KVUIScaleformScene::IsCursorOverridden(), overridden) << verb;
    }

    // The game's cursor held by a scene and let go again, as the front end's scenes ask for it.
    std::vector<bool> held;
    input.Answer<OverrideCursorMsg>(
        [&held](OverrideCursorMsg& asked)
        {
            held.push_back(asked.override);
            return true;
        });
    for (int32_t cursor : {1, 0, 5})
        scene.OverrideGameCursor(cursor);
    EXPECT_EQ(held, (std::vector<bool>{true, false, true}));

    // "keys": the commanding movie takes the keyboard focus, "off" keeps key events from it.
    scene.CommandHandler(manager.get(), Command("keys", "off", view));
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusMovie(), scene.GetMainMovie());
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusSceneId(), 31);
    EXPECT_FALSE(scene.IsKeyboardToMovie());
    scene.CommandHandler(manager.get(), Command("keys", "on", view));
    EXPECT_TRUE(scene.IsKeyboardToMovie());

    // "bclr" colours the background, each part cut to nine characters.
    scene.CommandHandler(manager.get(), Command("bclr", "255:128:0000000000051", view));
    const NiColorA background = NiRenderer::GetRenderer()->GetBackgroundColor();
    EXPECT_FLOAT_EQ(background.r, 1.0f);
    EXPECT_FLOAT_EQ(background.g, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(background.b, 0.0f);
    scene.CommandHandler(manager.get(), Command("bclr", "::", view));
    EXPECT_FLOAT_EQ(NiRenderer::GetRenderer()->GetBackgroundColor().r, 0.0f);

    // "qsce" queues a scene, "quit" asks the loop to end.
    scene.CommandHandler(manager.get(), Command("qsce", "HudLife", view));
    EXPECT_EQ(manager->GetLoadQueue().back(), "HudLife");
    int code = -1;
    EXPECT_FALSE(TakeClientQuit(code));
    scene.CommandHandler(manager.get(), Command("quit", "", view));
    EXPECT_TRUE(TakeClientQuit(code));
    EXPECT_EQ(code, 0);

    // The particle effect plays at the origin, queued.
    RenderPlayParticleEffectMsg played;
    render.Answer<RenderPlayParticleEffectMsg>(
        [&played](RenderPlayParticleEffectMsg& asked)
        {
            played.SetEffectName(asked.effectName);
            played.group = asked.group;
            played.autoRemove = asked.autoRemove;
            return true;
        });
    scene.CommandHandler(manager.get(), Command("plfx", "sparkle", view));
    EXPECT_STREQ(played.effectName, "sparkle");
    EXPECT_EQ(played.group, 3);
    EXPECT_TRUE(played.autoRemove);
}

TEST_F(FlashSceneTest, TheUIAudioEmitterIsMadeOnTheFirstPlayAndKept)
{
    KVUIScaleformScene& scene = Start("Sounds", 31, "");
    bool setUpAnswers = false;
    sound.Answer<CKVAudioSetUpEmitterMessage>(
        [&setUpAnswers](CKVAudioSetUpEmitterMessage& asked)
        {
            asked.answer = setUpAnswers;
            asked.emitterID = 77;
            return true;
        });
    uint32_t playedOn = 0;
    sound.Answer<CKVAudioPlayEmitterMessage>(
        [&playedOn](CKVAudioPlayEmitterMessage& asked)
        {
            playedOn = asked.emitterID;
            asked.answer = true;
            return true;
        });
    const char* event = "{01234567-89ab-cdef-0123-456789abcdef}";
    // Refused: nothing plays and a later request tries again.
    scene.CommandHandler(manager.get(), Command("psnd", event));
    EXPECT_EQ(sound.Count(CKVAudioPlayEmitterMessage::kID), 0u);
    // Stopping without an emitter sends nothing.
    scene.CommandHandler(manager.get(), Command("ssnd", event));
    EXPECT_EQ(sound.Count(CKVAudioStopEmitterMessage::kID), 0u);
    setUpAnswers = true;
    scene.CommandHandler(manager.get(), Command("psnd", event));
    scene.CommandHandler(manager.get(), Command("psnd", event));
    EXPECT_EQ(sound.Count(CKVAudioSetUpEmitterMessage::kID), 2u);
    EXPECT_EQ(playedOn, 77u);
    EXPECT_EQ(KVUIScaleformScene::GetUIAudioEmitterId(), 77u);
    KVUIScaleformScene::ShutDownKVAudioEmitter(table);
    EXPECT_EQ(KVUIScaleformScene::GetUIAudioEmitterId(), 0u);
}

TEST_F(FlashSceneTest, TheExitButtonIsQueuedOnlyFullScreen)
{
    KVUIScaleformScene& scene = Start("LoginScreen", 0);
    scene.InitializeFrontendExitButton(manager.get());
    EXPECT_TRUE(ui.Posted<UIQueueSceneLoadMsg>().empty());
    windowed = 0;
    scene.InitializeFrontendExitButton(manager.get());
    ASSERT_EQ(ui.Posted<UIQueueSceneLoadMsg>().size(), 1u);
    EXPECT_EQ(ui.Posted<UIQueueSceneLoadMsg>()[0]->sceneName, "exit");
}

TEST_F(FlashSceneTest, AReleasedMovieKeepsNoKeyboardFocus)
{
    KVUIScaleformScene& scene = Start("Focus", 31, "");
    FxPlayStream* panel = SubMovie(scene, "ui/panel.gfx");
    scene.CommandHandler(manager.get(), Command("keys", "on", panel->GetMovie()));
    ASSERT_EQ(KVUIScaleformScene::GetKeyboardFocusMovie(), panel);
    UIUnloadSubMovie close;
    close.movieToClose = panel->GetMovie();
    scene.iSendMessage(manager.get(), &close);
    EXPECT_TRUE(scene.GetMovies().empty());
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusMovie(), nullptr);
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusSceneId(), KVUIScaleformScene::kNoFocusScene);
    // The main movie's focus goes with the scene's end, and the player no longer plays it.
    scene.CommandHandler(manager.get(), Command("keys", "on", scene.GetMainMovie()->GetMovie()));
    const size_t streams = manager->GetFrontEndPlayer()->GetStreams().size();
    scene.SceneEnd(manager.get(), "Focus");
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusMovie(), nullptr);
    EXPECT_EQ(scene.GetMainMovie(), nullptr);
    EXPECT_EQ(manager->GetFrontEndPlayer()->GetStreams().size(), streams - 1);
}

TEST_F(FlashSceneTest, APreloadedSceneHandsItsMoviesOver)
{
    KVUIScaleformScene& preloaded = Start("Preloaded", 31, "");
    FxPlayStream* main = preloaded.GetMainMovie();
    FxPlayStream* panel = SubMovie(preloaded, "ui/panel.gfx");
    preloaded.CommandHandler(manager.get(), Command("keys", "on", panel->GetMovie()));
    KVUIScaleformScene scene;
    EXPECT_TRUE(scene.SceneStartFromPreloaded(&preloaded, manager.get(), "Preloaded", 31));
    EXPECT_EQ(scene.GetMainMovie(), main);
    EXPECT_EQ(scene.GetMovies().at("ui/panel.gfx").movie, panel);
    EXPECT_EQ(panel->GetMovie()->GetUserData(), static_cast<KVUISceneBase*>(&scene));
    EXPECT_EQ(KVUIScaleformScene::GetKeyboardFocusMovie(), nullptr);
    EXPECT_EQ(preloaded.GetMainMovie(), nullptr);
    EXPECT_TRUE(preloaded.GetMovies().empty());
}

TEST_F(FlashSceneTest, KeysReachTheFocusMovieAsFlashKeyCodes)
{
    KVUIScaleformScene& scene = Start("Keys", 31, "");
    FxPlayStream* main = scene.GetMainMovie();
    struct Case
    {
        bool numLock;
        bool shift;
        int32_t kind;
        uint8_t code;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {false, false, 0, 0x1E, {"key down 65 97 97 0"}},
        {false, true, 1, 0x1E, {"key up 65 65 65 1"}},
        // The keypad's decimal key with Num Lock on is the period key.
        {true, false, 0, 83, {"key down 190 46 46 16"}},
        {false, false, 0, 83, {"key down 46 0 0 0"}},
        // F16 and the Windows key are no Flash keys; a held key is no key event.
        {false, false, 0, 0x67, {}},
        {false, false, 0, 0x5B, {}},
        {false, false, 2, 0x1E, {}},
    };
    KVUIInputRecord record;
    // Without the keyboard focus, or with "keys off", nothing is heard.
    record.code = 0x1E;
    scene.KeyboardInputHandler(manager.get(), record);
    scene.CommandHandler(manager.get(), Command("keys", "off", main->GetMovie()));
    scene.KeyboardInputHandler(manager.get(), record);
    EXPECT_TRUE(Calls(main).empty());
    scene.CommandHandler(manager.get(), Command("keys", "on", main->GetMovie()));
    for (const Case& c : cases)
    {
        KeyboardState state;
        state.numLock = c.numLock;
        state.shift = c.shift;
        KeyboardLayout::SetTestState(&state);
        record.kind = c.kind;
        record.code = c.code;
        scene.KeyboardInputHandler(manager.get(), record);
        EXPECT_EQ(Calls(main), c.heard) << int(c.code);
    }
    KeyboardLayout::SetTestState(nullptr);
}

// A typed character reaches the keyboard-focus movie as the whole text the window typed, in UTF-8. While the
// movie of this scene holds the keyboard its keys and typed characters are the scene's (the walk stops there,
// so no HUD shortcut or binding of the game hears them); actions, and everything once "keys off" came, are
// not.
TEST_F(FlashSceneTest, TypedTextsReachTheFocusMovieWholeAndItsKeysAreTheScenes)
{
    const std::u16string typed = u"zo\u00EB \u03A9\u03BC \u6F22\u5B57";
    input.Answer<InputMsg6007>(
        [&](InputMsg6007& read)
        {
            read.scanCode = 0;
            read.text = typed;
            return true;
        });
    KVUIScaleformScene& scene = Start("Keys", 31, "");
    FxPlayStream* main = scene.GetMainMovie();
    const auto handle = [&](int32_t kind, uint8_t code)
    {
        KVUIInputRecord record;
        record.kind = kind;
        record.code = code;
        return scene.KeyboardInputHandler(manager.get(), record);
    };
    EXPECT_EQ(handle(12, 0), 0);
    EXPECT_TRUE(Calls(main).empty());
    scene.CommandHandler(manager.get(), Command("keys", "on", main->GetMovie()));
    EXPECT_EQ(handle(12, 0), 1);
    EXPECT_EQ(Calls(main),
              (std::vector<std::string>{"text zo\xC3\xAB \xCE\xA9\xCE\xBC \xE6\xBC\xA2\xE5\xAD\x97"}));
    // The key "b" (48) of the field, pressed and released: the scene's, whatever its callback says.
    EXPECT_EQ(handle(0, 48), 1);
    EXPECT_EQ(handle(1, 48), 1);
    EXPECT_EQ(handle(8, 14), 0);
    scene.CommandHandler(manager.get(), Command("keys", "off", main->GetMovie()));
    EXPECT_EQ(handle(0, 48), 0);
    EXPECT_EQ(handle(12, 0), 0);
}

// The manager's cursor switch goes through the Flash scenes' cursor operation to the input interface.
TEST_F(FlashSceneTest, TheManagersCursorSwitchReachesTheInputInterface)
{
    struct Restore
    {
        KVUIHooks saved = GetKVUIHooks();
        ~Restore() { GetKVUIHooks() = saved; }
    } restore;
    GetKVUIHooks() = KVUIHooks();
    KVUIScaleformScene::InstallHooks(table);
    files.insert("ui/Cursor.gfx");
    manager->LoadScene("Cursor");
    ASSERT_NE(manager->FindScene("Cursor"), nullptr);
    std::vector<int32_t> set;
    input.Answer<SetCursorMsg>(
        [&set](SetCursorMsg& asked)
        {
            set.push_back(asked.cursor);
            return true;
        });
    UISwitchCursor change;
    change.cursor = 3;
    manager->iSendMessage(&change);
    EXPECT_EQ(set, std::vector<int32_t>{3});
}

namespace
{
int gCallbackInputs = 0;
int32_t CountingInputHandler(KVUIManager*, KVUISceneBase*, const KVUIInputRecord&, int32_t, int32_t)
{
    ++gCallbackInputs;
    return 7;
}
} // namespace

// Without sub-movies a button reaches the screen only over the hover movie's shapes: where the hover movie no
// longer has one, neither the movie nor the screen's callback hears it.
TEST_F(FlashSceneTest, AButtonOffTheHoverMoviesShapesReachesNeitherItNorTheCallback)
{
    sources["ui/qm/Buttons.gfx"] = R"(
movie = {width = 1024, height = 768, frameRate = 30}
calls = {}
local button = ui.rect{name = "button", x = 0, y = 0, width = 200, height = 100, hit = true}
function hide() button.visible = false end
function onMouseUp(x, y, b) calls[#calls + 1] = "up " .. x .. " " .. y .. " " .. b end
)";
    UISceneCallbacks counting;
    counting.InputHandler = CountingInputHandler;
    RegisterUISceneCallbacks(7, counting);
    struct Restore
    {
        ~Restore() { RegisterUISceneCallbacks(7, UISceneCallbacks()); }
    } restore;
    gCallbackInputs = 0;
    screenHeight = 800;
    KVUIScaleformScene& scene = Start("Buttons", 7, "qm/");
    FxPlayStream* main = scene.GetMainMovie();
    cursorX = 10;
    cursorY = 20;
    moveX = 1;
    scene.SceneUpdate(manager.get(), 0.0f, 0.0f);
    ASSERT_EQ(scene.GetHoverMovie(), main);
    Calls(main);
    KVUIInputRecord release;
    release.kind = 5;
    release.code = 223;
    EXPECT_EQ(scene.MouseInputHandler(manager.get(), release), 1);
    EXPECT_EQ(gCallbackInputs, 1);
    EXPECT_EQ(Calls(main), std::vector<std::string>{"up 10 20 0"});
    ASSERT_TRUE(main->GetMovie()->Invoke("_root.hide", nullptr, nullptr, 0));
    EXPECT_EQ(scene.MouseInputHandler(manager.get(), release), 0);
    EXPECT_EQ(gCallbackInputs, 1);
    EXPECT_TRUE(Calls(main).empty());
}

// A sub-movie placed while the renderer gives no screen size is laid out on 100 x 100; a new start lets the
// game's cursor follow the mouse again.
TEST_F(FlashSceneTest, AnUnansweredScreenSizePlacesSubMoviesOnAHundredSquareAndAStartFreesTheCursor)
{
    KVUIScaleformScene& scene = Start("Sizes", 31, "");
    render.Answer<RenderGetScreenSizeMsg>([](RenderGetScreenSizeMsg&) { return false; });
    files.insert("ui/half.gfx");
    UILoadSubMovie load;
    load.SetMovieName("ui/half.gfx");
    load.x = 0.5f;
    load.y = 0.25f;
    load.width = 0.5f;
    load.height = 0.2f;
    load.anchorX = 0.5f;
    scene.iSendMessage(manager.get(), &load);
    ASSERT_EQ(scene.GetMovies().count("ui/half.gfx"), 1u);
    int32_t x, y, width, height;
    scene.GetMovies().at("ui/half.gfx").movie->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{x, y, width, height}), (std::vector<int32_t>{25, 25, 50, 20}));

    scene.CommandHandler(manager.get(), Command("cpnt", "", scene.GetMainMovie()->GetMovie()));
    ASSERT_TRUE(KVUIScaleformScene::IsCursorOverridden());
    Start("Again", 31, "");
    EXPECT_FALSE(KVUIScaleformScene::IsCursorOverridden());
}

// A program call of the screen's movie can read what the function gives back; without a main movie it fails.
TEST_F(FlashSceneTest, AFunctionOfTheMainMovieAnswersItsCaller)
{
    sources["ui/Answer.gfx"] = R"(
movie = {width = 1024, height = 768, frameRate = 30}
function twice(n) return n * 2 end
)";
    KVUIScaleformScene& scene = Start("Answer", 31, "");
    GFxValue argument;
    argument.SetNumber(21.0);
    GFxValue result;
    ASSERT_TRUE(scene.InvokeFlashArgs("twice", &argument, 1, &result));
    ASSERT_EQ(result.GetType(), GFxValue::VT_Number);
    EXPECT_EQ(result.GetNumber(), 42.0);
    EXPECT_TRUE(scene.InvokeFlashArgs("twice", &argument, 1));
    KVUIScaleformScene idle;
    EXPECT_FALSE(idle.InvokeFlashArgs("twice", &argument, 1, &result));
}

// A Flash call typed as a slash command reaches the function of the named scene's movie with the typed words
// and comes back with its answer as wide text; another scene's name or an unknown function leaves the result
// empty.
TEST_F(FlashSceneTest, ATypedFlashCallAnswersFromTheNamedScene)
{
    sources["ui/Hud.gfx"] = R"(
movie = {width = 1024, height = 768, frameRate = 30}
function join(a, b) return a .. "+" .. b end
function twice(n) return tonumber(n) * 2 end
)";
    KVUIScaleformScene& scene = Start("Hud", 31, "");
    struct Case
    {
        std::u16string target;
        std::u16string function;
        std::vector<std::u16string> arguments;
        GFxValue::ValueType type;
        std::u16string text;
    };
    for (const Case& c : std::vector<Case>{
             {u"Hud", u"join", {u"left", u"right"}, GFxValue::VT_StringW, u"left+right"},
             {u"hud", u"join", {u"\u00e9t\u00e9", u"x"}, GFxValue::VT_StringW, u"\u00e9t\u00e9+x"},
             {u"Hud", u"twice", {u"21"}, GFxValue::VT_Number, u""},
             {u"Chat", u"join", {u"left", u"right"}, GFxValue::VT_Undefined, u""},
             {u"Hud", u"missing", {}, GFxValue::VT_Undefined, u""},
         })
    {
        GFxValue result;
        UIMsg14025 call;
        call.target = c.target;
        call.functionName = c.function;
        call.arguments = c.arguments;
        call.result = &result;
        scene.iSendMessage(manager.get(), &call);
        const std::string what = WStringToUTF8(c.target + u" " + c.function);
        ASSERT_EQ(result.GetType(), c.type) << what;
        if (c.type == GFxValue::VT_StringW)
        {
            EXPECT_EQ(std::u16string(result.GetStringW()), c.text) << what;
        }
        if (c.type == GFxValue::VT_Number)
        {
            EXPECT_EQ(result.GetNumber(), 42.0) << what;
        }
    }
}

// A call with one text gives back the function's answer as text: empty for an answer that is no text, nothing
// without such a function or a main movie.
TEST_F(FlashSceneTest, AFunctionCalledWithATextAnswersWithItsText)
{
    sources["ui/Echo.gfx"] = R"(
movie = {width = 1024, height = 768, frameRate = 30}
function echo(text) return "heard " .. text end
function count(text) return #text end
)";
    KVUIScaleformScene& scene = Start("Echo", 31, "");
    EXPECT_EQ(scene.InvokeFlashString("echo", "hello"), std::optional<std::string>("heard hello"));
    EXPECT_EQ(scene.InvokeFlashString("count", "hello"), std::optional<std::string>(""));
    EXPECT_EQ(scene.InvokeFlashString("missing", "hello"), std::nullopt);
    KVUIScaleformScene idle;
    EXPECT_EQ(idle.InvokeFlashString("echo", "hello"), std::nullopt);
}
