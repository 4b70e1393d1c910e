#include "RenderInterfaceRig.h"
#include "RenderMessageFactory.h"

#include "kynrender/ParticleSystem.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetNumValidDisplayModes.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderGetValidDisplayMode.h"
#include "kynrender/RenderMessageRoutes.h"
#include "kynrender/RenderMsg10013.h"
#include "kynrender/RenderMsg10015.h"
#include "kynrender/RenderMsg10017.h"
#include "kynrender/RenderMsg10032.h"
#include "kynrender/RenderMsg10049.h"
#include "kynrender/RenderMsg10050.h"
#include "kynrender/RenderMsg10051.h"
#include "kynrender/RenderMsg10058.h"
#include "kynrender/RenderMsg10059.h"
#include "kynrender/RenderMsg10060.h"
#include "kynrender/RenderMsg10061.h"
#include "kynrender/RenderMsg10062.h"
#include "kynrender/RenderMsg10068.h"
#include "kynrender/RenderPlayParticleEffectMsg.h"
#include "kynrender/RenderReqValidScreensizeMsg.h"
#include "kynrender/ResizeScreenMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
std::set<uint32_t> Ids(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    std::set<uint32_t> ids;
    for (auto [first, last] : ranges)
        for (uint32_t id = first; id <= last; ++id)
            ids.insert(id);
    return ids;
}
} // namespace

// Which path does what for every id of the block: sent ids answer at once and posted ones in the next frame's
// drain, each routed to the interface, the render manager or the merged-geometry manager, or nowhere.
TEST(RenderInterfaceMessages, RoutesOfEveryIdOnBothPaths)
{
    using R = RenderRoute;
    const std::set<uint32_t> sentToManager = {10004, 10005, 10035, 10052, 10053, 10057};
    const std::set<uint32_t> sentToGlom = {10006, 10007, 10008};
    const std::set<uint32_t> sentToInterface = Ids({{10015, 10017},
                                                    {10019, 10019},
                                                    {10023, 10023},
                                                    {10031, 10032},
                                                    {10036, 10039},
                                                    {10041, 10041},
                                                    {10043, 10044},
                                                    {10048, 10051},
                                                    {10058, 10063},
                                                    {10065, 10070}});
    const std::set<uint32_t> postedToManager = Ids({{10000, 10003},
                                                    {10010, 10011},
                                                    {10021, 10030},
                                                    {10033, 10033},
                                                    {10035, 10035},
                                                    {10040, 10040},
                                                    {10045, 10047},
                                                    {10052, 10055},
                                                    {10064, 10064}});
    const std::set<uint32_t> postedToGlom = {10009, 10012, 10020};
    const std::set<uint32_t> postedToInterface = {10016, 10018, 10034, 10043};
    for (uint32_t id = 10000; id <= 10070; ++id)
    {
        const R sent = sentToManager.count(id)     ? R::RenderManager
                       : sentToGlom.count(id)      ? R::GlomManager
                       : sentToInterface.count(id) ? R::Interface
                                                   : R::None;
        const R posted = postedToManager.count(id)     ? R::RenderManager
                         : postedToGlom.count(id)      ? R::GlomManager
                         : postedToInterface.count(id) ? R::Interface
                         : id == 10013                 ? R::ScreenText
                         : id == 10014                 ? R::TargetedText
                                                       : R::None;
        EXPECT_EQ(RenderMessageRoutes::Sent(id), sent) << id;
        EXPECT_EQ(RenderMessageRoutes::Posted(id), posted) << id;
    }
    EXPECT_EQ(RenderMessageRoutes::Sent(9999), R::None);
    EXPECT_EQ(RenderMessageRoutes::Posted(10071), R::None);
}

// Every id sent answers true (10015 only with its font) and every id posted is drained, with and without a
// renderer; only the two texts stay for the frame.
TEST(RenderInterfaceMessages, EveryIdIsAnsweredOnBothPaths)
{
    for (bool withRenderer : {true, false})
    {
        RenderInterfaceRig rig;
        if (!withRenderer)
            rig.setup.createBackend = [](const KYNRenderInterface::RendererArguments&)
            { return std::unique_ptr<NiRenderBackend>(); };
        rig.setup.adapterModes = [](std::vector<NiDisplayMode>& modes) { modes.clear(); };
        KYNRenderInterface& render = rig.Start();
        for (uint32_t id = RenderMessageRoutes::kFirstID; id <= RenderMessageRoutes::kLastID; ++id)
        {
            std::unique_ptr<BaseMessage> message = MakeRenderMessage(id);
            EXPECT_EQ(rig.Send(*message), id != 10015 || withRenderer) << id;
            rig.Post(1.0f, MakeRenderMessage(id));
        }
        render.ProcessMessageQueue();
        EXPECT_EQ(render.GetQueuedCount(), 0u);
        // The posted 10013 and the line the sent 10063 printed.
        EXPECT_EQ(render.GetScreenStrings().size(), 2u);
        EXPECT_EQ(render.GetTargetedStrings().size(), 1u);
        rig.Frame();
        // A send of an add does nothing: it reaches the pipe only when posted.
        NiNodePtr node = new NiNode;
        RenderAddObjectMsg add;
        add.shaderType = 38;
        add.node = node;
        add.renderEnvironment = 1;
        EXPECT_TRUE(rig.Send(add));
        EXPECT_EQ(ShaderObjectData::Get(node), nullptr);
        auto posted = RenderAddObjectMsg::Create();
        posted->shaderType = 38;
        posted->node = node;
        posted->renderEnvironment = 1;
        rig.Post(1.0f, std::move(posted));
        render.ProcessMessageQueue();
        EXPECT_EQ(ShaderObjectData::Get(node) != nullptr, withRenderer);
    }
}

// The measure answers a size with fonts 0-5 only.
TEST(RenderInterfaceMessages, TextIsMeasuredWithTheSixDebugFonts)
{
    RenderInterfaceRig rig;
    rig.Start();
    for (int32_t font : {-1, 0, 5, 6})
    {
        RenderMsg10015 measure;
        measure.fontIndex = font;
        measure.SetText(u"two\nlines");
        const bool valid = font >= 0 && font < 6;
        EXPECT_EQ(rig.Send(measure), valid) << font;
        EXPECT_EQ(measure.width > 0.0f, valid) << font;
        EXPECT_EQ(measure.height > 0.0f, valid) << font;
    }
    RenderMsg10015 small, large;
    small.fontIndex = 0;
    large.fontIndex = 5;
    small.SetText(u"x");
    large.SetText(u"x");
    rig.Send(small);
    rig.Send(large);
    EXPECT_LT(small.height, large.height);
}

// The valid window size while a border is dragged: at least 1024 x 768, the aspect between 1.25 and 16:9 by
// the edge that moved.
TEST(RenderInterfaceMessages, ValidScreenSizeWhileABorderIsDragged)
{
    struct Case
    {
        std::array<int32_t, 4> rect;
        int32_t edge;
        int32_t width, height;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 2, 1024, 768},     // right edge, raised to the minimum
        {{0, 0, 2000, 800}, 6, 1422, 800},    // bottom edge: the width follows the height
        {{0, 0, 2000, 800}, 1, 2000, 1125},   // left edge: the height follows the width
        {{0, 0, 1024, 1200}, 3, 1500, 1200},  // top edge, too narrow: the width grows
        {{10, 10, 2010, 810}, 8, 2000, 1125}, // corner: the height moved less, so it follows the width
        {{0, 0, 1100, 1500}, 4, 1875, 1500},  // corner: the width moved less, so it follows the height
        {{0, 0, 2000, 800}, 9, 2000, 800},    // not an edge: no ratio rule
        {{0, 0, 1280, 1024}, 6, 1280, 1024},  // inside the ratios
    };
    RenderInterfaceRig rig;
    rig.Config().SetUInt32(u"WINDOWED", 0u);
    rig.Start();
    for (const Case& c : cases)
    {
        RenderReqValidScreensizeMsg request;
        request.rect = c.rect;
        request.edge = c.edge;
        EXPECT_TRUE(rig.Send(request));
        EXPECT_EQ(request.width, c.width) << c.edge;
        EXPECT_EQ(request.height, c.height) << c.edge;
    }
    // Corner with both sides changed alike: no rule either.
    RenderReqValidScreensizeMsg same;
    same.rect = {0, 0, 2024, 1768};
    same.edge = 5;
    rig.Send(same);
    EXPECT_EQ(same.width, 2024);
    EXPECT_EQ(same.height, 1768);
}

// In a window the desktop bounds the size first.
TEST(RenderInterfaceMessages, WindowedDragIsBoundedByTheDesktop)
{
    RenderInterfaceRig rig;
    rig.setup.desktopSize = [](int32_t& w, int32_t& h)
    {
        w = 1600;
        h = 900;
    };
    rig.Start();
    RenderReqValidScreensizeMsg request;
    request.rect = {0, 0, 3000, 1000};
    request.edge = 2;
    rig.Send(request);
    EXPECT_EQ(request.width, 1600);
    EXPECT_EQ(request.height, 900);
}

namespace
{
class ModesBackend : public NiRecordingBackend
{
public:
    using NiRecordingBackend::NiRecordingBackend;
    void GetDisplayModes(std::vector<NiDisplayMode>& modes) const override
    {
        modes = {{1024, 768, 32, 60},  {800, 600, 32, 60},   {1024, 768, 32, 75}, {1280, 720, 32, 60},
                 {1920, 1080, 32, 60}, {1280, 1024, 32, 60}, {1920, 1080, 16, 60}};
    }
};
} // namespace

// Display modes of at least 1024 x 768, each size once, in the renderer's order; an index past them leaves
// the answer alone.
TEST(RenderInterfaceMessages, ValidDisplayModesWithoutRepeats)
{
    RenderInterfaceRig rig;
    rig.setup.createBackend = [](const KYNRenderInterface::RendererArguments& a)
    { return std::unique_ptr<NiRenderBackend>(std::make_unique<ModesBackend>(a.width, a.height)); };
    rig.Start();
    RenderGetNumValidDisplayModes count;
    rig.Send(count);
    EXPECT_EQ(count.count, 3);
    const std::pair<int32_t, int32_t> expected[] = {{1024, 768}, {1920, 1080}, {1280, 1024}};
    for (int32_t i = 0; i < 3; ++i)
    {
        RenderGetValidDisplayMode mode;
        mode.index = i;
        rig.Send(mode);
        EXPECT_EQ(std::make_pair(mode.width, mode.height), expected[i]) << i;
    }
    RenderGetValidDisplayMode past;
    past.index = 3;
    past.width = 5;
    rig.Send(past);
    EXPECT_EQ(past.width, 5);
    EXPECT_EQ(past.height, 0);
}

// The running number, the screen size, the subscriptions, the debug mask and the environments.
TEST(RenderInterfaceMessages, AnswersOfTheInterfaceItself)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    for (uint32_t expected : {0u, 1u, 2u})
    {
        RenderMsg10049 number;
        rig.Send(number);
        EXPECT_EQ(number.number, expected);
    }
    RenderGetScreenSizeMsg size;
    rig.Send(size);
    EXPECT_EQ(std::vector<int32_t>({size.width, size.height, size.windowed}),
              std::vector<int32_t>({1024, 768, 1}));

    RenderMsg10050 subscribe;
    subscribe.objectID = 9;
    rig.Send(subscribe);
    subscribe.objectID = 4;
    rig.Send(subscribe);
    rig.Frame();
    EXPECT_EQ(rig.Lines("send 5003"), (std::vector<std::string>{"send 5003 to 5", "send 5003 to 5"}));
    RenderMsg10051 unsubscribe;
    unsubscribe.objectID = 9;
    rig.Send(unsubscribe);
    EXPECT_EQ(render.Get2DPositionSubscribers().size(), 1u);

    RenderMsg10032 mask;
    mask.debugShowFlags = 1ull << 7;
    rig.Send(mask);
    EXPECT_EQ(render.GetDebugShowFlags(), 1ull << 7);

    RenderMsg10068 audio;
    audio.eventFilter = "foot";
    rig.Send(audio);
    EXPECT_TRUE(render.IsShowingAudioGraphics());
    EXPECT_EQ(render.GetAudioEventFilter(), "foot");
    rig.Send(audio);
    EXPECT_FALSE(render.IsShowingAudioGraphics());

    RenderMsg10059 only;
    only.environmentId = 1;
    rig.Send(only);
    RenderMsg10060 add;
    add.environmentIds = {3, 1, 5};
    rig.Send(add);
    RenderMsg10061 remove;
    remove.environmentIds = {1};
    rig.Send(remove);
    RenderMsg10062 active;
    rig.Send(active);
    EXPECT_EQ(active.environmentIds, (std::vector<int32_t>{3, 5}));
    only.environmentId = -1;
    rig.Send(only);
    rig.Send(active);
    EXPECT_TRUE(active.environmentIds.empty());
}

// The copy a sent effect posts for the particle system has backslashes for slashes, the sent message keeps
// its path; without a particle system nothing is posted and no id is taken.
TEST(RenderInterfaceMessages, ParticleEffectCopyHasBackslashes)
{
    RenderPlayParticleEffectMsg effect;
    effect.SetEffectName("mannik/energize/energize");
    effect.group = 3;
    std::unique_ptr<RenderPlayParticleEffectMsg> copy = KYNRenderInterface::MakeParticleEffectCopy(effect);
    EXPECT_STREQ(copy->effectName, "mannik\\energize\\energize");
    EXPECT_STREQ(effect.effectName, "mannik/energize/energize");
    EXPECT_EQ(copy->group, 3);

    RenderInterfaceRig rig;
    rig.Config().SetBool(u"R_PARTICLES_ON", false);
    KYNRenderInterface& render = rig.Start();
    ASSERT_EQ(render.GetRenderManager()->GetParticleSystem(), nullptr);
    EXPECT_TRUE(rig.Send(effect));
    EXPECT_EQ(effect.effectId, 0u);
    EXPECT_EQ(rig.trace, (RenderTrace{"send 10023 to 15"}));
}

// With particles on, the posted copy reaches the particle system in the next frame, which asks for the
// effect's files and keeps the start until they come.
TEST(RenderInterfaceMessages, AParticleEffectCopyStartsInTheParticleSystem)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    ParticleSystem* particles = render.GetRenderManager()->GetParticleSystem();
    ASSERT_NE(particles, nullptr);
    RenderPlayParticleEffectMsg effect;
    effect.SetEffectName("mannik/energize/energize");
    effect.effectId = 31;
    effect.group = 3;
    EXPECT_TRUE(rig.Send(effect));
    EXPECT_EQ(particles->GetPendingCount("mannik\\energize\\energize"), 0u);
    rig.Frame();
    EXPECT_EQ(particles->GetPendingCount("mannik\\energize\\energize"), 1u);
    EXPECT_EQ(rig.Lines("send 11000 to 1").size(), 1u);
    // A group of 0 goes no further than the render interface.
    effect.group = 0;
    effect.effectId = 32;
    rig.Send(effect);
    rig.Frame();
    EXPECT_EQ(particles->GetPendingCount("mannik\\energize\\energize"), 1u);
}

// The screen is resized only to a new size: the device is recreated and its granted size kept.
TEST(RenderInterfaceMessages, ResizeOnlyToANewSize)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    rig.recorder->ClearTrace();
    ResizeScreenMsg same;
    same.width = 1024;
    same.height = 768;
    rig.Send(same);
    EXPECT_FALSE(same.resized);
    EXPECT_TRUE(rig.recorder->GetTrace().empty());
    ResizeScreenMsg larger;
    larger.width = 1280;
    larger.height = 960;
    rig.Send(larger);
    EXPECT_TRUE(larger.resized);
    ASSERT_EQ(rig.recorder->GetTrace().size(), 1u);
    EXPECT_EQ(rig.recorder->GetTrace()[0].m_eKind, NiRecordingBackend::CALL_RECREATE);
    EXPECT_EQ(render.GetBackBufferWidth(), 1280u);
    EXPECT_EQ(render.GetBackBufferHeight(), 960u);
}

// Freeing graphics memory drops every texture and buffer the device holds; a texture comes from a file.
TEST(RenderInterfaceMessages, GraphicsMemoryIsFreedAndTexturesMade)
{
    RenderInterfaceRig rig;
    KYNRenderInterface& render = rig.Start();
    NiRenderer& renderer = *render.GetRenderer();
    NiRenderedTexturePtr target = NiRenderedTexture::Create(16, 16, &renderer);
    NiRenderTargetGroupPtr group = NiRenderTargetGroup::Create(target, &renderer);
    ASSERT_TRUE(renderer.BeginOffScreenFrame());
    ASSERT_TRUE(renderer.BeginUsingRenderTargetGroup(group, NiRenderer::CLEAR_ALL));
    renderer.EndUsingRenderTargetGroup();
    renderer.EndOffScreenFrame();
    EXPECT_GT(rig.recorder->GetResourceBytes(), 0u);
    RenderMsg10058 free;
    EXPECT_TRUE(rig.Send(free));
    EXPECT_EQ(rig.recorder->GetResourceBytes(), 0u);

    RenderMsg10017 missing;
    missing.SetFileName("textures/none.dds");
    EXPECT_TRUE(rig.Send(missing));
    EXPECT_EQ(missing.texture, nullptr);
}
