/*
 * Checks chat bubbles from the text message to the removal of their node. The maker on the local
 * character draws a text into its scene; the speaker's render component then holds the picture as
 * a screen element, places it on a position update and counts its time. Renderer and camera answer
 * and record, so tests look at posted messages and projected points. The scene has to be
 * registered before Maker is called, and a bubble's clock starts with the first time it is given,
 * not with its text.
 */
#include "OverheadWorld.h"

#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyngame/components/rendering/KYNChatBubbleComponent.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderMsg10050.h"
#include "kynrender/RenderMsg10051.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"

#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "gamemessages/Update2DPosit.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexturingProperty.h"

namespace
{
// The local character (7) makes the bubbles from its "ui/ingame/chatbubble" scene; speakers show them.
class ChatBubblesTest : public OverheadWorld
{
protected:
    ChatBubblesTest()
    {
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& screen)
            {
                screen.width = 1000;
                screen.height = 500;
                return true;
            });
        // Answers with the same screen position whatever the point is. The flag projects is read
        // at each call, so a test can make the projection fail halfway through.
        camera.Answer<CameraWorldToScreenMsg>(
            [this](CameraWorldToScreenMsg& project)
            {
                projected.push_back(project.point);
                project.x = 0.5f;
                project.y = 0.25f;
                return projects;
            });
    }

    // The local character has to exist already, since its pointer is used at once. It owns the
    // maker after the move, so the returned reference is good only while that object keeps the
    // component.
    KYNChatBubbleComponent& Maker()
    {
        GameMsgWrapper<GetGameObjectPointer> local(kLocal);
        Send(local);
        auto owned = std::make_unique<KYNChatBubbleComponent>(&table);
        KYNChatBubbleComponent& maker = *owned;
        local.msg.pGameObj->AddComponent(std::move(owned));
        local.msg.pGameObj->StartComponent(&maker);
        return maker;
    }

    // The text is addressed to the speaker, although the scene that draws it belongs to the maker
    // on the local character.
    void Say(KYNOBJID speaker, const std::u16string& text)
    {
        GameMsgWrapper<DisplayChatBubble> say(speaker);
        say.msg.wsText = text;
        Send(say);
    }

    std::vector<NiPoint3> projected;
    bool projects = true;
};

TEST_F(ChatBubblesTest, TheDisplayTimeGrowsByWholeBlocksOf128Characters)
{
    const std::pair<size_t, uint32_t> cases[] = {
        {0, 2000}, {127, 2000}, {128, 12000}, {255, 12000}, {300, 12000}};
    // 127 characters are short of a block and show for 2000 ms; 128 add 10000. The 300 characters
    // hold two whole blocks and still give 12000.
    for (const auto& [length, time] : cases)
    {
        EXPECT_EQ(KYNChatBubbleComponent::DisplayTime(length), time) << length;
    }
}

TEST_F(ChatBubblesTest, EachBubbleKeepsThePictureItsTextWasDrawnIn)
{
    RecordingPlayStream& scene = Scene("ui/ingame/chatbubble", 256, 64);
    KYNChatBubbleComponent& maker = Maker();
    ASSERT_EQ(sceneFlags.size(), 1u);
    EXPECT_TRUE(sceneFlags[0].antialias1 && sceneFlags[0].antialias2 && sceneFlags[0].chooseExtension);
    EXPECT_FALSE(sceneFlags[0].keep);
    EXPECT_EQ(scene.playStates, std::vector<FxPlayStream::PlayState>{FxPlayStream::Stopped});
    EXPECT_EQ(scene.textures.size(), 1u);
    EXPECT_EQ(maker.GetScene(), &scene);

    KYNBaseRenderComponent& speaker = Speaker(30, u"Bo");
    log.Clear();
    Say(30, u"Hello there");
    ASSERT_EQ(scene.invocations.size(), 1u);
    EXPECT_EQ(scene.invocations[0].path, "SetBubbleText");
    EXPECT_EQ(std::u16string(scene.invocations[0].args[0].GetStringW()), u"Hello there");
    // The scene was stopped at the start, so the text gets into the texture by one forced render.
    EXPECT_EQ(scene.forcedRenders, 1);
    // Drawn into a texture made for it; the scene then takes a fresh one for the next text.
    ASSERT_EQ(scene.textures.size(), 3u);
    const ChatBubbleInfo& bubble = speaker.GetChatBubble();
    ASSERT_TRUE(bubble.IsActive());
    const auto* texturing =
        static_cast<const NiTexturingProperty*>(bubble.GetElement()->GetProperty(NiProperty::TEXTURING));
    // Index 0 is the texture from the maker's start, 1 the one made for this text and 2 the fresh
    // one. As each text has its own, a later text does not paint over this bubble.
    EXPECT_EQ(texturing->GetBaseTexture(), scene.textures[1].texture);
    // Its picture shows in its own colours: the element's material does not darken the light panel.
    const auto* material =
        static_cast<const NiMaterialProperty*>(bubble.GetElement()->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetDiffuseColor(), NiColor(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(scene.GetRenderTexture(), scene.textures[2].texture);
    EXPECT_EQ(bubble.GetDisplayTime(), 2000u);
    EXPECT_EQ(bubble.GetSpeakerID(), 30u);
    EXPECT_EQ(bubble.GetNode()->GetAt(0), bubble.GetElement());
    EXPECT_EQ(log.Lines(),
              (std::vector<std::string>{"15 send 10037", "15 send 10050", "15 post 10009 at 1.00"}));
    const RenderAddObjectMsg& add = *render.Posted<RenderAddObjectMsg>()[0];
    EXPECT_EQ(add.shaderType, 15);
    EXPECT_EQ(add.renderEnvironment, 1);
    EXPECT_EQ(add.node, bubble.GetNode());

    // Placed over the projected anchor, the screen fractions of the scene's size on a 1000 x 500 screen.
    speaker.OnGfxLoaded(Model());
    // This message is what places the bubble. The model is loaded first because the anchor is
    // taken from its bounds.
    Update2DPosit posit;
    speaker.iSendMessage(posit);
    ASSERT_EQ(projected.size(), 1u);
    EXPECT_FALSE(bubble.GetNode()->GetAppCulled());
    // The 256 x 64 scene is 0.256 x 0.128 of the screen; its bottom edge sits on the anchor projected at
    // (0.5, 0.25) from the bottom, centred across it.
    const NiPoint3* corners = bubble.GetElement()->GetScreenData()->GetVertices();
    ASSERT_NE(corners, nullptr);
    // The left edge is 0.5 - 0.256 / 2 = 0.372. Counted from the top the anchor is at 1 - 0.25 =
    // 0.75, so the top edge is at 0.75 - 0.128 = 0.622 and the opposite corner at (0.628, 0.75).
    EXPECT_NEAR(corners[0].x, 0.5f - 0.128f, 1e-6f);
    EXPECT_NEAR(corners[0].y, 1.0f - 0.25f - 0.128f, 1e-6f);
    EXPECT_NEAR(corners[2].x - corners[0].x, 0.256f, 1e-6f);
    EXPECT_NEAR(corners[2].y - corners[0].y, 0.128f, 1e-6f);
    // A point that cannot be projected has no place on the screen, so the node is hidden instead
    // of staying at its last position.
    projects = false;
    speaker.iSendMessage(posit);
    EXPECT_TRUE(bubble.GetNode()->GetAppCulled());
}

// The scene's answer hands the maker a reference of its own, which the maker takes over and gives back when it
// shuts down: the scene would otherwise outlive the client.
TEST_F(ChatBubblesTest, TheMakerHoldsItsSceneOnceAndLetsItGoAtShutdown)
{
    RecordingPlayStream& scene = Scene("ui/ingame/chatbubble", 256, 64);
    // Read after the scene is set up, so references held by the fixture are in the base and only
    // the maker's shows in the difference.
    const unsigned int held = scene.GetRefCount();
    KYNChatBubbleComponent& maker = Maker();
    EXPECT_EQ(scene.GetRefCount(), held + 1);
    maker.Shutdown();
    EXPECT_EQ(scene.GetRefCount(), held);
    EXPECT_EQ(maker.GetScene(), nullptr);
}

TEST_F(ChatBubblesTest, ABubbleFadesAfterItsTimeAndGoesOneAndAHalfSecondsLater)
{
    Scene("ui/ingame/chatbubble", 256, 64);
    Maker();
    KYNBaseRenderComponent& speaker = Speaker(31, u"Bo");
    Say(31, std::u16string(127, u'a'));
    render.posts.clear();
    // The first time given starts the clock: the fade is due at 1000 + 2000 = 3000 and the removal
    // at 3000 + 1500 = 4500. Each limit is tried one millisecond early and then exactly.
    speaker.UpdateChatBubbleTime(1000);
    speaker.UpdateChatBubbleTime(2999);
    EXPECT_TRUE(render.posts.empty());
    speaker.UpdateChatBubbleTime(3000);
    ASSERT_EQ(render.Posted<RenderNodeEffectMsg>().size(), 1u);
    const RenderNodeEffectMsg& fade = *render.Posted<RenderNodeEffectMsg>()[0];
    EXPECT_EQ(fade.effectType, 1);
    EXPECT_EQ(fade.effectTime, 1.0f);
    EXPECT_EQ(fade.fadeStart, 1.0f);
    EXPECT_EQ(fade.fadeEnd, 0.0f);
    EXPECT_EQ(render.PostPriorities(), std::vector<float>{0.65f});
    speaker.UpdateChatBubbleTime(4499);
    EXPECT_TRUE(speaker.GetChatBubble().IsActive());
    speaker.UpdateChatBubbleTime(4500);
    EXPECT_FALSE(speaker.GetChatBubble().IsActive());
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Count(RenderMsg10051::kID), 1u);

    // 128 characters show for twelve seconds.
    Say(31, std::u16string(128, u'a'));
    // The new bubble's clock starts at 10000, so its fade is due at 10000 + 12000 = 22000.
    speaker.UpdateChatBubbleTime(10000);
    speaker.UpdateChatBubbleTime(21999);
    EXPECT_FALSE(speaker.GetChatBubble().IsFading());
    speaker.UpdateChatBubbleTime(22000);
    EXPECT_TRUE(speaker.GetChatBubble().IsFading());
}

// A frame's run advances the bubble only while one is shown, and each new text shows again.
TEST_F(ChatBubblesTest, TheFramesRunAdvancesEachShownBubbleAndNoneOnceItIsGone)
{
    Scene("ui/ingame/chatbubble", 256, 64);
    Maker();
    KYNBaseRenderComponent& speaker = Speaker(33, u"Bo");
    // The model is loaded and the speaker visible before the frames run; the two asserts below
    // make sure of it, so a bubble that stands still cannot be put down to a hidden speaker.
    speaker.SetRenderOnStart(false);
    speaker.OnGfxLoaded(Model());
    ASSERT_NE(speaker.GetMainNode(), nullptr);
    ASSERT_TRUE(speaker.IsRenderVisible());
    for (int round = 0; round < 2; ++round)
    {
        // The rounds start at 0 and 10000, so the fades fall at 2000 and 12000 and the ends at
        // 3500 and 13500. The second round would fail if the first one's clock were kept.
        const uint32_t start = 10000u * static_cast<uint32_t>(round);
        Say(33, u"hello");
        ASSERT_TRUE(speaker.GetChatBubble().IsActive());
        speaker.Run(start, 0.016f);
        speaker.Run(start + 1999, 0.016f);
        EXPECT_FALSE(speaker.GetChatBubble().IsFading()) << round;
        speaker.Run(start + 2000, 0.016f);
        EXPECT_TRUE(speaker.GetChatBubble().IsFading()) << round;
        speaker.Run(start + 3499, 0.016f);
        EXPECT_TRUE(speaker.GetChatBubble().IsActive()) << round;
        speaker.Run(start + 3500, 0.016f);
        EXPECT_FALSE(speaker.GetChatBubble().IsActive()) << round;
    }
    // A text that replaces a shown bubble starts its time afresh.
    Say(33, u"first");
    speaker.Run(30000, 0.016f);
    Say(33, u"second");
    // The second text's clock starts here, so its fade is due at 31000 + 2000 = 33000. Counted
    // from the first text's 30000 it would come at 32000, and the check after 32999 would fail.
    speaker.Run(31000, 0.016f);
    speaker.Run(32999, 0.016f);
    EXPECT_FALSE(speaker.GetChatBubble().IsFading());
    speaker.Run(33000, 0.016f);
    EXPECT_TRUE(speaker.GetChatBubble().IsFading());
}

TEST_F(ChatBubblesTest, ANewTextDuringTheFadeReplacesTheBubbleAtOnce)
{
    Scene("ui/ingame/chatbubble", 256, 64);
    Maker();
    KYNBaseRenderComponent& speaker = Speaker(32, u"Bo");
    Say(32, u"first");
    // A time of 0 starts the clock like any other, so the fade is due at 2000.
    speaker.UpdateChatBubbleTime(0);
    speaker.UpdateChatBubbleTime(2000);
    ASSERT_TRUE(speaker.GetChatBubble().IsFading());
    // The smart pointer keeps the old node alive, so the new one cannot be given the same address
    // and the comparison below means something.
    NiNodePtr first = speaker.GetChatBubble().GetNode();
    render.posts.clear();
    log.Clear();
    Say(32, u"second");
    EXPECT_TRUE(speaker.GetChatBubble().IsActive());
    EXPECT_FALSE(speaker.GetChatBubble().IsFading());
    EXPECT_NE(speaker.GetChatBubble().GetNode(), first);
    ASSERT_EQ(render.Posted<RenderRemoveObjectMsg>().size(), 1u);
    EXPECT_EQ(render.Posted<RenderRemoveObjectMsg>()[0]->node, first);
    // The old node's removal is logged first, ahead of the new bubble's messages.
    EXPECT_EQ(log.Lines().front(), "15 post 10020 at 1.00");
}

TEST_F(ChatBubblesTest, ASpeakerWithAGuildLineGetsItsBubbleHigher)
{
    Scene("ui/ingame/chatbubble", 256, 64);
    Maker();
    struct Case
    {
        bool inGuild, noName;
        float lift;
    };
    // A guild line raises the anchor from 0.6 to 1.0 above the top of the model's bounding sphere.
    // With the name hidden it stays at 0.6, guild or not.
    const Case cases[] = {{false, false, 0.6f}, {true, false, 1.0f}, {true, true, 0.6f}};
    KYNOBJID id = 40;
    for (const Case& c : cases)
    {
        // The traits are reset and the id moves on, so each case has a speaker of its own and
        // inherits nothing from the one before.
        traits = SpeakerTraits();
        traits.inGuild = c.inGuild;
        traits.noName = c.noName;
        KYNBaseRenderComponent& speaker = Speaker(id, u"Bo");
        speaker.OnGfxLoaded(Model());
        Say(id, u"hi");
        // Drops earlier points, so index 0 is the one this update projects.
        projected.clear();
        Update2DPosit posit;
        speaker.iSendMessage(posit);
        ASSERT_EQ(projected.size(), 1u);
        const NiBound& bound = speaker.GetMainNode()->GetWorldBound();
        EXPECT_NEAR(projected[0].y, bound.GetCenter().y + bound.GetRadius() + c.lift, 1e-5f) << id;
        ++id;
    }
}

TEST_F(ChatBubblesTest, WithoutTheSceneNoBubbleIsMade)
{
    // No scene is registered here. The maker starts all the same, and the text ends without a
    // bubble.
    Maker();
    KYNBaseRenderComponent& speaker = Speaker(50, u"Bo");
    Say(50, u"unseen");
    EXPECT_FALSE(speaker.GetChatBubble().IsActive());
}

TEST_F(ChatBubblesTest, WithBubblesSwitchedOffATextChangesNothingAndAShownBubbleRunsOut)
{
    RecordingPlayStream& scene = Scene("ui/ingame/chatbubble", 256, 64);
    Maker();
    KYNBaseRenderComponent& shown = Speaker(51, u"Bo");
    Say(51, u"before");
    // Set once the maker runs and a bubble is up, so the setting has to take effect for texts that
    // arrive later.
    settings.SetBool(u"TURN_OFF_CHAT_BUBBLES", true);
    KYNBaseRenderComponent& quiet = Speaker(52, u"Cy");
    Say(52, u"unseen");
    EXPECT_FALSE(quiet.GetChatBubble().IsActive());
    // The one call is from the text before the switch; the refused text does not reach the scene,
    // and the bubble already shown stays up.
    EXPECT_EQ(scene.invocations.size(), 1u);
    EXPECT_TRUE(shown.GetChatBubble().IsActive());
}

} // namespace
