/*
 * Drives a render interface through DebugPageRig and checks its debug output: page selection, the
 * placing, cutting and scrolling of printed lines, text drawn into textures for a target object,
 * the dump to a file, and the spheres that mark sound events. The tests start the rig, script the
 * answers of neighbours they need, send a message or run a frame, then read back queued lines, the
 * message trace or recorded calls. A line posted in one frame is drawn in the next, so checks on
 * drawing need a second frame. DebugTextWindow and the profiler are shared by the whole process,
 * and the rig's constructor resets both.
 */
#include "DebugPageRig.h"

#include "kynrender/AudioDebugPages.h"
#include "kynrender/RenderMsg10014.h"
#include "kynrender/RenderMsg10063.h"
#include "kynrender/RenderMsg10067.h"
#include "kynrender/RenderMsg10068.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderStatisticsPages.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/StringRendered.h"
#include "kynaudio/SoundMsg13012.h"
#include "kyninput/InputMsg6010.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiGLBackend.h"

#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Valid for n from 0 to 63. A shift by 64 or more is undefined in C++, which is why the cases
// beyond the mask spell out 0 instead of calling this.
constexpr uint64_t Page(int32_t n)
{
    return uint64_t{1} << n;
}

// SHOWDEBUG holds a page number, not a mask: 6 becomes 1 << 6, and 63 is the highest bit that
// fits. 64 and 200 must give an empty mask, not a wrapped bit, and 0 selects nothing, so bit 0
// cannot be reached through the setting.
TEST(DebugPageSelection, ShowDebugSelectsOnePageBitAndNothingPastTheMask)
{
    struct Case
    {
        uint32_t showDebug;
        uint64_t mask;
    };
    for (const Case& c :
         {Case{0, 0}, Case{11, Page(11)}, Case{6, Page(6)}, Case{63, Page(63)}, Case{64, 0}, Case{200, 0}})
    {
        // A new rig for each case, because the setting has to be in the configuration before Start
        // for the flags to show it.
        DebugPageRig rig;
        rig.Config().SetUInt32(u"SHOWDEBUG", c.showDebug);
        KYNRenderInterface& render = rig.Start();
        EXPECT_EQ(render.GetDebugShowFlags(), c.mask) << c.showDebug;
    }
}

TEST(DebugPageSelection, TheLowestSelectedPageIsShownAlone)
{
    DebugPageRig rig;
    rig.Start();
    // The figures are microseconds: an average of 20000 over one frame gives 1000000 / 20000 = 50,
    // the "50a" below, and the maximum of 25000 gives 1000000 / 25000 = 40, the first number.
    PerfNode& root = *GetPerfProfiler().GetRoot();
    root.timeSum = 20000;
    root.frameCount = 1;
    root.maxTime = 25000;
    // Page 1 (profiler) and page 6 (the rate alone): only page 1's lines.
    rig.Select(Page(1) | Page(6));
    rig.Frame();
    std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "FPS: 40 (50a)");
    // Pages 3 and 14: the asset metrics alone, so the counters ask nobody.
    rig.trace.clear();
    rig.Select(Page(3) | Page(14));
    rig.Frame();
    // The trace was cleared above, so a request of the counters page found here could come from
    // this frame alone.
    EXPECT_TRUE(rig.Lines("send 11007").empty());
    EXPECT_TRUE(rig.Lines().empty());
    // The graph does not exist yet, since bit 11 has not been set in a frame so far; the next
    // selection brings it into being.
    EXPECT_EQ(rig.render->GetStatisticsPages().GetVisualTracker(), nullptr);
    // Bits 11 and 14: the counters with the memory graph beside them.
    rig.Select(Page(11) | Page(14));
    rig.Frame();
    lines = rig.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "Total ResMgr Objects: 0");
    NiVisualTracker* graph = rig.render->GetStatisticsPages().GetVisualTracker();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), "Performance");
    // The memory graph's bit is no page: with it, page 6 still shows.
    rig.Select(Page(11) | Page(6));
    rig.Frame();
    lines = rig.Lines();
    // A single line shows that neither the counters nor the graph's bit added text. The profiler
    // page's figures are still in place, so the average of 20000 gives 50.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "FPS: 50");
}

// Follows one line through its stages: Frame posts it to the message queue, the next Frame takes
// it out and gives it a pooled string, and that same frame draws it. A page that has been switched
// off therefore leaves one more frame of text behind.
TEST(DebugPageSelection, LinesAreDrawnOneFrameLaterAndOnceMore)
{
    DebugPageRig rig;
    KYNRenderInterface& render = rig.Start();
    rig.Select(Page(6));
    rig.Frame();
    // Posted this frame, in the queue until the next one.
    EXPECT_TRUE(render.GetScreenStrings().empty());
    EXPECT_TRUE(render.GetDebugStringPool().empty());
    rig.Frame();
    ASSERT_EQ(render.GetDebugStringPool().size(), 1u);
    // The rig zeroed the profiler, so there is no frame time to divide by. The page then shows the
    // rate of a one-microsecond frame, 1000000 / 1.
    EXPECT_EQ(render.GetDebugStringPool()[0]->GetText(), "FPS: 1000000");
    // Switched off, the page's last lines are still drawn once.
    rig.Select(0);
    // Clearing the trace before each of the two frames keeps their draws apart: the first still
    // has the line posted before the switch, the second has nothing left.
    rig.recorder->ClearTrace();
    rig.Frame();
    EXPECT_FALSE(rig.recorder->GetDraws().empty());
    rig.recorder->ClearTrace();
    rig.Frame();
    EXPECT_TRUE(rig.recorder->GetDraws().empty());
    EXPECT_TRUE(rig.Lines().empty());
}

// The separator ": " belongs to the value: an empty value leaves the bare label, while an empty
// label still gives ": abc". Each print moves the cursor down 12, so three lines end at 36.
TEST(PrintScreenDebug, JoinsLabelAndValueAndMovesTheCursor)
{
    DebugPageRig rig;
    rig.Start();
    RECT cursor;
    SetRect(&cursor, 7, 0, 0, 0);
    printScreenDebug(u"FPS", u"", &cursor, 1.0f, 1.0f, 0.0f, 1.0f);
    printScreenDebug(u"", u"abc", &cursor, 0.0f, 1.0f, 0.0f, 0.5f);
    printScreenDebug(u"Load Queue", u"3", &cursor, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(cursor.top, 36);
    const std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "FPS");
    EXPECT_EQ(lines[1].text, ": abc");
    EXPECT_EQ(lines[2].text, "Load Queue: 3");
    EXPECT_EQ(lines[1].x, 7);
    EXPECT_EQ(lines[1].y, 12);
    EXPECT_EQ(lines[1].a, 0.5f);
    const DebugTextWindow& window = DebugTextWindow::Get();
    // The right edge comes from the longest line: "Load Queue: 3" has 13 characters of 8 pixels,
    // starting at x 7, so 7 + 104 = 111.
    EXPECT_EQ(window.contentRight, 7 + 8 * 13);
    EXPECT_EQ(window.contentBottom, 36);
    EXPECT_EQ(window.visibleHeight, 36);
}

// The window is 600 high and a line may start at 600 but not at 601. Lines that are not posted
// still move the cursor and extend the content, because scrolling needs to know how far the text
// reaches.
TEST(PrintScreenDebug, ALineBelowTheWindowIsNotPostedButCounted)
{
    DebugPageRig rig;
    rig.Start();
    RECT cursor;
    SetRect(&cursor, 0, 600, 0, 0);
    printScreenDebug(u"last", u"", &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    printScreenDebug(u"below", u"", &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "last");
    // The second print starts at 612, where the first left the cursor, and so is not posted.
    EXPECT_EQ(lines[0].y, 600);
    // y 612 is past the window too, as 601 would be.
    RECT at601;
    SetRect(&at601, 0, 601, 0, 0);
    printScreenDebug(u"601", u"", &at601, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(rig.Lines().empty());
    const DebugTextWindow& window = DebugTextWindow::Get();
    // 600 plus two lines of 12. The print at 601 ended at 613, which does not lower the 624
    // already reached: contentBottom keeps the largest value, and visibleHeight stops at 600.
    EXPECT_EQ(window.contentBottom, 624);
    EXPECT_EQ(window.visibleHeight, 600);
    DebugTextWindow::Get().Reset();
    // The earlier print moved this cursor to 613, so it is put back to 601. After the Reset the
    // bottom is measured afresh: 601 + 12 = 613. The window reference taken above stays good, as
    // Reset acts on the same object.
    SetRect(&at601, 0, 601, 0, 0);
    printScreenDebug(u"601", u"", &at601, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_TRUE(rig.Lines().empty());
    EXPECT_EQ(window.contentBottom, 613);
    EXPECT_EQ(window.visibleHeight, 600);
}

// A line holds at most 259 characters. A value that would not fit is left out whole together with
// its separator, and a label that is too long by itself is cut at 259.
TEST(PrintScreenDebug, TooLongTextsKeepTheLabelWithinTheLine)
{
    DebugPageRig rig;
    rig.Start();
    RECT cursor;
    const std::u16string label(200, u'L');
    // 200 for the label, 2 for ": " and 57 for the value make exactly 259. One more character
    // makes 260 and costs the line its value.
    const std::u16string fits(57, u'v');
    const std::u16string tooLong(58, u'v');
    const std::u16string hugeLabel(300, u'n');
    printScreenDebug(label.c_str(), fits.c_str(), &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    printScreenDebug(label.c_str(), tooLong.c_str(), &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    printScreenDebug(hugeLabel.c_str(), u"", &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    printScreenDebug(hugeLabel.c_str(), u"value", &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text.size(), 259u);
    EXPECT_EQ(lines[1].text, std::string(200, 'L'));
    EXPECT_EQ(lines[2].text, std::string(259, 'n'));
    EXPECT_EQ(lines[3].text, std::string(259, 'n'));
    // The message's own length has to agree with the cut text. Lines() has moved the messages into
    // GetScreenStrings but has not drawn them, so they can still be looked up by their order of
    // posting.
    EXPECT_EQ(rig.render->GetScreenStrings()[2]->textLength, 259);
}

// A sender outside the render interface carries its cursor inside the message, and the handler
// writes the moved position back into it. Sending the same message twice thus prints two lines, at
// 48 and 60, and leaves the cursor at 72.
TEST(PrintScreenDebug, OtherSubsystemsPrintThroughTheirOwnCursor)
{
    DebugPageRig rig;
    rig.Start();
    RenderMsg10063 line;
    line.label = u"Zone";
    line.value = u"1100";
    line.cursor = {30, 48, 0, 0};
    line.color = NiColorA(0.0f, 1.0f, 0.0f, 1.0f);
    rig.Send(line);
    rig.Send(line);
    EXPECT_EQ(line.cursor[1], 72);
    const std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "Zone: 1100");
    EXPECT_EQ(lines[1].x, 30);
    EXPECT_EQ(lines[1].y, 60);
}

// A click near the top of the window scrolls up and one near the bottom scrolls down, by 60 pixels
// or five lines of 12. The offset stays between 0 and the content height less the visible height,
// here 1200 - 600 = 600.
TEST(DebugTextWindow, ClicksScrollByAWindowStepWithinTheContent)
{
    DebugPageRig rig;
    KYNRenderInterface& render = rig.Start();
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    // ButtonPressed carries no position, so the render interface asks the input neighbour for it.
    // The answer reads the two variables by reference, which lets click() move the mouse between
    // presses.
    rig.Neighbour(2).answers[InputMsg6010::kID] = [&](BaseMessage& m)
    {
        static_cast<InputMsg6010&>(m).x = mouseX;
        static_cast<InputMsg6010&>(m).y = mouseY;
        return true;
    };
    auto click = [&](int32_t x, int32_t y)
    {
        mouseX = x;
        mouseY = y;
        render.ButtonPressed(223, true);
    };
    auto printHundredLines = []
    {
        RECT cursor;
        for (int i = 0; i < 100; ++i)
            printScreenDebug(u"line", u"", &cursor, 1.0f, 1.0f, 1.0f, 1.0f);
    };
    DebugTextWindow& window = DebugTextWindow::Get();
    printHundredLines();
    // At the top already, a click on the upper area must not take the offset below zero.
    click(10, 10);
    EXPECT_EQ(window.scrollOffset, 0);
    std::vector<int32_t> offsets;
    for (int i = 0; i < 12; ++i)
    {
        click(10, 590);
        offsets.push_back(window.scrollOffset);
    }
    // Ten steps of 60 use up the 600 pixels that lie outside the window; the last two clicks find
    // no more content and change nothing.
    EXPECT_EQ(offsets, (std::vector<int32_t>{60, 120, 180, 240, 300, 360, 420, 480, 540, 600, 600, 600}));
    // Scrolled, only the lines in the window are posted, each at its place on the screen.
    rig.Lines();
    // The first hundred lines, posted unscrolled, were taken off the queue above. The bottom is
    // set to 0 because it only grows while lines are printed, and this round is to measure it
    // anew.
    window.contentBottom = 0;
    printHundredLines();
    const std::vector<DebugLine> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front().y, 0);
    EXPECT_EQ(lines.back().y, 588);
    click(10, 10);
    EXPECT_EQ(window.scrollOffset, 540);
    // Another button, or a click beside the areas, leaves the window as it is.
    render.ButtonPressed(224, true);
    // The press of button 224 happened with the mouse still at (10, 10), where button 223 would
    // have scrolled up to 480. This click has the right height for scrolling down but lies too far
    // to the right.
    click(300, 590);
    EXPECT_EQ(window.scrollOffset, 540);
    // A new page starts at the top.
    rig.Select(Page(6));
    EXPECT_EQ(window.scrollOffset, 0);
}

// A message posted with a target object is drawn into a texture of its own size, and that texture
// is offered to the object through a wrapped StringRendered. Resource bytes are compared before
// and after to prove that the texture lives exactly as long as someone holds it.
TEST(TargetedStrings, AreDrawnIntoATextureForTheirTargetOrDropped)
{
    DebugPageRig rig;
    rig.Start();
    NiTexturePtr kept;
    uint64_t uniqueID = 0;
    bool handled = true;
    rig.Neighbour(5).answers[GameMsgWrapperBase::kMessageID] = [&](BaseMessage& m)
    {
        // Game messages of every type arrive under one message ID, so the type has to be found
        // with a cast. Returning false tells the sender that the message was not handled.
        auto* rendered = dynamic_cast<GameMsgWrapper<StringRendered>*>(&m);
        if (rendered == nullptr || !handled)
            return false;
        EXPECT_EQ(rendered->targetID, 77u);
        // The smart pointer keeps the texture alive after the frame, when the render interface has
        // let go of it.
        kept = rendered->msg.renderedtexture;
        uniqueID = rendered->msg.i64UniqueID;
        return true;
    };
    auto post = [&](int32_t font)
    {
        auto text = std::make_unique<RenderMsg10014>();
        text->fontIndex = font;
        std::u16string_view hello = u"+25";
        std::copy(hello.begin(), hello.end(), text->text);
        // The copy writes three characters and no terminator, so the length has to be set to
        // match.
        text->textLength = 3;
        text->x = 32.0f;
        text->y = 16.0f;
        text->textureWidth = 64;
        text->textureHeight = 32;
        text->textFlags = 3;
        text->color = NiColorA(1.0f, 1.0f, 1.0f, 0.0f);
        text->targetObject = 77;
        text->requestID = 9;
        rig.Post(0.6f, std::move(text));
    };
    // Measured before anything is posted, so that the comparisons below cover whatever the frame
    // creates for the text, not the texture alone.
    const size_t bytesBefore = rig.recorder->GetResourceBytes();
    post(0);
    post(6);
    rig.Frame();
    // Both strings must have left the list after one frame, the one with font 6 as well as the one
    // with font 0.
    EXPECT_TRUE(rig.render->GetTargetedStrings().empty());
    ASSERT_TRUE(kept);
    EXPECT_EQ(uniqueID, 9u);
    EXPECT_EQ(kept->GetWidth(), 64u);
    EXPECT_GT(rig.recorder->GetResourceBytes(), bytesBefore);
    // This was the last reference. If the render interface still held the texture or its target
    // group, the byte count would stay above the starting value.
    kept = nullptr;
    EXPECT_EQ(rig.recorder->GetResourceBytes(), bytesBefore);
    // A target that does not take the texture leaves none behind.
    handled = false;
    // With handled now false the answer returns before it stores the texture, so nobody takes a
    // reference and the frame must free everything itself.
    post(0);
    rig.Frame();
    EXPECT_EQ(rig.recorder->GetResourceBytes(), bytesBefore);
}

// The text's group draws with the default group's depth and stencil where the device can share them, with its
// own where the texture is larger than the back buffer; a group the device will not draw into is no drawn
// texture, so nothing is handed to the target.
TEST(TargetedStrings, ShareTheDefaultDepthStencilAndAreOnlyHandedOverWhenDrawn)
{
    // Three cases: 64 wide can share the default depth and stencil, 2048 wide needs its own, and a
    // refused target must end in a log entry instead of a message to the object.
    DebugPageRig rig;
    rig.Start();
    struct Seen
    {
        bool sent = false;
        bool shared = false;
        bool drewText = false;
    } seen;
    // The checks on the group have to run inside this answer, since the recorded calls lead to the
    // texture's group through m_pkTarget and the group does not outlast the handover by design of
    // the frame.
    rig.Neighbour(5).answers[GameMsgWrapperBase::kMessageID] = [&](BaseMessage& m)
    {
        auto* rendered = dynamic_cast<GameMsgWrapper<StringRendered>*>(&m);
        if (rendered == nullptr)
            return false;
        seen.sent = true;
        // The group is still alive while its texture is handed over.
        for (const NiRecordingBackend::Call& call : rig.recorder->GetTrace())
        {
            // Calls on other targets, such as the back buffer, are passed over by comparing
            // textures. Several calls can match, so the draw flag is gathered over all of them and
            // a later call of another kind does not clear it.
            if (call.m_pkTarget && call.m_pkTarget->GetTexture() == rendered->msg.renderedtexture)
            {
                seen.shared = call.m_pkTarget->SharesDefaultDepthStencil();
                seen.drewText = seen.drewText || call.m_eKind == NiRecordingBackend::CALL_DRAW;
            }
        }
        return true;
    };
    struct Case
    {
        uint16_t width;
        bool refuseTextureTargets;
        bool sent;
        bool shared;
    };
    for (const Case& c :
         {Case{64, false, true, true}, Case{2048, false, true, false}, Case{64, true, false, false}})
    {
        SCOPED_TRACE(std::to_string(c.width) + (c.refuseTextureTargets ? " refused" : ""));
        // Put back to all false, or the refused case, which sends nothing, would be judged by the
        // results of the case before it.
        seen = Seen();
        // Earlier groups are gone; only this frame's calls are looked at.
        rig.recorder->ClearTrace();
        // The log capture is shared by the process; an entry from an earlier case would otherwise
        // be found again.
        KynLogCapture::Get().Clear();
        rig.recorder->SetRefuseTextureTargets(c.refuseTextureTargets);
        const size_t bytesBefore = rig.recorder->GetResourceBytes();
        auto text = std::make_unique<RenderMsg10014>();
        std::u16string_view hello = u"+25";
        std::copy(hello.begin(), hello.end(), text->text);
        text->textLength = 3;
        text->textureWidth = c.width;
        text->textureHeight = 32;
        text->color = NiColorA(1.0f, 1.0f, 1.0f, 0.0f);
        text->targetObject = 77;
        rig.Post(0.6f, std::move(text));
        rig.Frame();
        rig.recorder->SetRefuseTextureTargets(false);
        EXPECT_EQ(seen.sent, c.sent);
        EXPECT_EQ(seen.shared, c.shared);
        // Text is drawn into the texture exactly when the texture is handed over, so an empty one
        // never reaches the target.
        EXPECT_EQ(seen.drewText, c.sent);
        EXPECT_EQ(KynLogCapture::Get().Contains(u"RenderTargetedStrings - Failed To Draw", 4), !c.sent);
        if (!c.sent)
            EXPECT_EQ(rig.recorder->GetResourceBytes(), bytesBefore);
    }
}

// Runs the pages in dump mode, where printed lines go to the named file instead of the screen, and
// compares the whole file. The process ID in the file name keeps test runs that happen side by
// side from overwriting each other.
TEST(DebugPageDump, WritesTheMetricShaderAndCounterPagesAsLabelColonValueAndDrawsNothing)
{
    DebugPageRig rig;
    KYNRenderInterface& render = rig.Start();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kynrender-dump-" + std::to_string(::getpid()) + ".txt");
    RenderMsg10067 dump;
    dump.fileName = UTF8ToWString(path.string());
    rig.Send(dump);
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    // Removed before the comparison, so a failing check leaves no file behind.
    std::filesystem::remove(path);
    // Four metric pages (each followed by a line break), the shader page and a line break, the counters.
    EXPECT_EQ(text.str(), "\n\n\n\n"
                          "(Shader Index): (total objects, nodes and verts using this shader, respectively)\n"
                          "Generic fixed function: 0 (doesn't include particles)\n"
                          "Shader Nax: None of the shaders appear to have visible shapes\n"
                          "\n"
                          "Total ResMgr Objects: 0: \n"
                          "Load Queue: 0: \n"
                          "Callback Queue: 0: \n"
                          "Delayed Load Queue: 0: \n"
                          "Priority 1 Download Queue: 0: \n"
                          "Background Download Queues: 0: \n"
                          " : \n"
                          "Ghosted Objects: 0: \n"
                          "Total Game Objects: 0: \n");
    // If the mode stayed on after the dump, later lines would keep going to the file. In the
    // expected text, the counters end in ": " because a dump writes the separator even for an
    // empty value, unlike the screen.
    EXPECT_TRUE(rig.Lines().empty());
    EXPECT_FALSE(DebugTextWindow::Get().debugDumpActive);
    // A file that cannot be opened writes nothing and leaves the dump mode off.
    dump.fileName = u"/nonexistent-folder/dump.txt";
    rig.Send(dump);
    EXPECT_FALSE(DebugTextWindow::Get().debugDumpActive);
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-folder/dump.txt"));
    // A frame after the failed dump shows that no line was left in the queue by either dump.
    rig.Frame();
    EXPECT_TRUE(render.GetScreenStrings().empty());
}

// The audio graphics: two spheres per 3-D event instance, pooled, from the resource manager.
class AudioGraphicsTest : public ::testing::Test
{
protected:
    // Stands in for the sound interface, which lists the event instances, and for the resource
    // manager, which is asked for one sphere per pooled node. The tests change answered and
    // sources between frames, and the answers read them at the time of the call.
    AudioGraphicsTest()
    {
        rig.Start();
        rig.Neighbour(7).answers[SoundMsg13012::kID] = [this](BaseMessage& m)
        {
            auto& request = static_cast<SoundMsg13012&>(m);
            filters.push_back(request.nameFilter);
            // The handler returns true in either case; it is this flag in the message that tells
            // the render interface whether the list of sources counts.
            request.answer = answered;
            request.sources = sources;
            return true;
        };
        rig.Neighbour(1).answers[ResMgrLoadGeoAssetMsg::kID] = [this](BaseMessage& m)
        {
            auto& sphere = static_cast<ResMgrLoadGeoAssetMsg&>(m);
            EXPECT_EQ(sphere.destination, 0);
            EXPECT_EQ(sphere.loadKind, 7);
            EXPECT_EQ(sphere.geometryName, "KVAudioEventInstanceSphere");
            EXPECT_EQ(NiColorA(sphere.red, sphere.green, sphere.blue, sphere.alpha), NiColorA(0, 1, 1, 1));
            // A radius of one makes the scale of the node equal to the distance it stands for, so
            // a pooled sphere can be given new distances without loading geometry again.
            EXPECT_EQ(sphere.radius, 1.0f);
            EXPECT_TRUE(sphere.receivingNode);
            requested.push_back(sphere.receivingNode);
            return true;
        };
    }
    // The same message switches the graphics on and off by turns, starting from off, and brings a
    // filter that is stored in both cases.
    void Toggle(const std::string& filter)
    {
        RenderMsg10068 toggle;
        toggle.eventFilter = filter;
        rig.Send(toggle);
    }
    static KVAudio::CKVAudioEventInstance3DStats At(float x, float minimum, float maximum)
    {
        return KVAudio::CKVAudioEventInstance3DStats{x, 2.0f, 3.0f, minimum, maximum};
    }
    const std::vector<NiNodePtr>& Nodes() { return rig.render->GetAudioPages().GetAudioGraphicsNodes(); }

    DebugPageRig rig;
    bool answered = true;
    std::vector<KVAudio::CKVAudioEventInstance3DStats> sources;
    std::vector<std::string> filters;
    std::vector<NiNodePtr> requested;
};

// Every source takes two neighbouring nodes, first the minimum and then the maximum distance. The
// minima 0.25 and -3 both end up as scale 1, while the maxima 2.5 and -4 give 2.5 and 4.
TEST_F(AudioGraphicsTest, SpheresFollowTheInstancesAndTakeTheirDistancesAsScales)
{
    Toggle("Amb_");
    sources = {At(1.0f, 0.25f, 2.5f), At(2.0f, -3.0f, -4.0f)};
    rig.Frame();
    EXPECT_EQ(filters, std::vector<std::string>{"Amb_"});
    const std::vector<DebugLine> status = rig.Lines();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].text, "Rendering KVAudio graphics (KVAudioEventName filter is 'Amb_')...");
    EXPECT_EQ(status[0].x, 25);
    EXPECT_EQ(status[0].y, 25);
    ASSERT_EQ(Nodes().size(), 4u);
    EXPECT_EQ(requested.size(), 4u);
    const float scales[] = {1.0f, 2.5f, 1.0f, 4.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Nodes()[i].data(), requested[i].data());
        EXPECT_EQ(Nodes()[i]->GetScale(), scales[i]) << i;
        EXPECT_EQ(Nodes()[i]->GetTranslate(), NiPoint3(i < 2 ? 1.0f : 2.0f, 2.0f, 3.0f)) << i;
    }
    // An unanswered request leaves the spheres as they were.
    answered = false;
    // The list is emptied as well, so the four spheres would vanish if the list were used in spite
    // of the missing answer.
    sources.clear();
    rig.Frame();
    EXPECT_EQ(Nodes().size(), 4u);
}

// Three sources need six nodes and one needs two, so four are removed from the end of the pool and
// none is requested anew.
TEST_F(AudioGraphicsTest, ThePoolShrinksByRemovalsAndSwitchingOffEmptiesIt)
{
    Toggle("");
    sources = {At(0, 1, 2), At(0, 1, 2), At(0, 1, 2)};
    rig.Frame();
    EXPECT_EQ(rig.Lines()[0].text, "Rendering KVAudio graphics (no KVAudioEventName filter)...");
    ASSERT_EQ(Nodes().size(), 6u);
    // Holding a reference keeps this node's address from being reused, which makes the pointer
    // comparison below meaningful.
    const NiNodePtr kept = Nodes()[1];
    sources = {At(5, 1, 2)};
    rig.trace.clear();
    rig.Frame();
    EXPECT_EQ(Nodes().size(), 2u);
    EXPECT_EQ(Nodes()[1].data(), kept.data());
    EXPECT_EQ(rig.Lines("post 10020"), std::vector<std::string>(4, "post 10020 to 15 at 1.00"));
    EXPECT_EQ(requested.size(), 6u);
    // Twice more with different filters: off with the second filter kept, every sphere removed.
    Toggle("first");
    EXPECT_FALSE(rig.render->IsShowingAudioGraphics());
    EXPECT_TRUE(Nodes().empty());
    // The toggles run off, on, off. The filter of the last one is stored although it switches the
    // graphics off, and a frame then no longer asks the sound interface.
    Toggle("second");
    Toggle("third");
    EXPECT_FALSE(rig.render->IsShowingAudioGraphics());
    EXPECT_EQ(rig.render->GetAudioEventFilter(), "third");
    rig.trace.clear();
    rig.Frame();
    EXPECT_TRUE(rig.Lines("send 13012").empty());
}

// Under Mesa: the page's lines come out as text over the dimmed backdrop of the next frame.
TEST(DebugOverlayUnderGL, APageDrawsTextPixelsInsideItsBackdrop)
{
    // Clearing createBackend replaces the recording backend with the real one, so this needs a
    // working OpenGL context. Page 1 is chosen through the configuration before Start.
    DebugPageRig rig;
    rig.setup.createBackend = nullptr;
    rig.Config().SetUInt32(u"SHOWDEBUG", 1u);
    KYNRenderInterface& render = rig.Start();
    ASSERT_NE(render.GetRenderer(), nullptr) << "no OpenGL 3.3 context";
    ASSERT_NE(render.GetFont(0), nullptr);
    // The first frame posts the lines, the second draws them with the backdrop behind.
    rig.Frame();
    rig.Frame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render.GetRenderer()->ReadFrontBuffer(pixels));
    const int width = static_cast<int>(render.GetRenderer()->GetDefaultRenderTargetGroup()->GetWidth());
    const int height = static_cast<int>(render.GetRenderer()->GetDefaultRenderTargetGroup()->GetHeight());
    // Four bytes per pixel. The loop below indexes the buffer by width and height, so a wrong size
    // has to stop the test here.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4u);
    const DebugTextWindow& window = DebugTextWindow::Get();
    ASSERT_GT(window.contentRight, 0);
    // The FPS line at y 100 and the profiler's root line below it.
    ASSERT_GE(window.visibleHeight, 124);
    int backdrop = 0;
    int text = 0;
    int outside = 0;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The backdrop may reach one line height below the text; a dimmed pixel beyond that,
            // or right of the longest line, counts as outside.
            const bool inside = x < window.contentRight && y < window.visibleHeight + 12;
            const bool dimmed =
                std::abs(p[0] - 102) <= 3 && std::abs(p[1] - 102) <= 3 && std::abs(p[2] - 102) <= 3;
            // The FPS and root lines are yellow or red; either leaves blue low.
            const bool lettered = p[0] > 200 && p[2] < 60;
            backdrop += inside && dimmed ? 1 : 0;
            text += inside && lettered ? 1 : 0;
            outside += !inside && dimmed ? 1 : 0;
        }
    }
    // Loose lower bounds, as the exact number of pixels depends on the font and the rasteriser.
    // The count outside is exact: one dimmed pixel in the wrong place fails the test.
    EXPECT_GT(backdrop, 1000);
    EXPECT_GT(text, 20);
    EXPECT_EQ(outside, 0);
}
} // namespace
