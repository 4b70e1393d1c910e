/*
 * Starts the render interface in a table of recording neighbours and checks what it makes, posts,
 * writes back and releases. A case changes the rig's configuration or its setup hooks first and
 * calls Start afterwards, because the first start-up pass already reads the configuration and
 * creates the renderer. Start(1) stops after that pass, while Start() also runs the second one.
 * Start clears the trace when its passes are done, so lines read from the rig show only what
 * happened later. The log capture and the profiler outlive a rig, so the tests that read them
 * reset them for each case.
 */
#include "RenderInterfaceRig.h"

#include "kynrender/GlomManager.h"
#include "kynrender/RenderMsg10013.h"
#include "kynrender/RenderMsg10015.h"
#include "kynrender/RenderMsg10049.h"

#include "client/KYNDefaultScreenSize.h"
#include "kynnetclient/NetworkMsg8042.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiGLBackend.h"

#include <gtest/gtest.h>

namespace
{
using Arguments = KYNRenderInterface::RendererArguments;
const std::u16string kWarning =
    u"Specified resolution was below the absolute acceptable minimum - reverting to 640 x 480";

// Sets only size and flags and leaves the remaining fields at the defaults of the argument type.
// The cases compare whole argument sets, so each one also checks that the keys it did not set left
// those defaults alone.
Arguments MakeArguments(uint32_t width, uint32_t height, uint32_t flags)
{
    Arguments arguments;
    arguments.width = width;
    arguments.height = height;
    arguments.flags = flags;
    return arguments;
}
} // namespace

// The ten configuration keys become the renderer's arguments; the size below 640 x 480 is raised, with a
// warning only in a window.
TEST(RenderInterfaceStartup, ConfigurationBecomesTheRendererArguments)
{
    // One configuration with the complete argument set it must give and whether the resolution
    // warning must be logged.
    struct Case
    {
        const char* what;
        std::function<void(KynNameValue&)> configure;
        Arguments expected;
        bool warned;
    };
    // Without any key the flags are 0x28, and RENDERFLAGS is combined with them instead of
    // replacing them: 0x101 | 0x28 = 0x129. A MULTISAMPLING of 1 gives the same arguments as no
    // key at all.
    const Case cases[] = {
        // The size the main window opens at when the settings hold none.
        {"defaults", [](KynNameValue&) {},
         MakeArguments(KYNDefaultScreenSize::kWidth, KYNDefaultScreenSize::kHeight, 0x28), false},
        {"600 x 400 windowed",
         [](KynNameValue& c)
         {
             c.SetUInt32(u"WIDTH", 600u);
             c.SetUInt32(u"HEIGHT", 400u);
         },
         MakeArguments(640, 480, 0x28), true},
        {"600 x 400 full screen",
         [](KynNameValue& c)
         {
             c.SetUInt32(u"WIDTH", 600u);
             c.SetUInt32(u"HEIGHT", 400u);
             // Full screen adds bit 0x04 to the default flags, 0x28 | 0x04 = 0x2C. The size is
             // still raised to 640 x 480, but silently.
             c.SetUInt32(u"WINDOWED", 0u);
         },
         MakeArguments(640, 480, 0x2C), false},
        {"render flags", [](KynNameValue& c) { c.SetUInt32(u"RENDERFLAGS", 0x101u); },
         MakeArguments(1024, 768, 0x129), false},
        {"multisampling 1", [](KynNameValue& c) { c.SetUInt32(u"MULTISAMPLING", 1u); },
         MakeArguments(1024, 768, 0x28), false},
        {"multisampling 4", [](KynNameValue& c) { c.SetUInt32(u"MULTISAMPLING", 4u); },
         []
         {
             // Four samples change the frame buffer mode alone; size and flags stay as in the
             // default case.
             Arguments a = MakeArguments(1024, 768, 0x28);
             a.frameBufferMode = 0x30000;
             return a;
         }(),
         false},
        {"no vertical sync", [](KynNameValue& c) { c.SetBool(u"VSYNC", false); },
         []
         {
             Arguments a = MakeArguments(1024, 768, 0x28);
             a.presentationInterval = 0;
             return a;
         }(),
         false},
        {"the other device values",
         [](KynNameValue& c)
         {
             // The four numbers differ from one another, so two keys that land in each other's
             // field fail the comparison.
             c.SetUInt32(u"DEPTHFORMAT", 77u);
             c.SetUInt32(u"SWAPEFFECT", 2u);
             c.SetUInt32(u"BACKBUFFERCOUNT", 3u);
             c.SetUInt32(u"REFRESHRATE", 75u);
         },
         []
         {
             Arguments a = MakeArguments(1024, 768, 0x28);
             a.depthFormat = 77;
             a.swapEffect = 2;
             a.backBufferCount = 3;
             a.refreshRate = 75;
             return a;
         }(),
         false},
    };
    for (const Case& c : cases)
    {
        // The captured lines are shared by the whole process; a warning left by the 600 x 400
        // windowed case would otherwise count for the cases after it.
        KynLogCapture::Get().lines.clear();
        RenderInterfaceRig rig;
        c.configure(rig.Config());
        // One pass is enough, as the renderer is made in the first.
        KYNRenderInterface& render = rig.Start(1);
        // Exactly one creation means that the first size was accepted and no fallback ran. It is
        // asserted because the next line reads element 0.
        ASSERT_EQ(rig.created.size(), 1u) << c.what;
        EXPECT_EQ(rig.created[0], c.expected) << c.what;
        EXPECT_EQ(render.GetRequestedWidth(), c.expected.width) << c.what;
        EXPECT_EQ(render.GetBackBufferHeight(), c.expected.height) << c.what;
        EXPECT_EQ(KynLogCapture::Get().Contains(kWarning, 3), c.warned) << c.what;
        ASSERT_NE(render.GetRenderer(), nullptr);
        EXPECT_EQ(render.GetRenderer()->GetBackgroundColor(), NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

// A refused size falls back to the first mode of at least 640 x 480, which is written back; without such a
// mode, or when that fails too, the interface runs without a renderer.
TEST(RenderInterfaceStartup, RefusedSizeFallsBackToTheFirstLargeEnoughMode)
{
    // The modes the adapter reports, whether a renderer can be made at the fallback size, how
    // often creation must be tried and whether a renderer exists in the end.
    struct Case
    {
        std::vector<NiDisplayMode> modes;
        bool fallbackWorks;
        size_t attempts;
        bool created;
    };
    // No size is configured, so each case first tries 1024 x 768 and is refused. In the first row
    // 320 x 240 is skipped and 800 x 600 is taken, although the larger 1280 x 1024 follows. In the
    // last two rows no mode qualifies, so there is no second attempt.
    const Case cases[] = {
        {{{320, 240, 32, 60}, {800, 600, 32, 60}, {1280, 1024, 32, 60}}, true, 2, true},
        {{{320, 240, 32, 60}, {800, 600, 32, 60}}, false, 2, false},
        {{{320, 240, 32, 60}}, true, 1, false},
        {{}, true, 1, false},
    };
    for (const Case& c : cases)
    {
        KynLogCapture::Get().lines.clear();
        RenderInterfaceRig rig;
        std::vector<Arguments> attempts;
        // Takes the place of the rig's own factory, so the rig's list of creations stays empty and
        // the attempts are collected here.
        rig.setup.createBackend = [&](const Arguments& arguments) -> std::unique_ptr<NiRenderBackend>
        {
            attempts.push_back(arguments);
            // Refuses the default width, and every width when the fallback is to fail as well. A
            // null backend is how the factory reports a refusal.
            if (arguments.width == 1024 || !c.fallbackWorks)
                return nullptr;
            return std::make_unique<NiRecordingBackend>(arguments.width, arguments.height);
        };
        rig.setup.adapterModes = [&](std::vector<NiDisplayMode>& modes) { modes = c.modes; };
        KYNRenderInterface& render = rig.Start(1);
        ASSERT_EQ(attempts.size(), c.attempts);
        EXPECT_EQ(render.GetRenderer() != nullptr, c.created);
        EXPECT_EQ(KynLogCapture::Get().Contains(u"Unable to create renderer", 4), !c.created);
        if (c.attempts == 2)
        {
            EXPECT_EQ(attempts[1].width, 800u);
            EXPECT_EQ(attempts[1].height, 600u);
            // The retry changes the size and carries the flags over.
            EXPECT_EQ(attempts[1].flags, attempts[0].flags);
        }
        if (c.created)
        {
            // Reads what SetCfgDataMsg brought to the configuration neighbour. The neighbour keeps
            // that apart from the values it answers with, so a size found here was really written
            // back.
            EXPECT_EQ(rig.Neighbour(0).stored.GetUInt32(u"WIDTH"), 800u);
            EXPECT_EQ(rig.Neighbour(0).stored.GetUInt32(u"HEIGHT"), 600u);
            EXPECT_EQ(render.GetRequestedWidth(), 800u);
        }
        else
        {
            // A size that gave no renderer must not reach the settings.
            EXPECT_EQ(rig.Neighbour(0).stored.Size(), 0u);
        }
    }
}

// The first pass makes only the renderer; the second, after every other interface, the render manager, the
// merged-geometry manager, the fonts and the input sink, and posts the playback managers' creation.
TEST(RenderInterfaceStartup, SecondPassStartsTheRestAfterTheOthers)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start(1);
    EXPECT_NE(render.GetRenderer(), nullptr);
    EXPECT_EQ(render.GetRenderManager(), nullptr);
    EXPECT_EQ(render.GetFont(0), nullptr);
    // The same method serves both passes; calling it again on the same object moves on to the
    // second.
    render.Startup();
    ASSERT_NE(render.GetRenderManager(), nullptr);
    EXPECT_NE(render.GetGlomManager(), nullptr);
    EXPECT_TRUE(render.GetRenderManager()->IsUIVisible());
    for (int32_t i = 0; i < KYNRenderInterface::kFontCount; ++i)
        EXPECT_NE(render.GetFont(i), nullptr) << i;
    EXPECT_FLOAT_EQ(render.GetFont(4)->GetHeight(), 35.0f);
    EXPECT_TRUE(render.IsRegistered());
    // The trace was cleared after the first pass, so this line belongs to the second. The prefix
    // matches every post, including those to slot 15, so the comparison also rules out any further
    // one.
    EXPECT_EQ(rig.Lines("post"), (std::vector<std::string>{"post 14016 to 14 at 1.10"}));
    EXPECT_EQ(rig.Lines("send 6018"), (std::vector<std::string>{"send 6018 to 2"}));
    // The second pass keeps the renderer of the first and does not create another.
    EXPECT_EQ(rig.created.size(), 1u);
}

// SHOWDEBUG selects one page: 1, 6, 7 and 9 (the pages that read it) switch the profiler on, 8 and 10 the
// network statistics (10 with the detailed history).
TEST(RenderInterfaceStartup, ShowDebugSelectsItsPage)
{
    // The configured page, the flag mask it must give, whether the profiler runs, and the detail
    // value sent with the network message, where -1 stands for no message.
    struct Case
    {
        uint32_t page;
        uint64_t flags;
        bool profiling;
        int network;
    };
    // The mask is one bit at the page's number, so page 6 gives 1 << 6 = 0x40 and page 10 gives
    // 0x400. Page 0 gives no bit instead of 0x1, and page 64 lies past the last bit of the 64-bit
    // mask and selects nothing.
    const Case cases[] = {{0, 0, false, -1},    {1, 0x2, true, -1},    {2, 0x4, false, -1},
                          {6, 0x40, true, -1},  {7, 0x80, true, -1},   {9, 0x200, true, -1},
                          {8, 0x100, false, 0}, {10, 0x400, false, 1}, {64, 0, false, -1}};
    for (const Case& c : cases)
    {
        RenderInterfaceRig rig;
        // The profiler belongs to the process, so a page that switched it on would show through in
        // the next case. A BeginFrame comes between a change of the switch and the reading of its
        // state, here as well as below.
        GetPerfProfiler().SetEnabled(false);
        GetPerfProfiler().BeginFrame();
        rig.Config().SetUInt32(u"SHOWDEBUG", c.page);
        std::vector<int> detailed;
        // Has to be in place before Start, since the message is sent during start-up. Both network
        // pages ask for recording and differ only in the detailed history.
        rig.Neighbour(10).answers[NetworkMsg8042::kID] = [&](BaseMessage& m)
        {
            auto& statistics = static_cast<NetworkMsg8042&>(m);
            EXPECT_EQ(statistics.recordStatistics, 1);
            detailed.push_back(statistics.detailedHistory);
            return true;
        };
        KYNRenderInterface& render = rig.Start();
        EXPECT_EQ(render.GetDebugShowFlags(), c.flags) << c.page;
        GetPerfProfiler().BeginFrame();
        EXPECT_EQ(GetPerfProfiler().IsEnabled(), c.profiling) << c.page;
        // Comparing the whole list checks the value and also that the message went out exactly
        // once, or not at all.
        EXPECT_EQ(detailed, c.network < 0 ? std::vector<int>{} : std::vector<int>{c.network}) << c.page;
    }
    // Leaves the profiler off for whatever test runs next in the process.
    GetPerfProfiler().SetEnabled(false);
    GetPerfProfiler().BeginFrame();
}

// Without a renderer every frame and message goes by without effect: frames draw nothing, texts do not pile
// up, sends answer true (10015 false) and the posted queue is drained.
TEST(RenderInterfaceStartup, WithoutARendererItRunsAndAnswers)
{
    RenderInterfaceRig rig;
    // Both hooks are needed: with the factory alone refusing, the fallback could still find a mode
    // to try.
    rig.setup.createBackend = [](const Arguments&) { return std::unique_ptr<NiRenderBackend>(); };
    rig.setup.adapterModes = [](std::vector<NiDisplayMode>& modes) { modes.clear(); };
    KYNRenderInterface& render = rig.Start();
    EXPECT_EQ(render.GetRenderer(), nullptr);
    EXPECT_EQ(render.GetRenderManager(), nullptr);
    RenderMsg10015 measure;
    EXPECT_FALSE(rig.Send(measure));
    RenderMsg10049 number;
    EXPECT_TRUE(rig.Send(number));
    rig.Post(0.6f, RenderMsg10013::Create());
    rig.Frame();
    rig.Frame();
    EXPECT_TRUE(render.GetScreenStrings().empty());
    EXPECT_EQ(render.GetQueuedCount(), 0u);
    EXPECT_TRUE(rig.Lines("send 14000").empty());
    std::u16string status;
    render.AppendStatusText(status);
    EXPECT_TRUE(status.empty());
}

// The stop releases in its order and leaves nothing queued; the status text names the device.
TEST(RenderInterfaceStartup, ShutdownReleasesEverythingAndStatusNamesTheDevice)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    std::u16string status;
    render.AppendStatusText(status);
    // The name comes from the recording backend; the headless test relies on its absence to tell a
    // real device.
    EXPECT_NE(status.find(u"Graphics Driver: recording"), std::u16string::npos);
    // No frame runs between this post and the stop, so the message is still waiting when Shutdown
    // is called and must be dropped there.
    rig.Post(1.0f, RenderMsg10013::Create());
    // The rig's destructor calls Shutdown on this interface once more, so a second call has to be
    // harmless.
    render.Shutdown();
    EXPECT_EQ(rig.Lines("send 6019"), (std::vector<std::string>{"send 6019 to 2"}));
    EXPECT_EQ(render.GetQueuedCount(), 0u);
    EXPECT_EQ(render.GetRenderManager(), nullptr);
    EXPECT_EQ(render.GetGlomManager(), nullptr);
    EXPECT_EQ(render.GetFont(0), nullptr);
    EXPECT_EQ(render.GetRenderer(), nullptr);
}

// Headless with Mesa: the interface makes the OpenGL renderer off screen and presents frames cleared white.
TEST(RenderInterfaceStartup, HeadlessRendererPresentsClearedFrames)
{
    RenderInterfaceRig rig;
    // An empty factory makes the interface build its own backend. The rig's recorder pointer stays
    // null in this test.
    rig.setup.createBackend = nullptr;
    rig.Config().SetUInt32(u"WIDTH", 64u);
    rig.Config().SetUInt32(u"HEIGHT", 48u);
    KYNRenderInterface& render = rig.Start();
    ASSERT_NE(render.GetRenderer(), nullptr) << "no OpenGL 3.3 context";
    // Proves that the frames below come from the OpenGL backend.
    ASSERT_NE(dynamic_cast<NiGLBackend*>(&render.GetRenderer()->GetBackend()), nullptr);
    rig.Frame();
    rig.Frame();
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(render.GetRenderer()->ReadFrontBuffer(pixels));
    ASSERT_FALSE(pixels.empty());
    // Looks at the first, the middle and the last pixel. A pixel takes four bytes, hence the minus
    // 4, and its fourth byte is not checked.
    for (size_t i : {size_t{0}, pixels.size() / 2, pixels.size() - 4})
    {
        EXPECT_EQ(pixels[i], 255) << i;
        EXPECT_EQ(pixels[i + 1], 255) << i;
        EXPECT_EQ(pixels[i + 2], 255) << i;
    }
    std::u16string status;
    render.AppendStatusText(status);
    EXPECT_NE(status.find(u"Graphics Driver: "), std::u16string::npos);
    EXPECT_EQ(status.find(u"recording"), std::u16string::npos);
}
