// The post-process chain over recording effects: where the scene goes, which target each enabled effect
// draws into, the skipped disabled effects, the clock, device resets, the summed statistics and clearing.
#include "kynrender/PostProcessManager.h"

#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The calls every effect of one chain makes, in order.
using ChainLog = std::vector<std::string>;

class RecordingEffect : public PostProcessEffect
{
public:
    RecordingEffect(const std::string& name, ChainLog& log, bool initialises = true)
        : m_log(log), m_initialises(initialises)
    {
        SetName(name);
        // Each effect owns its input group, so tests can tell by pointer alone whose input the
        // scene or another effect was sent to.
        m_input = NiRenderTargetGroup::Create(NiRenderedTexture::Create(4, 4));
    }
    bool SetOutputTarget(NiRenderTargetGroup* target) override
    {
        m_output = target;
        return true;
    }
    NiRenderTargetGroup* GetOutputTarget() const override { return m_output; }
    // Logs before answering, so a refused effect leaves an "initialise" entry too. Returning false
    // is what makes AddEffect turn the effect down.
    bool Initialize() override
    {
        m_log.push_back(GetName() + " initialise");
        return m_initialises;
    }
    void Shutdown() override { m_log.push_back(GetName() + " shutdown"); }
    NiRenderTargetGroup* GetInputTarget() const override { return m_input; }
    NiRenderedTexture* GetInputTexture() const override { return m_input->GetTexture(); }
    void OnDeviceReset() override { m_log.push_back(GetName() + " reset"); }

    NiRenderTargetGroup* drawnInto = nullptr;
    bool groupInUseBefore = false;
    float drawnAt = -1;
    unsigned int objects = 0;

protected:
    // Draws into its output as a real effect does, and leaves it in use.
    bool DoRender(NiRenderer& renderer) override
    {
        m_log.push_back(GetName() + " render");
        // Must be read before the Begin call below, which puts a group in use whatever the chain
        // did beforehand.
        groupInUseBefore = renderer.IsRenderTargetGroupActive();
        renderer.BeginUsingRenderTargetGroup(m_output, NiRenderer::CLEAR_ALL);
        drawnInto = m_output;
        drawnAt = GetTime();
        // The statistics are set only while drawing, so an effect has to be rendered once before
        // its numbers can show up in the chain's sums.
        m_uiObjectsDrawn = objects;
        m_fCullTime = 0.25f;
        return true;
    }

private:
    ChainLog& m_log;
    bool m_initialises;
    NiRenderTargetGroupPtr m_input;
    NiRenderTargetGroupPtr m_output;
};
NiSmartPointer(RecordingEffect);

class PostProcessChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        renderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>());
        output = NiRenderTargetGroup::Create(NiRenderedTexture::Create(8, 8));
    }
    // Adding an effect writes its "initialise" entry, which is why tests clear the log before they
    // compare the calls of a later step.
    RecordingEffectPtr Add(const std::string& name, bool enabled = true)
    {
        RecordingEffectPtr effect = new RecordingEffect(name, log);
        effect->SetActive(enabled);
        EXPECT_TRUE(chain->AddEffect(effect));
        return effect;
    }
    void Render()
    {
        ASSERT_TRUE(renderer->BeginFrame());
        chain->Render(*renderer);
        // No group was in use when the chain started here, so it has to end the one its last
        // effect left open.
        EXPECT_FALSE(renderer->IsRenderTargetGroupActive());
        renderer->EndFrame();
        renderer->DisplayFrame();
    }

    // Declared before the chain and so destroyed after it: the effects hold a reference to this
    // log.
    ChainLog log;
    std::unique_ptr<NiRenderer> renderer;
    NiRenderTargetGroupPtr output;
    PostProcessManagerPtr chain = new PostProcessManager;
};
} // namespace

TEST_F(PostProcessChainTest, WithoutAnEnabledEffectTheSceneGoesStraightToTheOutput)
{
    EXPECT_EQ(chain->Prepare(1.0f, *renderer), renderer->GetDefaultRenderTargetGroup());
    EXPECT_EQ(chain->GetInputTexture(), nullptr);
    chain->SetOutputTarget(output);
    EXPECT_EQ(chain->Prepare(1.0f, *renderer), output);
    RecordingEffectPtr off = Add("off", false);
    // A chain holding only a disabled effect answers like an empty one.
    EXPECT_EQ(chain->Prepare(1.0f, *renderer), output);
    log.clear();
    Render();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(off->drawnInto, nullptr);
}

TEST_F(PostProcessChainTest, EachEnabledEffectDrawsIntoTheNextEnabledOnesInput)
{
    RecordingEffectPtr first = Add("first");
    RecordingEffectPtr skipped = Add("skipped", false);
    RecordingEffectPtr last = Add("last");
    chain->SetOutputTarget(output);
    EXPECT_EQ(chain->Prepare(2.5f, *renderer), first->GetInputTarget());
    EXPECT_EQ(chain->GetInputTexture(), first->GetInputTexture());
    log.clear();
    Render();
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(log, (ChainLog{"first render", "last render"}));
    EXPECT_EQ(first->drawnInto, last->GetInputTarget());
    EXPECT_EQ(last->drawnInto, output);
    EXPECT_EQ(skipped->drawnInto, nullptr);
    // Still null as constructed: the chain gives a disabled effect no output at all.
    EXPECT_EQ(skipped->GetOutputTarget(), nullptr);
    EXPECT_EQ(first->drawnAt, 2.5f);
    // The first disabled: the scene goes to the last one, which draws into the default group.
    first->SetActive(false);
    chain->SetOutputTarget(nullptr);
    EXPECT_EQ(chain->Prepare(3.0f, *renderer), last->GetInputTarget());
    Render();
    EXPECT_EQ(last->drawnInto, renderer->GetDefaultRenderTargetGroup());
}

TEST_F(PostProcessChainTest, ResetsReachEnabledEffectsAndStatisticsSumOverAll)
{
    RecordingEffectPtr on = Add("on");
    RecordingEffectPtr off = Add("off");
    on->objects = 3;
    off->objects = 4;
    Render();
    // Disabled only after it has drawn, so its numbers stay in the sums below: 3 + 4 = 7 objects
    // and 0.25 + 0.25 = 0.5 of cull time. The reset, in contrast, passes it by.
    off->SetActive(false);
    // An effect that does not initialise is not taken.
    RecordingEffectPtr broken = new RecordingEffect("broken", log, false);
    EXPECT_FALSE(chain->AddEffect(broken));
    EXPECT_EQ(chain->GetEffects().size(), 2u);
    log.clear();
    chain->NotifyDeviceReset();
    EXPECT_EQ(log, (ChainLog{"on reset"}));
    EXPECT_EQ(chain->GetObjectsDrawn(), 7u);
    EXPECT_FLOAT_EQ(chain->GetCullTime(), 0.5f);
    log.clear();
    chain->ClearEffects();
    // Shutdown reaches the disabled effect as well, in the order of adding. The refused one is
    // missing because the chain never held it.
    EXPECT_EQ(log, (ChainLog{"on shutdown", "off shutdown"}));
    EXPECT_TRUE(chain->GetEffects().empty());
}

TEST_F(PostProcessChainTest, EveryEffectStartsWithoutAGroupAndTheLastOnesStaysWhenOneWasInUse)
{
    RecordingEffectPtr first = Add("first");
    RecordingEffectPtr last = Add("last");
    chain->SetOutputTarget(output);
    ASSERT_TRUE(renderer->BeginFrame());
    // Opens a group before the chain runs, the opposite of the Render helper. This decides whether
    // the chain leaves its last target in use.
    ASSERT_TRUE(renderer->BeginUsingRenderTargetGroup(first->GetInputTarget(), NiRenderer::CLEAR_ALL));
    chain->Render(*renderer);
    // False for both: the chain ended the group opened above before the first effect, and the
    // first effect's group before the last.
    EXPECT_FALSE(first->groupInUseBefore);
    EXPECT_FALSE(last->groupInUseBefore);
    // What comes after the chain (the UI) draws into its output.
    EXPECT_EQ(renderer->GetCurrentRenderTargetGroup(), output);
    // The chain left this group open, so the test ends it before closing the frame.
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    renderer->DisplayFrame();
}
