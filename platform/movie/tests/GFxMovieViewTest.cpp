// Script movies: the recorder movie's calls both ways, its events, hits and variables, values between the
// program and the movie, and hostile scripts kept inside their sandbox.
#include "MovieTestSupport.h"

#include "platform/movie/GFxDiskFileOpener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace
{
// Answers a movie's call with an object telling what arrived, so a test can check the way in and
// the way back from one reply. The reply is handed to the view during the callback.
class Replies : public GFxExternalInterface
{
public:
    void Callback(GFxMovieView& movie, const char* method, const GFxValue* args, unsigned int count) override
    {
        seen.push_back(method);
        GFxValue reply;
        reply.GetOrCreateMember("method").SetString(method);
        reply.GetOrCreateMember("count").SetNumber(count);
        // args[0] exists only when the movie passed something besides the method name.
        if (count > 0)
            reply.GetOrCreateMember("first") = args[0];
        movie.SetExternalInterfaceRetVal(reply);
    }
    std::vector<std::string> seen;
};

// Joins command and arguments with a bar, so one string comparison covers both.
class Commands : public GFxFSCommandHandler
{
public:
    void Callback(GFxMovieView&, const char* command, const char* arguments) override
    {
        seen.push_back(std::string(command) + "|" + arguments);
    }
    std::vector<std::string> seen;
};

struct Movies : ::testing::Test
{
    // The default initializers of the members have run before this body, so the log and both
    // handlers already exist when the loader receives them. Movies must be created after this,
    // through the same loader, to find them.
    Movies()
    {
        loader.SetLog(log);
        loader.SetExternalInterface(replies);
        loader.SetFSCommandHandler(commands);
    }
    // Gives a new instance with its own call record, or null when the movie did not load; tests
    // assert on it before use.
    GFxMovieViewPtr Recorder()
    {
        GFxMovieDefPtr def = loader.CreateMovie("movies/recorder.lua");
        return def != nullptr ? loader.CreateInstance(*def) : nullptr;
    }
    // Builds a view without the loader, so the loader's handlers and translator are not passed to
    // it. The pointer is never null, even for a broken script; IsValid tells whether the script
    // started. The last argument is 4 MiB, the bound the sandbox test holds the heap to.
    GFxMovieViewPtr FromSource(const std::string& source)
    {
        return new GFxMovieView(source, "inline", log, 4u << 20);
    }
    // Copies the record the recorder keeps in its calls table, oldest first. Nothing here empties
    // it, so a second read on the same view repeats the earlier lines. The elements must be
    // strings without holes, since each is dereferenced unchecked.
    std::vector<std::string> Calls(GFxMovieView& view)
    {
        GFxValue calls;
        view.GetVariable(&calls, "_root.calls");
        std::vector<std::string> lines;
        for (uint32_t i = 0; i < calls.GetSize(); ++i)
            lines.push_back(calls.GetElement(i)->GetString());
        return lines;
    }

    GFxLoader loader;
    NiPointer<RecordingLog> log = new RecordingLog;
    NiPointer<Replies> replies = new Replies;
    NiPointer<Commands> commands = new Commands;
};

// The header a movie needs before its own script. The closing line break lets a test append code
// directly.
const char* kTiny = "movie = {width = 10, height = 10, frameRate = 30}\n";
} // namespace

// Calls one function through the format form and the array form, with and without the "_root."
// prefix. Both names reach the same function because the prelude makes _root the global table
// itself.
TEST_F(Movies, TheRecorderGivesItsSizeAndAnswersBothInvokeForms)
{
    GFxMovieInfo info;
    ASSERT_TRUE(loader.GetMovieInfo("movies/recorder.lua", &info));
    EXPECT_EQ(200, info.width);
    EXPECT_EQ(100, info.height);
    EXPECT_EQ(30.0f, info.frameRate);
    EXPECT_EQ(0x102030u, info.background);

    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    GFxValue result;
    ASSERT_TRUE(view->Invoke("_root.setLoginFeedback", &result, "%s", "Connecting"));
    EXPECT_STREQ("shown", result.GetString());
    // "%ls" takes UTF-16 text; the u-umlaut must appear in the record as the two UTF-8 bytes C3
    // BC.
    ASSERT_TRUE(view->Invoke("_root.setLoginFeedback", &result, "%ls", u"Welt \u00fc"));
    const GFxValue arg = GFxValue::FromString("plain");
    ASSERT_TRUE(view->Invoke("setLoginFeedback", nullptr, &arg, 1));
    EXPECT_EQ((std::vector<std::string>{"setLoginFeedback Connecting", "setLoginFeedback Welt \xc3\xbc",
                                        "setLoginFeedback plain"}),
              Calls(*view));
    // The text element shows what the last call set, decoded from UTF-8.
    EXPECT_TRUE(view->Advance(0.033f));
    bool found = false;
    for (const GFxDisplayElement& element : view->GetDisplayList())
        found = found || (element.name == "title" && element.text == u"plain");
    EXPECT_TRUE(found);
    // A path that ends in nothing callable makes Invoke return false, whether the name is missing
    // from the root or from a table inside it.
    EXPECT_FALSE(view->Invoke("_root.noSuchFunction", &result, "%s", "x"));
    EXPECT_FALSE(view->Invoke("_root.calls.x", &result, "%s", "x"));
}

// Sends one value of each kind through sendMessage, which returns its second argument, so every
// member crosses the border twice: once through Push and once through Read.
TEST_F(Movies, SendMessageCarriesObjectsArraysWideTextAndIdsBothWays)
{
    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    GFxValue args[2];
    args[0].SetString("PlayerAddedToWorld");
    // The id is 2^60 + 1. A double holds 53 significant bits and would round it to 2^60, so it
    // travels as text.
    args[1].GetOrCreateMember("localPlayerID").SetString("1152921504606846977");
    args[1].GetOrCreateMember("name").SetStringW(u"Br\u00e4ve \u2603");
    args[1].GetOrCreateMember("count").SetNumber(16777216);
    args[1].GetOrCreateMember("flag").SetBoolean(true);
    // Null must come back as a member. Were it pushed as nil, the Lua table would drop the key and
    // the list of names below would be one short.
    args[1].GetOrCreateMember("nothing").SetNull();
    // Nested values are checked too: the Lua table gets keys 1 to 3 and must return as an array
    // with indices 0 to 2, the last holding an object.
    GFxValue& list = args[1].GetOrCreateMember("list");
    list.GetOrCreateElement(0).SetNumber(1);
    list.GetOrCreateElement(1).SetString("two");
    list.GetOrCreateElement(2).GetOrCreateMember("three").SetNumber(3);
    GFxValue back;
    ASSERT_TRUE(view->Invoke("_root.sendMessage", &back, args, 2));
    ASSERT_EQ(GFxValue::VT_Object, back.GetType());
    // Members come back in ascending order; wide text comes back as its UTF-8 bytes, ids as their text.
    std::vector<std::string> names;
    for (uint32_t i = 0; i < back.GetMemberCount(); ++i)
        names.push_back(back.GetMemberName(i));
    // The members were set as localPlayerID, name, count and so on; this order is the sorted one
    // that Read produces, not the order of insertion.
    EXPECT_EQ((std::vector<std::string>{"count", "flag", "list", "localPlayerID", "name", "nothing"}), names);
    EXPECT_STREQ("1152921504606846977", back.FindMember("localPlayerID")->GetString());
    EXPECT_STREQ("Br\xc3\xa4ve \xe2\x98\x83", back.FindMember("name")->GetString());
    EXPECT_EQ(16777216.0, back.FindMember("count")->GetNumber());
    EXPECT_TRUE(back.FindMember("flag")->GetBool());
    EXPECT_EQ(GFxValue::VT_Null, back.FindMember("nothing")->GetType());
    const GFxValue* returned = back.FindMember("list");
    ASSERT_EQ(GFxValue::VT_Array, returned->GetType());
    ASSERT_EQ(3u, returned->GetSize());
    EXPECT_STREQ("two", returned->GetElement(1)->GetString());
    EXPECT_EQ(3.0, returned->GetElement(2)->FindMember("three")->GetNumber());
    EXPECT_EQ((std::vector<std::string>{"sendMessage PlayerAddedToWorld"}), Calls(*view));
}

// The reply travels a full circle: Invoke runs the Lua function, that calls the program,
// Replies::Callback sets the return value, and the Lua function returns it as the result of
// Invoke.
TEST_F(Movies, ExternalInterfaceRepliesAndFSCommandsReachTheProgram)
{
    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    const GFxValue args[3] = {GFxValue::FromString("getCharacters"), GFxValue::FromString("slot"),
                              GFxValue::FromStringW(u"\u00e9")};
    GFxValue reply;
    ASSERT_TRUE(view->Invoke("callBack", &reply, args, 3));
    EXPECT_STREQ("getCharacters", reply.FindMember("method")->GetString());
    // Three arguments go in; the first becomes the method name, which leaves "slot" and the
    // accented letter to be counted.
    EXPECT_EQ(2.0, reply.FindMember("count")->GetNumber());
    EXPECT_STREQ("slot", reply.FindMember("first")->GetString());
    EXPECT_EQ((std::vector<std::string>{"getCharacters"}), replies->seen);
    // The two "%s" stand side by side yet give two separate arguments, not one joined text.
    ASSERT_TRUE(view->Invoke("command", nullptr, "%s%s", "quit", "now"));
    EXPECT_EQ((std::vector<std::string>{"quit|now"}), commands->seen);
}

TEST_F(Movies, EventsHitsAndPressesInViewportPixels)
{
    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    // Drawn at twice its size 10 pixels in: movie pixel (x, y) is viewport pixel (10 + 2x, 2y).
    view->SetViewport(500, 300, 10, 0, 400, 200);
    // Viewport (50, 20) is movie pixel ((50 - 10) / 2, 20 / 2) = (20, 10), and (30, 40) of the
    // presses below is (10, 20).
    view->HandleEvent({GFxEvent::MouseMove, 50, 20, 0});
    view->HandleEvent({GFxEvent::MouseDown, 30, 40, 0});
    // The last field comes back as the last number of the "down" and "up" lines; the different
    // values 0 and 1 show that it is passed on.
    view->HandleEvent({GFxEvent::MouseUp, 30, 40, 1});
    GFxEvent wheel{GFxEvent::MouseWheel};
    wheel.scrollAmount = -2.5f;
    view->HandleEvent(wheel);
    view->HandleEvent({GFxEvent::KeyDown, 0, 0, 13});
    view->HandleEvent({GFxEvent::KeyUp, 0, 0, 13});
    view->HandleEvent({GFxEvent::CharEvent, 0, 0, 97});
    // A typed text reaches the movie whole, as its UTF-8 bytes; an empty one calls nothing.
    GFxEvent typed{GFxEvent::TextInput};
    // The number after the text in the record is its length in bytes: 2 for "zo", 2 for the e with
    // dots, 1 for a space, 2 for the omega, 1 for a space and 3 for the last sign make 11, though
    // there are 7 characters.
    typed.text = "zo\xC3\xAB \xCE\xA9 \xE6\xBC\xA2";
    view->HandleEvent(typed);
    // Neither the empty text nor the null pointer may add a line to the record, which therefore
    // ends with the one typed text.
    typed.text = "";
    view->HandleEvent(typed);
    typed.text = nullptr;
    view->HandleEvent(typed);
    EXPECT_EQ((std::vector<std::string>{"move 20 10", "press panel 10 20", "down 10 20 0", "up 10 20 1",
                                        "wheel -2.5", "key down 13", "key up 13", "char 97",
                                        "text zo\xC3\xAB \xCE\xA9 \xE6\xBC\xA2 11"}),
              Calls(*view));
    // The hidden element takes hits of kind 1 only; outside every element nothing is hit.
    EXPECT_TRUE(view->HitTest(30, 40, GFxMovieView::HitTest_Shapes));
    EXPECT_TRUE(view->HitTest(30, 40, GFxMovieView::HitTest_ShapesNoInvisible));
    // Viewport (310, 150) is movie pixel (150, 75), inside the hidden element; (310, 20) is (150,
    // 10), where there is none.
    EXPECT_TRUE(view->HitTest(310, 150, GFxMovieView::HitTest_Shapes));
    EXPECT_FALSE(view->HitTest(310, 150, GFxMovieView::HitTest_ShapesNoInvisible));
    EXPECT_FALSE(view->HitTest(310, 20, GFxMovieView::HitTest_Shapes));
}

// The stage (200 x 100) in a viewport of another shape: stretched by default; whole and keeping its aspect,
// centred, unscaled or covering the viewport in the other modes. A pointer reaches the movie at the stage
// pixel drawn under it.
TEST_F(Movies, TheScaleModeKeepsOrStretchesTheStagesShape)
{
    // Each row gives the mode, the viewport's place and size, then the expected corner and scale.
    // In 600 x 200 the ratios are 3 and 2. ShowAll takes the smaller: the stage is 400 wide and
    // starts at (600 - 400) / 2 = 100. NoBorder takes the larger: the stage is 300 high and starts
    // at (200 - 300) / 2 = -50. NoScale centres 200 x 100 at (200, 50). In the third row the scale
    // is 1, and the top is 20 + (300 - 100) / 2 = 120.
    const struct
    {
        GFxMovieView::ScaleModeType mode;
        int32_t x, y, width, height;
        float left, top, scaleX, scaleY;
    } kCases[] = {
        {GFxMovieView::SM_ShowAll, 0, 0, 400, 200, 0.0f, 0.0f, 2.0f, 2.0f},
        {GFxMovieView::SM_ShowAll, 0, 0, 600, 200, 100.0f, 0.0f, 2.0f, 2.0f},
        {GFxMovieView::SM_ShowAll, 10, 20, 200, 300, 10.0f, 120.0f, 1.0f, 1.0f},
        {GFxMovieView::SM_ExactFit, 0, 0, 600, 200, 0.0f, 0.0f, 3.0f, 2.0f},
        {GFxMovieView::SM_NoScale, 0, 0, 600, 200, 200.0f, 50.0f, 1.0f, 1.0f},
        {GFxMovieView::SM_NoBorder, 0, 0, 600, 200, 0.0f, -50.0f, 3.0f, 3.0f},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.width << "x" << c.height);
        // A new view for each row starts in the default mode, checked next, and with an empty
        // record, so exactly one line is expected at the end.
        GFxMovieViewPtr view = Recorder();
        ASSERT_NE(nullptr, view);
        EXPECT_EQ(view->GetViewScaleMode(), GFxMovieView::SM_ExactFit);
        view->SetViewScaleMode(c.mode);
        view->SetViewport(800, 600, c.x, c.y, c.width, c.height);
        const GFxMovieView::StagePlacement placed = view->GetStagePlacement();
        EXPECT_FLOAT_EQ(placed.x, c.left);
        EXPECT_FLOAT_EQ(placed.y, c.top);
        EXPECT_FLOAT_EQ(placed.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(placed.scaleY, c.scaleY);
        // The stage's pixel (20, 10).
        view->HandleEvent({GFxEvent::MouseMove, c.left + 20.0f * c.scaleX, c.top + 10.0f * c.scaleY, 0});
        // The same movie pixel must come out in every mode. With NoBorder the pointer is at y =
        // -50 + 10 * 3 = -20, above the viewport's edge, and is still mapped to 10.
        EXPECT_EQ(Calls(*view), (std::vector<std::string>{"move 20 10"}));
    }
}

// Follows one view through a series of frames. The order of the calls matters, because the results
// of Advance and the frame counts depend on all the frames before.
TEST_F(Movies, AdvanceSaysWhetherTheMovieChangedAndPermanentVariablesStay)
{
    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    EXPECT_TRUE(view->Advance(0.03f)); // the display list was built
    // The first frame took the change flag, so a frame without a new change says false.
    EXPECT_FALSE(view->Advance(0.03f));
    ASSERT_TRUE(
        view->SetVariable("_global.uiObjectID", GFxValue::FromString("42"), GFxMovieView::SV_Permanent));
    // Set without SV_Permanent, as the counterpart to the variable above: both are cleared below
    // and only the permanent one may return.
    ASSERT_TRUE(view->SetVariable("_global.uiElementName", GFxValue::FromString("sign")));
    EXPECT_TRUE(view->Advance(0.03f));
    EXPECT_FALSE(view->Advance(0.03f));
    ASSERT_TRUE(view->Invoke("clear", nullptr, "%s", "uiObjectID"));
    ASSERT_TRUE(view->Invoke("clear", nullptr, "%s", "uiElementName"));
    // The permanent variable is looked for after this frame, not straight after the clearing.
    view->Advance(0.03f);
    GFxValue value;
    ASSERT_TRUE(view->GetVariable(&value, "_global.uiObjectID"));
    EXPECT_STREQ("42", value.GetString());
    EXPECT_FALSE(view->GetVariable(&value, "_global.uiElementName"));
    GFxValue frames;
    ASSERT_TRUE(view->GetVariable(&frames, "frames"));
    // Five calls of Advance so far: two at the start, two after the variables were set and one
    // after the clearing.
    EXPECT_EQ(5.0, frames.GetNumber());
    // A call that raises is logged and the movie goes on.
    EXPECT_FALSE(view->Invoke("raise", nullptr, "%s", ""));
    EXPECT_TRUE(log->Contains("on purpose"));
    // The sixth frame still runs the movie's frame function, so the error in the call before did
    // not stop the movie.
    view->Advance(0.03f);
    ASSERT_TRUE(view->GetVariable(&frames, "frames"));
    EXPECT_EQ(6.0, frames.GetNumber());
}

// The label's text is joined anew in each frame, yet it equals the old one: Lua compares strings
// by their content, so the prelude's rawequal test finds no change.
TEST_F(Movies, AnElementGivenTheValueItHoldsIsNoChange)
{
    // Each frame sets the caret's place and the label's text; only a new value changes what the movie shows.
    GFxMovieViewPtr view = FromSource(
        std::string(kTiny) + "local label = ui.text({name = 'label', text = 'Name', x = 4})\n"
                             "local caret = ui.rect({x = 10, w = 1, h = 12})\n"
                             "place = 10\n"
                             "function onEnterFrame() caret.x = place; label.text = 'Na' .. 'me' end\n");
    ASSERT_TRUE(view->IsValid());
    // Creating the two elements counts as a change, though the frame function only writes values
    // they already hold.
    EXPECT_TRUE(view->Advance(0.03f));
    EXPECT_FALSE(view->Advance(0.03f));
    EXPECT_FALSE(view->Advance(0.03f));
    GFxValue eleven;
    eleven.SetNumber(11.0);
    ASSERT_TRUE(view->SetVariable("place", eleven));
    // This frame moves the caret from 10 to 11. The next one writes 11 over 11 and must report
    // nothing.
    EXPECT_TRUE(view->Advance(0.03f));
    EXPECT_FALSE(view->Advance(0.03f));
}

TEST_F(Movies, HostileScriptsStayInsideTheirSandbox)
{
    struct Case
    {
        const char* name;
        const char* body;
        const char* logged;
    };
    // Each body only defines go, so the script loads and the failure comes in the call. The third
    // text must appear in the log. In the recursion case the "1 +" matters: a plain "return r()"
    // would be a tail call, which uses no further stack and would loop instead.
    const Case cases[] = {
        {"endless loop", "function go() while true do end end", "ran too long"},
        {"huge allocation", "function go() local s = string.rep('x', 64 * 1024 * 1024) end", "memory"},
        {"growing table", "function go() local t = {} for i = 1, 1e8 do t[i] = i end end", ""},
        {"io", "function go() return io.open('/etc/passwd') end", "io"},
        {"os", "function go() return os.execute('true') end", "os"},
        {"require", "function go() return require('os') end", "require"},
        {"loadstring", "function go() return loadstring('return 1')() end", "loadstring"},
        {"dofile", "function go() return dofile('/etc/passwd') end", "dofile"},
        {"recursion", "local function r() return 1 + r() end function go() return r() end", "stack"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, a line logged by an earlier case could satisfy the check of a later one.
        log->lines.clear();
        GFxMovieViewPtr view = FromSource(std::string(kTiny) + c.body);
        ASSERT_TRUE(view->IsValid());
        EXPECT_FALSE(view->Invoke("go", nullptr, "%s", ""));
        EXPECT_TRUE(log->Contains(c.logged)) << (log->lines.empty() ? "" : log->lines.back().second);
        // The movie goes on afterwards.
        EXPECT_TRUE(view->SetVariable("after", GFxValue::FromString("ok")));
        // Writing and reading a variable after the failed call shows that the Lua state is still
        // usable.
        GFxValue after;
        EXPECT_TRUE(view->GetVariable(&after, "after"));
        EXPECT_LE(view->GetHeap().GetUsed(), 4u << 20);
    }
}

// A tree that is cut does not fail the call: Invoke still returns true, the part beyond the cut is
// undefined, and the log tells of it.
TEST_F(Movies, TreesTooDeepOrCyclicGiveUndefinedAndALogLine)
{
    GFxMovieViewPtr view = FromSource(std::string(kTiny) + R"(
        function cyclic() local t = {} t.self = t return t end
        function deep(n) local t = {} local at = t for i = 1, n do at.next = {} at = at.next end return t end
        function echo(v) return v end)");
    ASSERT_TRUE(view->IsValid());
    GFxValue result;
    ASSERT_TRUE(view->Invoke("cyclic", &result, "%s", ""));
    // The outer table is read as an object. Its member self is the same table, already on the
    // reading path, so only that member becomes undefined.
    EXPECT_EQ(GFxValue::VT_Undefined, result.FindMember("self")->GetType());
    EXPECT_TRUE(log->Contains("held itself"));
    // 63 levels below the top reach the program whole; one more is cut.
    const GFxValue depth63 = GFxValue().SetNumber(63);
    // deep(63) makes a top table at depth 0 and a chain down to depth 63, the last depth at which
    // Read accepts a table. With 64 the innermost table lies at depth 64 and is refused.
    ASSERT_TRUE(view->Invoke("deep", &result, &depth63, 1));
    int levels = 0;
    for (const GFxValue* at = &result; at->FindMember("next") != nullptr; at = at->FindMember("next"))
        ++levels;
    EXPECT_EQ(63, levels);
    const GFxValue depth64 = GFxValue().SetNumber(64);
    log->lines.clear();
    ASSERT_TRUE(view->Invoke("deep", &result, &depth64, 1));
    EXPECT_FALSE(log->lines.empty());
    // A tree as deep as the AMF3 reader takes reaches the movie whole and comes back.
    GFxValue tree;
    GFxValue* at = &tree;
    // Each step goes one level down, so the text lies at depth 63 under 63 nested objects. With
    // one member per level, the sorting done by Read cannot change the order.
    for (int i = 0; i < 63; ++i)
        at = &at->GetOrCreateMember("next");
    at->SetString("leaf");
    log->lines.clear();
    ASSERT_TRUE(view->Invoke("echo", &result, &tree, 1));
    // An empty log shows that neither direction cut anything; the comparison then covers the whole
    // tree.
    EXPECT_TRUE(log->lines.empty());
    EXPECT_TRUE(result.IsEqual(tree));
}

TEST_F(Movies, BinaryMoviesAndPrecompiledScriptsAreRefused)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The lengths are given where the bytes contain zeros, because a string built from the bare
    // literal would end at the first zero. The later cases are plain text that fails for other
    // reasons: broken syntax, no width and height, an error while starting, and no content at all.
    const Case cases[] = {
        {"swf.lua", std::string("FWS\x09\x20\x00\x00\x00", 8)},
        {"cws.lua", std::string("CWS\x0a", 4)},
        {"gfx.lua", std::string("GFX\x0a", 4)},
        {"bytecode.lua", std::string("\x1bLua\x51\x00", 6)},
        {"syntax.lua", "movie = {"},
        {"nosize.lua", "movie = {frameRate = 30}"},
        {"raises.lua", "error('at start')"},
        {"empty.lua", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = ::testing::TempDir() + c.name;
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
        // Closing writes out the buffered bytes, so it must come before the loader opens the file.
        std::fclose(file);
        log->lines.clear();
        EXPECT_EQ(nullptr, loader.CreateMovie(path.c_str()));
        EXPECT_FALSE(log->lines.empty());
    }
    // The log was cleared at the start of each round, so it now holds the lines of the last case
    // alone, the empty file.
    EXPECT_TRUE(log->Contains("failed to open") || log->Contains("empty"));
    log->lines.clear();
    EXPECT_EQ(nullptr, loader.CreateMovie("movies/missing.lua"));
    EXPECT_TRUE(log->Contains("failed to open"));
}

// Two instances of one movie share neither Lua variables nor user data, though both come from the
// same loader.
TEST_F(Movies, EachViewHasAStateOfItsOwn)
{
    GFxMovieViewPtr first = Recorder();
    GFxMovieViewPtr second = Recorder();
    ASSERT_NE(nullptr, second);
    first->SetVariable("shared", GFxValue::FromString("first"));
    GFxValue value;
    EXPECT_FALSE(second->GetVariable(&value, "shared"));
    // The global heap counts the second view's memory as well, so its total must exceed what the
    // first view uses alone.
    EXPECT_GT(MovieHeap::Global().GetUsed(), first->GetHeap().GetUsed());
    first->SetUserData(this);
    EXPECT_EQ(this, first->GetUserData());
    EXPECT_EQ(nullptr, second->GetUserData());
}

TEST_F(Movies, TextsPassThroughTheTranslatorBeforeTheyAreShown)
{
    // Takes texts that start with a percent sign and puts the rest in brackets, a form easy to
    // recognise in the display list. Returning false leaves the text as it is; the test for an
    // empty text must come before text[0] is looked at.
    class Phrases : public GFxTranslator
    {
    public:
        bool Translate(std::u16string& text) override
        {
            if (text.empty() || text[0] != u'%')
                return false;
            text = u"[" + text.substr(1) + u"]";
            return true;
        }
    };
    // Set before the movie is created, so that the new instance can receive it.
    loader.SetTranslator(new Phrases);
    GFxMovieViewPtr view = Recorder();
    ASSERT_NE(nullptr, view);
    // The key is passed as an argument, not as the format, so its own percent sign is not read as
    // a conversion.
    ASSERT_TRUE(view->Invoke("setLoginFeedback", nullptr, "%s", "%FE_LOGIN"));
    std::u16string shown;
    for (const GFxDisplayElement& element : view->GetDisplayList())
    {
        if (element.name == "title")
            shown = element.text;
    }
    EXPECT_EQ(u"[FE_LOGIN]", shown);
}

// A text of an HTML field breaks its lines at the markup's line breaks, as the kit's fields do; other texts
// and other markup are shown as they stand.
TEST_F(Movies, AnHtmlTextBreaksItsLinesAtItsLineBreaks)
{
    GFxMovieViewPtr view = FromSource(
        std::string(kTiny) + "ui.text{name = 'html', html = true, text = 'a.<br>b<BR/>c<br />d<b>e<br'}\n"
                             "ui.text{name = 'plain', text = 'a.<br>b'}\n");
    ASSERT_NE(nullptr, view);
    std::map<std::string, std::u16string> shown;
    // Keyed by element name, so the checks below do not depend on the order of the list.
    for (const GFxDisplayElement& element : view->GetDisplayList())
        shown[element.name] = element.text;
    // Three spellings of the line break are replaced, in upper case and with a slash or a space
    // before it. The bold tag and the unfinished "<br" at the end stay.
    EXPECT_EQ(u"a.\nb\nc\nd<b>e<br", shown["html"]);
    EXPECT_EQ(u"a.<br>b", shown["plain"]);
}

// The disk opener reads a file whole; a folder standing in its place, or nothing there, opens no file.
TEST(DiskFiles, OnlyARegularFileOpens)
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and the path
    // is taken from it only afterwards.
    char pattern[] = "/tmp/kyn-movie-files-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::filesystem::create_directories(folder / "folder.swf");
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the opener reads them.
    std::ofstream(folder / "movie.swf", std::ios::binary) << "FWS bytes";
    GFxDiskFileOpener opener;
    const GFilePtr movie = opener.OpenFile((folder / "movie.swf").c_str());
    ASSERT_NE(movie.data(), nullptr);
    // "FWS bytes" has 9 characters, which shows that the file was taken whole.
    EXPECT_EQ(movie->GetLength(), 9);
    for (const char* name : {"folder.swf", "missing.swf"})
    {
        // The folder has a file's name and does exist, so a mere check for existence would not
        // tell it from a movie.
        EXPECT_EQ(opener.OpenFile((folder / name).c_str()).data(), nullptr) << name;
    }
    std::filesystem::remove_all(folder);
}

// The display list is read out of the movie again only after it changed: every way the movie changes it
// (a new element, a field set, a removal, in a call between two frames or in a frame) shows at the next read.
TEST_F(Movies, TheDisplayListShowsEveryChangeAtTheNextRead)
{
    GFxMovieViewPtr view = FromSource(std::string(kTiny) + R"lua(
title = ui.text({name = "title", text = "first", x = 1})
function rename(text) title.text = text end
function move(x) title.x = x end
function add() ui.rect({name = "box"}) end
function drop() ui.remove(title) end
function onEnterFrame() if grow then title.width = (title.width or 0) + 1 end end
)lua");
    ASSERT_NE(nullptr, view);
    // Writes the list as "name=text@x/width;" for each element in list order, so one comparison
    // covers content, order and number. The texts are plain ASCII, so narrowing each UTF-16 unit
    // loses nothing.
    const auto shown = [&view]
    {
        std::string text;
        for (const GFxDisplayElement& element : view->GetDisplayList())
            text += element.name + "=" + std::string(element.text.begin(), element.text.end()) + "@" +
                    std::to_string(static_cast<int>(element.x)) + "/" +
                    std::to_string(static_cast<int>(element.width)) + ";";
        return text;
    };
    EXPECT_EQ("title=first@1/0;", shown());
    EXPECT_EQ("title=first@1/0;", shown());
    ASSERT_TRUE(view->Invoke("rename", nullptr, "%s", "second"));
    EXPECT_EQ("title=second@1/0;", shown());
    GFxValue x;
    x.SetNumber(7);
    ASSERT_TRUE(view->Invoke("move", nullptr, &x, 1));
    EXPECT_EQ("title=second@7/0;", shown());
    // The flag the frame takes does not hide a change from the list.
    view->Advance(0.016f);
    // Advance has just taken the change flag, but the prelude's count of changes is not reset with
    // it.
    EXPECT_EQ("title=second@7/0;", shown());
    ASSERT_TRUE(view->Invoke("add", nullptr, nullptr, 0));
    // A new element goes to the end of the list. It was given no text, x or width, which are shown
    // as empty and 0.
    EXPECT_EQ("title=second@7/0;box=@0/0;", shown());
    GFxValue grow;
    grow.SetBoolean(true);
    ASSERT_TRUE(view->SetVariable("grow", grow));
    view->Advance(0.016f);
    view->Advance(0.016f);
    // grow is true for two frames, each adding 1 to a width that started as nil and counted as 0.
    EXPECT_EQ("title=second@7/2;box=@0/0;", shown());
    ASSERT_TRUE(view->Invoke("drop", nullptr, nullptr, 0));
    EXPECT_EQ("box=@0/0;", shown());
}

// Loading a movie must run its script to learn its size. The first instance goes on from that run,
// while a second one needs a run of its own.
TEST_F(Movies, AMoviesScriptRunsOnceForItsLoadAndItsFirstInstance)
{
    const std::string path = ::testing::TempDir() + "starts.lua";
    {
        std::ofstream(path) << "movie = {width = 10, height = 10, frameRate = 30}\n"
                               "print('started')\n"
                               "function poke() fscommand('poked', tostring(mine)) end\n";
    }
    // Counts the runs by the script's print, which lands in the log; the log is never cleared in
    // this test.
    const auto starts = [this]
    {
        size_t count = 0;
        for (const auto& line : log->lines)
            count += line.second.find("started") != std::string::npos ? 1 : 0;
        return count;
    };
    GFxMovieDefPtr def = loader.CreateMovie(path.c_str());
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(10, def->GetMovieInfo().width);
    EXPECT_EQ(1u, starts());
    GFxMovieViewPtr first = loader.CreateInstance(*def);
    ASSERT_NE(nullptr, first);
    // Still one: creating the first instance did not run the script again.
    EXPECT_EQ(1u, starts());
    // The first instance is a movie like any other: its handlers are the loader's and its state its own.
    first->SetVariable("mine", GFxValue::FromString("first"));
    // poke sends the value of mine through fscommand, so the one line "poked|first" shows both
    // that the handler is connected and that the variable reached this state.
    first->Invoke("poke", nullptr, nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"poked|first"}), commands->seen);
    GFxMovieViewPtr second = loader.CreateInstance(*def);
    ASSERT_NE(nullptr, second);
    // The second instance adds a run, and its new state knows nothing of mine.
    EXPECT_EQ(2u, starts());
    GFxValue value;
    EXPECT_FALSE(second->GetVariable(&value, "mine"));
    EXPECT_NE(first.data(), second.data());
}
