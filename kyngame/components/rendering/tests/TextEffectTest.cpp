/*
 * Checks the life of floating texts above an object, from the request to their removal. Ask()
 * sends a request, for which the component fetches a number and posts a draw of the text into a
 * texture; the entry then waits as pending. Rendered() plays the renderer's answer, which moves
 * the entry with that number to the shown ones and posts its node. From then on Run() makes the
 * text rise, fade and go, placing it through the camera answer that the fixture controls.
 */
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/components/rendering/KYNTextEffectComponent.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10014.h"
#include "kynrender/RenderMsg10049.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "gamemessages/RenderFloatingText.h"
#include "gamemessages/StringRendered.h"
#include "platform/engine/NiRenderedTexture.h"

#include <cmath>

namespace
{
// The local player (7) with its floating texts; the render interface numbers the requests 0, 1, 2, ...
class TextEffectTest : public GameObjWorldTest
{
protected:
    TextEffectTest()
    {
        render.Answer<RenderMsg10049>(
            [this](RenderMsg10049& number)
            {
                number.number = nextNumber++;
                return true;
            });
        // Projects any point to the same place on the screen, so the position of a text depends
        // only on its size and its rise. The return value tells whether the projection worked.
        camera.Answer<CameraWorldToScreenMsg>(
            [this](CameraWorldToScreenMsg& project)
            {
                project.x = 0.5f;
                project.y = 0.25f;
                return projects;
            });
        auto object = Make(7);
        auto owned = std::make_unique<KYNTextEffectComponent>(&table);
        // Taken before the object becomes the component's owner; the pointer is good only as long
        // as object 7 lives.
        texts = owned.get();
        object->AddComponent(std::move(owned));
        object->StartComponent(texts);
        Enter(std::move(object));
        // Drops what setting up the object logged, so that a test sees the messages of its own
        // requests alone.
        log.Clear();
    }

    // Tests name only the values they change, as in {.floatAmount = 0.3f, .floatSpeed = 10}. Such
    // initializers must follow the order of declaration, so reordering these members breaks the
    // cases below.
    struct Request
    {
        float floatAmount = 2.0f;
        uint32_t floatSpeed = 10;
        float fadeStart = 0.0f;
        float fadeTotal = 0.0f;
        std::u16string text = u"+10";
    };

    void Ask(const Request& request)
    {
        GameMsgWrapper<RenderFloatingText> floating(7);
        floating.msg.wsText = request.text;
        floating.msg.iFontSize = 2;
        floating.msg.niTextColor = NiColorA(1.0f, 0.5f, 0.0f, 1.0f);
        floating.msg.ni3WorldCoord = NiPoint3(4.0f, 5.0f, 6.0f);
        floating.msg.ni2ElementSize = NiPoint2(0.2f, 0.1f);
        floating.msg.uiFloatSpeed = request.floatSpeed;
        floating.msg.uiTextureWidth = 129;
        floating.msg.uiTextureHeight = 33;
        floating.msg.fStartFade = request.fadeStart;
        floating.msg.fTotalFade = request.fadeTotal;
        floating.msg.fFloatAmount = request.floatAmount;
        // A failure here leaves only Ask(), not the test that called it.
        ASSERT_TRUE(Send(floating));
    }

    // Returns whether the component took the answer; it is false for a number that no pending text
    // is waiting for.
    bool Rendered(uint64_t requestID)
    {
        GameMsgWrapper<StringRendered> rendered(7);
        rendered.msg.i64UniqueID = requestID;
        rendered.msg.renderedtexture = NiRenderedTexture::Create(129, 33);
        return Send(rendered);
    }

    KYNTextEffectComponent* texts = nullptr;
    // Doubles as a forecast: read before Ask(), it is the number the next request will get.
    uint32_t nextNumber = 0;
    bool projects = true;
};

TEST_F(TextEffectTest, ARequestAsksForItsTextureAndWaitsForIt)
{
    Ask({});
    ASSERT_EQ(render.Posted<RenderMsg10014>().size(), 1u);
    const RenderMsg10014& draw = *render.Posted<RenderMsg10014>()[0];
    EXPECT_EQ(std::u16string(draw.text), u"+10");
    EXPECT_EQ(draw.textLength, 3);
    EXPECT_EQ(draw.fontIndex, 2);
    // Half of the texture's 129 by 33 with the fraction dropped: 64 and 16.
    EXPECT_EQ(draw.x, 64.0f);
    EXPECT_EQ(draw.y, 16.0f);
    EXPECT_EQ(draw.textureWidth, 129);
    EXPECT_EQ(draw.textureHeight, 33);
    EXPECT_EQ(draw.textFlags, 3);
    EXPECT_EQ(draw.color, NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_EQ(draw.targetObject, 7u);
    EXPECT_EQ(draw.requestID, 0u);
    // The number is fetched before the draw is posted, because the draw has to carry it for the
    // answer to be matched.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"15 send 10049", "15 post 10014 at 0.60"}));
    EXPECT_EQ(texts->GetPending().size(), 1u);

    // A text longer than the render request holds is cut, with a warning.
    LogCapture::Get().Clear();
    Request longer;
    longer.text = std::u16string(300, u'x');
    Ask(longer);
    const RenderMsg10014& cut = *render.Posted<RenderMsg10014>()[1];
    EXPECT_EQ(cut.textLength, 259);
    // The string is built up to the terminating zero, so a size of 259 also shows that the cut
    // text is still terminated.
    EXPECT_EQ(std::u16string(cut.text).size(), 259u);
    EXPECT_TRUE(LogCapture::Get().Contains(u"Floating text of 300 characters cut to 259", 3));
}

TEST_F(TextEffectTest, AnswersAreMatchedByRequestWhateverTheirOrder)
{
    Ask({});
    Ask({});
    // Only 0 and 1 are pending, so an answer for 5 is turned down and changes nothing.
    EXPECT_FALSE(Rendered(5));
    EXPECT_TRUE(Rendered(1));
    ASSERT_EQ(texts->GetShown().size(), 1u);
    EXPECT_EQ(texts->GetShown().front()->requestID, 1u);
    EXPECT_EQ(texts->GetPending().front()->requestID, 0u);
    EXPECT_TRUE(Rendered(0));
    EXPECT_TRUE(texts->GetPending().empty());
    // An answer is used up by the first match; the same number a second time finds nothing
    // pending.
    EXPECT_FALSE(Rendered(0));
    const auto adds = render.Posted<RenderAddObjectMsg>();
    ASSERT_EQ(adds.size(), 2u);
    EXPECT_EQ(adds[0]->shaderType, 15);
    EXPECT_EQ(adds[0]->renderEnvironment, 1);
    EXPECT_EQ(adds[0]->node, texts->GetShown().front()->node);
    const FloatingTextEntry& shown = *texts->GetShown().front();
    EXPECT_EQ(shown.node->GetAt(0), shown.quad);
}

TEST_F(TextEffectTest, TextsRiseFadeAndGo)
{
    struct Case
    {
        const char* what;
        Request request;
        float fadeAt;
        float goneAt;
    };
    // floatSpeed is the time in seconds for one screen height: 10 gives 0.1 a second, so 0.3 is
    // reached after 3 s. The second case would need 8 s for its 2.0 but goes after one full
    // height, at 4 s. In the last, the rise is just 0.02 by 2 s, so it is the fade that ends it. A
    // fadeAt of -1 stands for no fade at all.
    const Case cases[] = {
        {"rises 0.1 a second to 0.3", {.floatAmount = 0.3f, .floatSpeed = 10}, -1.0f, 3.0f},
        {"rises a screen height in 4 s", {.floatAmount = 2.0f, .floatSpeed = 4}, -1.0f, 4.0f},
        {"speed 0 rises a screen height a second", {.floatAmount = 2.0f, .floatSpeed = 0}, -1.0f, 1.0f},
        {"fades after 1 s, gone 1 s later",
         {.floatAmount = 5.0f, .floatSpeed = 100, .fadeStart = 1.0f, .fadeTotal = 0.5f},
         1.0f,
         2.0f},
    };
    constexpr float kFrame = 0.05f;
    for (const Case& c : cases)
    {
        render.posts.clear();
        // Has to be read before Ask(), which moves the counter on.
        const uint64_t id = nextNumber;
        Ask(c.request);
        ASSERT_TRUE(Rendered(id)) << c.what;
        float fadeAt = -1.0f;
        float goneAt = -1.0f;
        // The limit of 200 frames is 10 s, longer than any case needs. A text that never goes
        // leaves goneAt at -1 and fails the comparison instead of hanging the test.
        for (int frame = 1; frame <= 200 && goneAt < 0.0f; ++frame)
        {
            texts->Run(0, kFrame);
            if (fadeAt < 0.0f && !render.Posted<RenderNodeEffectMsg>().empty())
            {
                fadeAt = frame * kFrame;
            }
            if (texts->GetShown().empty())
            {
                goneAt = frame * kFrame;
            }
        }
        // One and a half frames of slack, 0.075 s, cover a step that falls on the next frame
        // because the summed times are not exact.
        EXPECT_NEAR(fadeAt, c.fadeAt, 1.5f * kFrame) << c.what;
        EXPECT_NEAR(goneAt, c.goneAt, 1.5f * kFrame) << c.what;
        EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u) << c.what;
        if (c.fadeAt > 0.0f)
        {
            const RenderNodeEffectMsg& fade = *render.Posted<RenderNodeEffectMsg>()[0];
            EXPECT_EQ(fade.effectType, 1);
            EXPECT_EQ(fade.effectTime, 0.5f);
            // The draw and the added node are the first two posts of the case, so the fade is at
            // index 2.
            EXPECT_EQ(render.PostPriorities()[2], 0.65f);
        }
    }
}

TEST_F(TextEffectTest, ATextThatCannotBeProjectedIsHiddenAndKeepsRising)
{
    Ask({.floatAmount = 2.0f, .floatSpeed = 1});
    ASSERT_TRUE(Rendered(0));
    const FloatingTextEntry& entry = *texts->GetShown().front();
    texts->Run(0, 0.1f);
    EXPECT_FALSE(entry.node->GetAppCulled());
    // Centred over the point projected at (0.5, 0.25), counted from the bottom, and risen by 0.1: the quad
    // of 0.2 x 0.1 spans 0.4..0.6 across and 0.6..0.7 down the screen.
    const NiPoint3* corners = entry.quad->GetScreenData()->GetVertices();
    // Down the screen the centre is at 1 - 0.25 - 0.1 = 0.65, and half the height of 0.1 on either
    // side gives 0.6 and 0.7. Corner 0 is the upper left and corner 2 the lower right.
    ASSERT_NE(corners, nullptr);
    EXPECT_NEAR(corners[0].x, 0.4f, 1e-6f);
    EXPECT_NEAR(corners[0].y, 0.6f, 1e-6f);
    EXPECT_NEAR(corners[2].x, 0.6f, 1e-6f);
    EXPECT_NEAR(corners[2].y, 0.7f, 1e-6f);
    projects = false;
    texts->Run(0, 0.1f);
    EXPECT_TRUE(entry.node->GetAppCulled());
    // At one screen height a second, two steps of 0.1 s make 0.2: the hidden step counts too, so a
    // text that comes back into view is where it would have been anyway.
    EXPECT_NEAR(entry.rise, 0.2f, 1e-6f);
}

TEST_F(TextEffectTest, RemoveAllTakesTheShownTextsAndLeavesThePendingOnes)
{
    Ask({});
    Ask({});
    ASSERT_TRUE(Rendered(0));
    texts->RemoveAll();
    EXPECT_TRUE(texts->GetShown().empty());
    // One removal for two requests, because the second text has no node with the renderer yet.
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    // The pending request outlives RemoveAll(), so its late answer still brings a text up.
    EXPECT_TRUE(Rendered(1));
    EXPECT_EQ(texts->GetShown().size(), 1u);
}
} // namespace
