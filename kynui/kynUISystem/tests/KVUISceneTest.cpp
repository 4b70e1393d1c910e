// The in-game scene: its movie names, the local character, the game state the movie hears, the messages to
// the movies, the name tables and their dispatch, its side of the movies' calls, hover, buttons and keyboard
// focus, and the 3D UI movies of world objects.
#include "InGameSceneTestKit.h"
#include "kynui/SetMouseOverGameMsg.h"

#include "client/KYNQuitRequest.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetZIM.h"
#include "kyninput/InputMsg6011.h"
#include "kyninput/InputMsg6025.h"
#include "kyninput/InputMsg6027.h"
#include "kyninput/InputMsg6036.h"
#include "kynresmgr2/ResMgrOpenFileMsg.h"
#include "kynui/UIAddMessageHandlerMsg.h"
#include "kynui/UIMouseOn3DUI.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIMsg14136.h"
#include "kynui/UIRegisterServiceHandler.h"
#include "kynui/UIRemoveMessageHandlerMsg.h"
#include "kynui/UISendMessage.h"
#include "kynui/UIServiceCall.h"
#include "kynui/UISetLocalCharacter.h"
#include "kynui/UIUnregisterServiceHandler.h"
#include "platform/engine/NiPick.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiTriShapeData.h"

namespace
{
// A listener and service owner of the cases: it writes down what reaches it and can change the tables from
// inside a call.
class Owner
{
public:
    void Heard(const GFxValue& args)
    {
        notes.push_back("heard " +
                        std::string(args.GetType() == GFxValue::VT_String ? args.GetString() : "-"));
        if (onHeard)
            onHeard();
    }
    void Other(const GFxValue&) { notes.push_back("other"); }
    void Serve(const GFxValue&, GFxValue& reply) { reply.GetOrCreateMember("served").SetNumber(id); }

    std::vector<std::string> notes;
    std::function<void()> onHeard;
    double id = 1;
    KynLifetime life;
};

class InGameScene : public InGameSceneTest
{
protected:
    InGameScene()
    {
        resources.Answer<ResMgrOpenFileMsg>(
            [this](ResMgrOpenFileMsg& open)
            {
                opened.push_back(open.fileName);
                if (files.count(open.fileName) == 0)
                    return false;
                const auto source = sources.find(open.fileName);
                const std::string movie = source != sources.end() ? source->second : kHudMovie;
                open.resolvedName = open.fileName;
                open.data = new ResMgrFileData(std::vector<uint8_t>(movie.begin(), movie.end()));
                return true;
            });
        StartSupervisor();
        HudCalls();
        opened.clear();
    }

    // The HUD shown, with the push of the state heard.
    void EnterGameplay()
    {
        SetState(0);
        supervisor->Run(0.0f, 0.016f);
        HudCalls();
    }

    // A node holding one triangle geometry of that name, with a texture already on it when asked.
    // A sign's texture tiled twice across and shifted, so that a movie shown without it is visibly misplaced.
    static NiTextureTransform SignTransform()
    {
        return NiTextureTransform(0.25f, 0.5f, 2.0f, 1.0f, 0.0f, 0.5f);
    }

    static NiNodePtr SurfaceNode(const char* geometryName, bool textured)
    {
        const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        const unsigned short triangle[3] = {0, 1, 2};
        NiNodePtr root = new NiNode();
        NiNodePtr holder = new NiNode();
        auto* shape =
            new NiTriShape(new NiTriShapeData(3, corners, nullptr, nullptr, nullptr, 0, 1, triangle));
        shape->SetName(geometryName);
        if (textured)
        {
            auto* texturing = new NiTexturingProperty(nullptr);
            texturing->GetMap(NiTexturingProperty::BASE_INDEX)
                ->SetClampMode(NiTexturingProperty::CLAMP_S_CLAMP_T);
            texturing->GetMap(NiTexturingProperty::BASE_INDEX)
                ->SetFilterMode(NiTexturingProperty::FILTER_TRILERP);
            texturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetTextureIndex(1);
            const NiTextureTransform tiled = SignTransform();
            texturing->GetMap(NiTexturingProperty::BASE_INDEX)->SetTextureTransform(&tiled);
            shape->AttachProperty(texturing);
        }
        holder->AttachChild(shape);
        root->AttachChild(holder);
        return root;
    }

    // A 3D UI movie of the object on the node's geometry "sign".
    FxPlayStream* AddSurfaceMovie(KYNOBJID object, const NiNodePtr& node, bool interactive = true)
    {
        files.insert("ui/objects/sign.gfx");
        UIMsg14067 request;
        request.movieName = "objects/sign.swf";
        request.interactive = interactive;
        request.animated = true;
        request.textureNode = node;
        request.objectID = object;
        request.nodeName = "sign";
        request.elementName = "panel";
        EXPECT_TRUE(supervisor->iSendMessage(&request));
        return request.result;
    }

    static NiGeometry* Geometry(const NiNodePtr& node)
    {
        return static_cast<NiGeometry*>(static_cast<NiNode*>(node->GetAt(0))->GetAt(0));
    }

    std::vector<std::string> opened;
};
} // namespace

TEST_F(InGameScene, MoviesAreLookedForAsGfxFirstAndLongNamesAreKeptWhole)
{
    const std::string longName(40, 'n');
    const struct
    {
        std::string name;
        std::vector<std::string> asked;
    } cases[] = {
        {"objects/sign.swf", {"ui/objects/sign.gfx", "ui/objects/sign.swf"}},
        {"objects/sign", {"ui/objects/sign.gfx", "ui/objects/sign.swf"}},
        // Three characters or fewer keep their dot.
        {"a.b", {"ui/a.b.gfx", "ui/a.b.swf"}},
        {longName + ".swf", {"ui/" + longName + ".gfx", "ui/" + longName + ".swf"}},
    };
    for (const auto& c : cases)
    {
        opened.clear();
        EXPECT_EQ(Scene().LoadMovie(c.name, false), nullptr) << c.name;
        // The file opener may ask its locale variants too; the order of the two names is what counts.
        std::vector<std::string> asked;
        for (const std::string& name : opened)
            if (std::find(c.asked.begin(), c.asked.end(), name) != c.asked.end() &&
                std::find(asked.begin(), asked.end(), name) == asked.end())
                asked.push_back(name);
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    files.insert("ui/objects/sign.swf");
    FxPlayStreamPtr swf = Scene().LoadMovie("objects/sign.swf", false);
    ASSERT_NE(swf, nullptr);
    EXPECT_EQ(swf->GetName(), "ui/objects/sign.swf");
    files.insert("ui/objects/sign.gfx");
    EXPECT_EQ(Scene().LoadMovie("objects/sign.swf", false)->GetName(), "ui/objects/sign.gfx");
}

TEST_F(InGameScene, OnlyAChangeOfLocalCharacterReloadsTheHUD)
{
    const struct
    {
        KYNOBJID id;
        bool reloads;
    } steps[] = {{7, false}, {7, false}, {8, true}, {0, true}, {9, false}};
    for (const auto& step : steps)
    {
        opened.clear();
        UISetLocalCharacter set;
        set.objectID = step.id;
        EXPECT_TRUE(supervisor->iSendMessage(&set));
        EXPECT_EQ(!opened.empty(), step.reloads) << step.id;
        EXPECT_EQ(Scene().GetLocalCharacterId(), step.id);
    }
}

TEST_F(InGameScene, TheMovieHearsAPopOfTheOldStateAndAPushOfTheNamedNewOne)
{
    const struct
    {
        int32_t state;
        std::vector<std::string> heard;
    } steps[] = {
        {-1, {}},
        {0, {"sendMessage pushGameState gameplay options debug"}},
        {0, {}},
        {1, {"sendMessage popGameState gameplay options debug"}},
        {2, {"sendMessage pushGameState building options debug"}},
        {10,
         {"sendMessage popGameState building options debug",
          "sendMessage pushGameState property_editing options debug"}},
        {-1,
         {"sendMessage popGameState property_editing options debug",
          "sendMessage pushGameState loading options debug"}},
    };
    for (const auto& step : steps)
    {
        SetState(step.state);
        Scene().Run(0.0f, 0.016f);
        EXPECT_EQ(HudCalls(), step.heard) << step.state;
    }
    GFxValue reply;
    Scene().GetGameState(GFxValue(), reply);
    EXPECT_STREQ(reply.FindMember("state")->GetString(), "loading");
}

TEST_F(InGameScene, MessagesReachTheMainMovieOrOnlyTheTargetObjectsMovies)
{
    NiNodePtr node = SurfaceNode("sign", false);
    FxPlayStream* surface = AddSurfaceMovie(5, node);
    ASSERT_NE(surface, nullptr);
    Calls(surface);
    // Args that are no object become one with both members.
    UISendMessage toHud("Hello");
    toHud.args.SetNumber(3);
    supervisor->iSendMessage(&toHud);
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"sendMessage Hello options debug"});
    UISendMessage toObject("Hello");
    toObject.targetObject = 5;
    supervisor->iSendMessage(&toObject);
    EXPECT_EQ(Calls(surface), std::vector<std::string>{"sendMessage Hello"});
    EXPECT_TRUE(HudCalls().empty());
    // An object without movies reaches no movie at all.
    UISendMessage toNobody("Hello");
    toNobody.targetObject = 6;
    supervisor->iSendMessage(&toNobody);
    EXPECT_TRUE(HudCalls().empty());
    EXPECT_TRUE(Calls(surface).empty());
    // Held input is released first when the sender asks.
    input.received.clear();
    UISendMessage release("Hello");
    release.args.GetOrCreateMember("__UI_OPTIONS__").GetOrCreateMember("release_input").SetNumber(1);
    supervisor->iSendMessage(&release);
    EXPECT_EQ(input.Count(InputMsg6027::kID), 1u);
    HudCalls();
    // A service call carries the debug members and keeps the movie's answer.
    UIServiceCall call("Lookup");
    supervisor->iSendMessage(&call);
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"callService Lookup debug"});
    ASSERT_NE(call.reply.FindMember("answer"), nullptr);
    EXPECT_STREQ(call.reply.FindMember("answer")->GetString(), "Lookup");
}

TEST_F(InGameScene, TheTablesRefuseRepeatsAndKeepTheFirstService)
{
    Owner a, b;
    const UIDelegate heard(&a, &Owner::Heard, a.life);
    const struct
    {
        std::unique_ptr<UIHandlerTableMessage> message;
        bool result;
    } steps[] = {
        {std::make_unique<UIAddMessageHandlerMsg>("ping", heard), true},
        {std::make_unique<UIAddMessageHandlerMsg>("ping", heard), false},
        {std::make_unique<UIAddMessageHandlerMsg>("ping", UIDelegate(&b, &Owner::Heard, b.life)), true},
        {std::make_unique<UIRemoveMessageHandlerMsg>("ping", UIDelegate(&a, &Owner::Other, a.life)), false},
        {std::make_unique<UIRemoveMessageHandlerMsg>("pong", heard), false},
        {std::make_unique<UIRemoveMessageHandlerMsg>("ping", heard), true},
        {std::make_unique<UIRegisterServiceHandler>("ask", UIDelegate(&a, &Owner::Serve, a.life)), true},
        {std::make_unique<UIRegisterServiceHandler>("ask", UIDelegate(&b, &Owner::Serve, b.life)), false},
        {std::make_unique<UIUnregisterServiceHandler>("ask", UIDelegate(&b, &Owner::Serve, b.life)), false},
    };
    for (const auto& step : steps)
    {
        EXPECT_TRUE(supervisor->iSendMessage(step.message.get()));
        EXPECT_EQ(step.message->result, step.result) << step.message->msgID << " " << step.message->name;
    }
    a.id = 1;
    b.id = 2;
    GFxValue reply;
    EXPECT_TRUE(Scene().DispatchToService("ask", GFxValue(), reply));
    EXPECT_EQ(reply.FindMember("served")->GetNumber(), 1.0);
    EXPECT_TRUE(Scene().DispatchToListeners("ping", GFxValue::FromString("x")));
    EXPECT_TRUE(a.notes.empty());
    EXPECT_EQ(b.notes, std::vector<std::string>{"heard x"});
}

TEST_F(InGameScene, AListenerMayChangeTheTableWhileTheMessageIsDispatched)
{
    Owner a, b;
    const UIDelegate heard(&a, &Owner::Heard, a.life);
    const UIDelegate other(&b, &Owner::Other, b.life);
    Scene().AddMessageListener("ping", heard);
    a.onHeard = [&]
    {
        Scene().RemoveMessageListener("ping", heard);
        Scene().AddMessageListener("ping", other);
    };
    Scene().DispatchToListeners("ping", GFxValue::FromString("1"));
    EXPECT_EQ(a.notes, std::vector<std::string>{"heard 1"});
    EXPECT_TRUE(b.notes.empty());
    Scene().DispatchToListeners("ping", GFxValue::FromString("2"));
    EXPECT_EQ(a.notes.size(), 1u);
    EXPECT_EQ(b.notes, std::vector<std::string>{"other"});
}

TEST_F(InGameScene, ADeadOwnersDelegatesAreSkippedAndDropped)
{
    auto gone = std::make_unique<Owner>();
    Owner kept;
    Scene().AddMessageListener("ping", UIDelegate(gone.get(), &Owner::Heard, gone->life));
    Scene().AddMessageListener("ping", UIDelegate(&kept, &Owner::Heard, kept.life));
    Scene().AddServiceHandler("ask", UIDelegate(gone.get(), &Owner::Serve, gone->life));
    gone.reset();
    EXPECT_TRUE(Scene().DispatchToListeners("ping", GFxValue::FromString("x")));
    EXPECT_EQ(kept.notes, std::vector<std::string>{"heard x"});
    EXPECT_EQ(Scene().GetMessageListeners().at("ping").size(), 1u);
    GFxValue reply;
    EXPECT_FALSE(Scene().DispatchToService("ask", GFxValue(), reply));
    EXPECT_EQ(Scene().GetServiceHandlers().count("ask"), 0u);
    // The name a dead owner held is free again.
    EXPECT_TRUE(Scene().AddServiceHandler("ask", UIDelegate(&kept, &Owner::Serve, kept.life)));
}

TEST_F(InGameScene, MovieCallsReachListenersBeforeTheBuiltInMessages)
{
    FxPlayStream* hud = Scene().GetMainMovie();
    int code = -1;
    KynLogCapture::Get().Clear();
    // One argument is enough, and no call is logged.
    MovieCall(hud, {Text("sendMessage"), Text("quit")});
    EXPECT_TRUE(TakeClientQuit(code));
    EXPECT_FALSE(Logged(u"Call from Flash", 2));
    MovieCall(hud, {Text("sendMessage")});
    EXPECT_TRUE(Logged(u"Call from Flash without enough arguments.", 3));
    Owner owner;
    Scene().AddMessageListener("quit", UIDelegate(&owner, &Owner::Heard, owner.life));
    MovieCall(hud, {Text("sendMessage"), Text("quit")});
    EXPECT_FALSE(TakeClientQuit(code));
    EXPECT_EQ(owner.notes, std::vector<std::string>{"heard -"});
    MovieCall(hud, {Text("sendMessage"), Text("nobodyListens")});
    EXPECT_TRUE(Logged(u"The message sent named \"nobodyListens\" had no listeners.", 2));
    // A service without a handler answers nothing and logs at level 4.
    const GFxValue answer = MovieCall(hud, {Text("callService"), Text("isNameValid")});
    EXPECT_EQ(answer.GetType(), GFxValue::VT_Undefined);
    EXPECT_TRUE(Logged(
        u"The service call for \"isNameValid\" could not be performed, not registered handler found.", 4));
    Scene().AddServiceHandler("ask", UIDelegate(&owner, &Owner::Serve, owner.life));
    EXPECT_EQ(MovieCall(hud, {Text("callService"), Text("ask")}).FindMember("served")->GetNumber(), 1.0);
    // The registrations of the Flash scenes are no calls here, and names are exact.
    KynLogCapture::Get().Clear();
    MovieCall(hud, {Text("addUIMessageListener"), Text("quit")});
    MovieCall(hud, {Text("SendMessage"), Text("nobodyListens")});
    EXPECT_TRUE(KynLogCapture::Get().lines.empty());
}

TEST_F(InGameScene, GameObjectCallsGoThroughTheGameAndAServiceAnswersItsFields)
{
    FxPlayStream* hud = Scene().GetMainMovie();
    gameObjects.answer = false;
    GFxValue fields;
    fields.GetOrCreateMember("objtemplate").SetNumber(42);
    // Not handled: the fields come back as they were before sending.
    const GFxValue answer =
        MovieCall(hud, {Text("callGameObjectService"), Text("9"), Text("GetZIM"), fields});
    ASSERT_NE(answer.FindMember("objtemplate"), nullptr);
    EXPECT_EQ(answer.FindMember("objtemplate")->GetNumber(), 42.0);
    // Id "0" is logged and still posted, for object 0; fields that are no object leave the defaults.
    KynLogCapture::Get().Clear();
    MovieCall(hud, {Text("sendGameObjectMessage"), Text("0"), Text("GetZIM"), GFxValue::FromString("x")});
    EXPECT_TRUE(Logged(u"Could not translate game object name", 3));
    ASSERT_EQ(gameObjects.posts.size(), 1u);
    EXPECT_EQ(gameObjects.posts[0].priority, 0.5f);
    auto& posted = static_cast<GameMsgWrapperBase&>(*gameObjects.posts[0].message);
    EXPECT_EQ(posted.targetID, 0u);
    MovieCall(hud, {Text("sendGameObjectMessage"), Text("9"), Text("NoSuchMessage"), fields});
    EXPECT_TRUE(Logged(u"Game message 'NoSuchMessage' does not exist!", 4));
}

TEST_F(InGameScene, HoverTakesTheMouseFromTheGameAndGivesItBack)
{
    EnterGameplay();
    std::vector<bool> sentBlocks;
    input.Answer<InputMsg6025>(
        [&sentBlocks](InputMsg6025& block)
        {
            sentBlocks.push_back(block.block);
            return true;
        });
    cursorX = 100;
    cursorY = 50;
    moveX = 2;
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Scene().GetHoverMovie(), Scene().GetMainMovie());
    EXPECT_EQ(sentBlocks, std::vector<bool>{true});
    EXPECT_FALSE(supervisor->m_controlsCursor);
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"move 100 50"});
    // Still over the movie: the cursor is asked for, nothing is blocked again.
    supervisor->Run(0.0f, 0.016f);
    EXPECT_TRUE(supervisor->m_controlsCursor);
    EXPECT_EQ(sentBlocks.size(), 1u);
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"move 100 50"});
    // The movie under the mouse hears the wheel in notches of 120, a fine-grained wheel's fractions kept.
    moveX = 0;
    const std::pair<int32_t, std::vector<std::string>> wheels[] = {
        {240, {"wheel 2 100 50"}}, {60, {"wheel 0.5 100 50"}}, {-180, {"wheel -1.5 100 50"}}, {0, {}}};
    for (const auto& [delta, heard] : wheels)
    {
        wheel = delta;
        supervisor->Run(0.0f, 0.016f);
        EXPECT_EQ(HudCalls(), heard) << delta;
    }
    moveX = 2;
    // Off the movie: it hears the mouse leave and the game gets the mouse back.
    cursorX = 900;
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Scene().GetHoverMovie(), nullptr);
    EXPECT_EQ(sentBlocks, (std::vector<bool>{true, false}));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"move -9999 -9999"});
}

TEST_F(InGameScene, ASurfaceMovieTakesTheMouseAtItsTexturePoint)
{
    NiNodePtr node = SurfaceNode("sign", false);
    FxPlayStream* surface = AddSurfaceMovie(5, node);
    ASSERT_NE(surface, nullptr);
    Calls(surface);
    NiPickRecord pick;
    pick.m_pkObject = Geometry(node);
    pick.m_kTexture = NiPoint2(0.25f, 0.5f);
    wheel = 240;
    UIMouseOn3DUI over;
    over.pick = &pick;
    supervisor->iSendMessage(&over);
    EXPECT_TRUE(over.handled);
    EXPECT_TRUE(Scene().IsMouseOver3DUI());
    EXPECT_EQ(Scene().GetHoverMovie(), surface);
    EXPECT_EQ(Calls(surface), (std::vector<std::string>{"move 64 64", "wheel 2 64 64"}));
    // A button goes to the surface at its texture point.
    KVUIInputRecord press{4, 223, 1};
    EXPECT_TRUE(Scene().HandleInput(press, true));
    EXPECT_EQ(Calls(surface), std::vector<std::string>{"down 64 64 0"});
    // Over the half that takes no hits the surface lets the mouse go.
    pick.m_kTexture = NiPoint2(0.75f, 0.5f);
    UIMouseOn3DUI off;
    off.pick = &pick;
    supervisor->iSendMessage(&off);
    EXPECT_FALSE(off.handled);
    EXPECT_FALSE(Scene().IsMouseOver3DUI());
    EXPECT_EQ(Scene().GetHoverMovie(), nullptr);
    EXPECT_EQ(Calls(surface), std::vector<std::string>{"move -9999 -9999"});
    // A movie that takes no mouse is never hovered.
    NiNodePtr other = SurfaceNode("sign", false);
    FxPlayStream* passive = AddSurfaceMovie(6, other, false);
    pick.m_pkObject = Geometry(other);
    pick.m_kTexture = NiPoint2(0.25f, 0.5f);
    UIMouseOn3DUI passiveOver;
    passiveOver.pick = &pick;
    supervisor->iSendMessage(&passiveOver);
    EXPECT_FALSE(passiveOver.handled);
    EXPECT_TRUE(Calls(passive).empty());
}

TEST_F(InGameScene, AClickOutsideTheFocusedMovieEndsItsFocus)
{
    NiNodePtr node = SurfaceNode("sign", false);
    FxPlayStream* surface = AddSurfaceMovie(5, node);
    ASSERT_NE(surface, nullptr);
    input.received.clear();
    GFxValue on;
    on.GetOrCreateMember("focus").SetBoolean(true);
    MovieCall(surface, {Text("sendMessage"), Text("toggleKBFocus"), on});
    EXPECT_TRUE(Scene().HasKeyboardFocus());
    EXPECT_EQ(Scene().GetKeyboardFocusMovie(), surface);
    EXPECT_EQ(input.Count(InputMsg6027::kID), 1u);
    // Keys now go to the main movie and are taken; actions are swallowed.
    EXPECT_TRUE(Scene().HandleInput({0, 30, 0}, false));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"key down 65"});
    EXPECT_TRUE(Scene().HandleInput({8, 3, 0}, false));
    EXPECT_TRUE(HudCalls().empty());
    // The HUD under the mouse, the focused surface elsewhere: the surface still hears the click.
    EnterGameplay();
    cursorX = 100;
    cursorY = 50;
    moveX = 1;
    supervisor->Run(0.0f, 0.016f);
    Calls(surface);
    HudCalls();
    EXPECT_TRUE(Scene().HandleInput({4, 223, 1}, true));
    EXPECT_EQ(Calls(surface), (std::vector<std::string>{"move -9999 -9999", "down 100 50 0"}));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"down 100 50 0"});
    EXPECT_FALSE(Scene().HasKeyboardFocus());
    EXPECT_EQ(Scene().GetKeyboardFocusMovie(), nullptr);
}

TEST_F(InGameScene, ADraggingMovieHoldsTheCursorInTheWindowWhileItHasTheFocus)
{
    GFxValue drag;
    drag.GetOrCreateMember("dragging").SetBoolean(true);
    Scene().toggleDragState(drag);
    screenWidth = 640;
    screenHeight = 480;
    std::vector<std::pair<int32_t, int32_t>> moves;
    input.Answer<InputMsg6011>(
        [&moves](InputMsg6011& move)
        {
            moves.emplace_back(move.x, move.y);
            return true;
        });
    const struct
    {
        int32_t x, y;
        bool focused;
        std::vector<std::pair<int32_t, int32_t>> moved;
    } cases[] = {
        {700, 100, true, {{639, 100}}},
        {-5, 500, true, {{0, 479}}},
        {10, 10, true, {}},
        {700, 100, false, {}},
    };
    for (const auto& c : cases)
    {
        moves.clear();
        cursorX = c.x;
        cursorY = c.y;
        windowFocused = c.focused;
        Scene().Run(0.0f, 0.016f);
        EXPECT_EQ(moves, c.moved) << c.x << " " << c.y;
    }
}

TEST_F(InGameScene, ASurfaceMovieIsShownOnItsGeometryAndRemovedWithItsObject)
{
    NiNodePtr node = SurfaceNode("sign", true);
    FxPlayStream* surface = AddSurfaceMovie(5, node);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->RendersToTexture());
    GFxValue id;
    surface->GetMovie()->GetVariable(&id, "_global.uiObjectID");
    EXPECT_STREQ(id.GetString(), "5");
    surface->GetMovie()->GetVariable(&id, "_global.uiElementName");
    EXPECT_STREQ(id.GetString(), "panel");
    NiGeometry* geometry = Geometry(node);
    auto* texturing = static_cast<NiTexturingProperty*>(geometry->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(texturing, nullptr);
    EXPECT_EQ(texturing->GetBaseTexture(), surface->GetRenderTexture());
    const NiTexturingProperty::Map* base = texturing->GetMap(NiTexturingProperty::BASE_INDEX);
    EXPECT_EQ(base->GetClampMode(), NiTexturingProperty::CLAMP_S_CLAMP_T);
    EXPECT_EQ(base->GetFilterMode(), NiTexturingProperty::FILTER_TRILERP);
    EXPECT_EQ(base->GetTextureIndex(), 1u);
    ASSERT_NE(base->GetTextureTransform(), nullptr);
    EXPECT_EQ(*base->GetTextureTransform(), SignTransform());
    // Without a texture before: clamp 3, filter 0, set 0, no transform.
    NiNodePtr bare = SurfaceNode("sign", false);
    AddSurfaceMovie(5, bare);
    const NiTexturingProperty::Map* fresh =
        static_cast<NiTexturingProperty*>(Geometry(bare)->GetProperty(NiProperty::TEXTURING))
            ->GetMap(NiTexturingProperty::BASE_INDEX);
    EXPECT_EQ(fresh->GetClampMode(), NiTexturingProperty::WRAP_S_WRAP_T);
    EXPECT_EQ(fresh->GetFilterMode(), NiTexturingProperty::FILTER_NEAREST);
    EXPECT_EQ(fresh->GetTextureIndex(), 0u);
    EXPECT_EQ(fresh->GetTextureTransform(), nullptr);
    EXPECT_EQ(Scene().GetMoviesByObject().count(5), 2u);
    // Object 0 is refused; the object's removal takes every movie it had out of the player.
    UIMsg14067 none;
    none.objectID = 0;
    EXPECT_FALSE(supervisor->iSendMessage(&none));
    const size_t streams = supervisor->GetInGamePlayer()->GetStreams().size();
    UIMsg14136 remove;
    remove.objectID = 5;
    supervisor->iSendMessage(&remove);
    EXPECT_EQ(Scene().GetMoviesByObject().count(5), 0u);
    EXPECT_TRUE(Scene().GetMovieByGeometry().empty());
    EXPECT_EQ(supervisor->GetInGamePlayer()->GetStreams().size(), streams - 2);
}

namespace
{
// A screen over the HUD: a button at the top left that shows only after "ShowButton", the one name it answers
// true for.
const char* const kScreenMovie = R"(
movie = {width = 1280, height = 720, frameRate = 30}
calls = {}
local button = ui.rect{name = "button", x = 0, y = 0, width = 200, height = 100, hit = true, visible = false}
function sendMessage(name, args)
    calls[#calls + 1] = "sendMessage " .. tostring(name)
    if name ~= "ShowButton" then return false end
    button.visible = true
    return true
end
function onMouseMove(x, y) end
function onMouseDown(x, y, button) calls[#calls + 1] = "down " .. x .. " " .. y end
elapsed = 0
function onEnterFrame(seconds) elapsed = elapsed + seconds end
)";

size_t LinesLogged(const std::u16string& text)
{
    size_t count = 0;
    for (const auto& [level, line] : KynLogCapture::Get().lines)
        count += line.find(text) != std::u16string::npos ? 1 : 0;
    return count;
}

TEST_F(InGameScene, ScreensOverTheHudHearItsMessagesAndTakeTheMouseOnlyOnTheirShownControls)
{
    files.insert("ui/ingame/MessageBox.gfx");
    sources["ui/ingame/MessageBox.gfx"] = kScreenMovie;
    Scene().ReloadAssets();
    ASSERT_EQ(Scene().GetScreenMovies().size(), 1u);
    FxPlayStream* screen = Scene().GetScreenMovies()[0];
    EnterGameplay();
    Calls(screen);
    // The hidden button takes no mouse: the HUD under it has it.
    cursorX = 100;
    cursorY = 50;
    moveX = 2;
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Scene().GetHoverMovie(), Scene().GetMainMovie());

    UISendMessage show("ShowButton");
    supervisor->iSendMessage(&show);
    EXPECT_EQ(Calls(screen), std::vector<std::string>{"sendMessage ShowButton"});
    HudCalls();
    supervisor->Run(0.0f, 0.016f);
    EXPECT_EQ(Scene().GetHoverMovie(), screen);
    EXPECT_TRUE(Scene().HandleInput({4, 223, 1}, true));
    EXPECT_EQ(Calls(screen), std::vector<std::string>{"down 100 50"});
    EXPECT_EQ(LinesLogged(u"\"ShowButton\""), 0u);

    // A name no movie handles is logged once, however often it comes.
    for (int i = 0; i < 3; ++i)
    {
        UISendMessage nobody("NobodyShowsThis");
        supervisor->iSendMessage(&nobody);
    }
    EXPECT_EQ(LinesLogged(u"No movie handles the UI message \"NobodyShowsThis\"."), 1u);

    // The screen's time passes with the HUD's.
    GFxValue before;
    ASSERT_TRUE(screen->GetMovie()->GetVariable(&before, "_root.elapsed"));
    clock.AdvanceSeconds(2.0);
    supervisor->Run(0.0f, 2.0f);
    GFxValue after;
    ASSERT_TRUE(screen->GetMovie()->GetVariable(&after, "_root.elapsed"));
    EXPECT_NEAR(after.GetNumber() - before.GetNumber(), 2.0, 0.1);
}
TEST_F(InGameScene, AButtonShownUnderAStillPointerTakesTheClick)
{
    files.insert("ui/ingame/MessageBox.gfx");
    sources["ui/ingame/MessageBox.gfx"] = kScreenMovie;
    Scene().ReloadAssets();
    ASSERT_EQ(Scene().GetScreenMovies().size(), 1u);
    FxPlayStream* screen = Scene().GetScreenMovies()[0];
    EnterGameplay();
    cursorX = 100;
    cursorY = 50;
    moveX = 2;
    supervisor->Run(0.0f, 0.016f);
    ASSERT_EQ(Scene().GetHoverMovie(), Scene().GetMainMovie());
    // The button shows where the pointer rests; the pointer does not move before the click.
    moveX = 0;
    UISendMessage show("ShowButton");
    supervisor->iSendMessage(&show);
    supervisor->Run(0.0f, 0.016f);
    Calls(screen);
    HudCalls();
    EXPECT_TRUE(Scene().HandleInput({4, 223, 1}, true));
    EXPECT_EQ(Scene().GetHoverMovie(), screen);
    EXPECT_EQ(Calls(screen), std::vector<std::string>{"down 100 50"});
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"move -9999 -9999"});
}

// A window whose one button closes it as soon as it is pressed, off the HUD's shapes (a rental's "Rent it").
const char* const kClosingWindowMovie = R"(
movie = {width = 1280, height = 720, frameRate = 30}
calls = {}
local rent = ui.rect{name = "rent", x = 700, y = 300, width = 200, height = 100, hit = true}
function sendMessage(name, args) return false end
function onMouseMove(x, y) end
function onMouseDown(x, y, button)
    calls[#calls + 1] = "down " .. x .. " " .. y
    rent.visible = false
end
function onMouseUp(x, y, button) calls[#calls + 1] = "up " .. x .. " " .. y end
)";

// A button that came down on a movie comes up as the UI's, though the window it pressed closed on the press
// and left the world under the pointer: that release is no click on the object there. A press the world had
// keeps its release.
TEST_F(InGameScene, AReleaseWhosePressAMovieTookIsNoClickOnTheWorld)
{
    files.insert("ui/ingame/MessageBox.gfx");
    sources["ui/ingame/MessageBox.gfx"] = kClosingWindowMovie;
    input.Answer<InputMsg6036>(
        [](InputMsg6036& pick)
        {
            pick.object = 9;
            return true;
        });
    const struct
    {
        bool onButton;
        bool picoClicks;
        bool releaseTaken;
        std::vector<std::string> windowHeard;
        std::vector<std::string> hudHeard;
    } cases[] = {
        {true, false, true, {"down 800 350"}, {}},
        {true, true, true, {"down 800 350"}, {}},
        {false, false, false, {}, {}},
        {false, true, true, {}, {"sendMessage ObjectClicked"}},
    };
    for (const auto& c : cases)
    {
        Scene().ReloadAssets();
        ASSERT_EQ(Scene().GetScreenMovies().size(), 1u);
        FxPlayStream* window = Scene().GetScreenMovies()[0];
        EnterGameplay();
        GFxValue pico;
        pico.GetOrCreateMember("enabled").SetBoolean(c.picoClicks);
        MovieCall(Scene().GetMainMovie(), {Text("sendMessage"), Text("TogglePicoObjectClicks"), pico});
        cursorX = c.onButton ? 800 : 1000;
        cursorY = 350;
        moveX = 2;
        supervisor->Run(0.0f, 0.016f);
        ASSERT_EQ(Scene().GetHoverMovie(), c.onButton ? window : nullptr) << c.onButton;
        Calls(window);
        HudCalls();
        Scene().HandleInput({4, 223, 1}, true);
        Scene().HandleInput({6, 223, 1}, true);
        // The pointer stirs a pixel while the button is held: the closed window is no longer under it.
        moveX = 1;
        supervisor->Run(0.0f, 0.016f);
        EXPECT_EQ(Scene().GetHoverMovie(), nullptr) << c.onButton;
        EXPECT_EQ(Scene().HandleInput({5, 223, 1}, true), c.releaseTaken)
            << c.onButton << " " << c.picoClicks;
        EXPECT_EQ(Calls(window), c.windowHeard) << c.onButton << " " << c.picoClicks;
        std::vector<std::string> hud = HudCalls();
        for (std::string& line : hud)
            line = line.substr(0, line.find(" options"));
        EXPECT_EQ(hud, c.hudHeard) << c.onButton << " " << c.picoClicks;
    }
}

// With the pointer outside the window a press reaches no movie; a release does only while a movie drags.
TEST_F(InGameScene, OutsideTheWindowOnlyADraggingMovieHearsTheRelease)
{
    EnterGameplay();
    cursorX = 100;
    cursorY = 50;
    moveX = 2;
    supervisor->Run(0.0f, 0.016f);
    ASSERT_EQ(Scene().GetHoverMovie(), Scene().GetMainMovie());
    HudCalls();
    SetMouseOverGameMsg away;
    away.mouseOver = false;
    Scene().iSendMessage(&away);
    GFxValue drag;
    const struct
    {
        bool dragging;
        KVUIInputRecord record;
        std::vector<std::string> heard;
    } cases[] = {
        {false, {4, 223, 1}, {}},
        {false, {5, 223, 1}, {}},
        {true, {4, 223, 1}, {}},
        {true, {5, 224, 1}, {"up 100 50 1"}},
    };
    for (const auto& c : cases)
    {
        drag.GetOrCreateMember("dragging").SetBoolean(c.dragging);
        Scene().toggleDragState(drag);
        Scene().HandleInput(c.record, true);
        EXPECT_EQ(HudCalls(), c.heard) << c.dragging << " " << c.record.kind;
    }
}

// A reload lets go of the movie that held the keys, but the HUD keeps them: keys still go to its new movie.
TEST_F(InGameScene, AReloadDropsTheFocusMovieAndKeepsTheKeysOnTheHud)
{
    GFxValue on;
    on.GetOrCreateMember("focus").SetBoolean(true);
    MovieCall(Scene().GetMainMovie(), {Text("sendMessage"), Text("toggleKBFocus"), on});
    ASSERT_TRUE(Scene().HasKeyboardFocus());
    ASSERT_EQ(Scene().GetKeyboardFocusMovie(), Scene().GetMainMovie());
    Scene().ReloadAssets();
    EXPECT_TRUE(Scene().HasKeyboardFocus());
    EXPECT_EQ(Scene().GetKeyboardFocusMovie(), nullptr);
    HudCalls();
    EXPECT_TRUE(Scene().HandleInput({0, 30, 0}, false));
    EXPECT_EQ(HudCalls(), std::vector<std::string>{"key down 65"});
}

} // namespace
