/*
 * Tests of the skinned render component, from its construction through the arrival of its model to
 * its shutdown. A test builds a component with Skinned, or with Animated when it wants the actor
 * as well, and hands over a model with GiveModel. It then sends messages or steps frames and reads
 * back the component's getters. The fixture's recorders, such as loads, render.posts and
 * heardMessages, show what the component asked of the rest of the engine. Order matters
 * throughout: settings have to be in place before construction, and many handlers exist only once
 * the model has arrived.
 */
#include "SkinnedWorld.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/components/rendering/AnimationCache.h"
#include "kyngame/components/rendering/RenderComponentCreator.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UIMsg14123.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFadeEffect.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachHair.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/ForceMannikTextureUpdate.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetColor.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetFacePlayStream.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetSubNode.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/GetTorsoPlayStream.h"
#include "gamemessages/GetTransparency.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/IsObjectStatic.h"
#include "gamemessages/KFLoaded.h"
#include "gamemessages/KFMLoaded.h"
#include "gamemessages/KVAudioPreShutDown.h"
#include "gamemessages/LockNodeRotation.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayEmbeddedEffectOnAllClientsNearObject.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/RemoveExtraGfxFromPipe.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/ResetPrimaryAnimation.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetAttached.h"
#include "gamemessages/SetColor.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPickType.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "gamemessages/ShowBillboardInteractIcon.h"
#include "gamemessages/SmashableStateChanged.h"
#include "gamemessages/StringRendered.h"
#include "gamemessages/SwapColor.h"
#include "gamemessages/SwapDecalAndColor.h"
#include "gamemessages/SwapTexture.h"
#include "gamemessages/TimedScaleFinished.h"
#include "gamemessages/Update2DPosit.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "kynutil/GFxValue.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiModelLoader.h"

#include <cmath>

namespace
{
// Adds nothing to SkinnedWorld and only gives these tests their own suite name. GoogleTest builds
// a new fixture object for each test, so members such as settings or loads start afresh, but
// tables reached through a static Get() do not belong to it.
class SkinnedRenderComponentTest : public SkinnedWorld
{
};

// Movies are loaded for component 0 and for user-generated NPCs, and for no other case here. The
// loads happen during construction, so the counts can be read as soon as Skinned returns.
TEST_F(SkinnedRenderComponentTest, ConstructionReadsTheSettingsAndLoadsTheMoviesOnlyForManniks)
{
    struct Case
    {
        const char* what;
        // An empty function leaves the settings blank, so the case checks the defaults.
        std::function<void(KynNameValue&)> configure;
        Inputs inputs;
        // What the movie's width and height are divided by. With 2, the 512 by 512 torso becomes
        // 256 by 256 and the 256 by 128 face becomes 128 by 64.
        int32_t divisor;
        bool facial;
        // Either 0 or 2: the torso movie is loaded first and the face movie second, and the checks
        // below index loads in that order.
        size_t movieLoads;
    };
    // The texture level is not a plain shift. Level 1 divides by 2 and level 2 by 4, but level 3
    // goes back to 1 and keeps the full size.
    const Case cases[] = {
        {"defaults, a component of a row", nullptr, {.componentID = 200}, 1, true, 0},
        {"a Mannik (component 0)", nullptr, {.componentID = 0}, 1, true, 2},
        {"a user-generated NPC", nullptr, {.componentID = 200, .userGeneratedNPC = true}, 1, true, 2},
        {"texture level 1 halves",
         [](KynNameValue& c) { c.SetInt32(u"R_MANNIK_TEXTURE_LOD", 1); },
         {.componentID = 0},
         2,
         true,
         2},
        {"texture level 2 quarters",
         [](KynNameValue& c) { c.SetInt32(u"R_MANNIK_TEXTURE_LOD", 2); },
         {.componentID = 0},
         4,
         true,
         2},
        {"texture level 3 keeps the size",
         [](KynNameValue& c) { c.SetInt32(u"R_MANNIK_TEXTURE_LOD", 3); },
         {.componentID = 0},
         1,
         true,
         2},
        {"facial animation off",
         [](KynNameValue& c) { c.SetBool(u"FACIAL_ANIMATION", false); },
         {.componentID = 0},
         1,
         false,
         2},
    };
    // The seven cases use the ids 10 to 16, which stay clear of the 30 and 31 used further down.
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        // Settings are read while the component is constructed, so they are reset and configured
        // before Skinned is called. Without the reset, a texture level from one case would carry
        // over into the next.
        settings = KynNameValue();
        if (c.configure)
        {
            c.configure(settings);
        }
        // The recorder and both movie pointers are emptied for each case. A movie left from an
        // earlier case would otherwise satisfy the null checks below, and the load count would
        // grow from case to case.
        loads.clear();
        torsoMovie = nullptr;
        faceMovie = nullptr;
        KYNSkinnedRenderComponent& skinned = Skinned(id++, c.inputs);
        EXPECT_EQ(skinned.GetTextureDivisor(), c.divisor) << c.what;
        EXPECT_EQ(skinned.IsFacialAnimationOn(), c.facial) << c.what;
        EXPECT_EQ(loads.size(), c.movieLoads) << c.what;
        EXPECT_TRUE(skinned.IsUpdatable()) << c.what;
        EXPECT_EQ(skinned.GetGlomID(), 0) << c.what;
        // The first case loads nothing, so its movie pointers stay null and loads has no elements
        // to index.
        if (c.movieLoads == 2)
        {
            // The torso texture is the movie's size divided; the face draws into it at its own size divided,
            // or a halved torso would carry a face twice too large.
            ASSERT_NE(torsoMovie, nullptr) << c.what;
            // An assertion rather than an expectation, because the next lines read element 0.
            ASSERT_EQ(torsoMovie->textures.size(), 1u) << c.what;
            EXPECT_EQ(torsoMovie->textures[0].width, 512 / c.divisor) << c.what;
            EXPECT_EQ(torsoMovie->textures[0].height, 512 / c.divisor) << c.what;
            ASSERT_NE(faceMovie, nullptr) << c.what;
            ASSERT_EQ(faceMovie->shares.size(), 1u) << c.what;
            // The face gets no texture of its own but shares the torso's. At divisor 4 it covers
            // 64 by 32 of a 128 by 128 texture.
            EXPECT_EQ(faceMovie->shares[0].texture, torsoMovie->textures[0].texture) << c.what;
            EXPECT_EQ(faceMovie->shares[0].width, 256 / c.divisor) << c.what;
            EXPECT_EQ(faceMovie->shares[0].height, 128 / c.divisor) << c.what;
            EXPECT_EQ(loads[0].movieName, "textures/mannik/torsos") << c.what;
            EXPECT_EQ(loads[1].movieName, "textures/mannik/faces") << c.what;
            // UI object, facial animation off, false, true.
            EXPECT_FALSE(loads[1].antialias1) << c.what;
            // This flag is the inverse of the facial animation setting, so only the last case
            // expects it to be true.
            EXPECT_EQ(loads[1].antialias2, !c.facial) << c.what;
            EXPECT_FALSE(loads[1].keep) << c.what;
            EXPECT_TRUE(loads[1].chooseExtension) << c.what;
        }
    }

    // The LOD distances and skips are the process's, read again by every construction.
    settings = KynNameValue();
    // Only two of the LOD settings are given here. The far distance is left out on purpose and
    // must still read 200 below.
    settings.SetFloat(u"R_MID_ANIM_LOD_DIS", 50.0f);
    settings.SetUInt32(u"R_FAR_ANIM_LOD_SKIP", 5u);
    // Constructed only for its effect on the shared LOD values, which are read through a static
    // accessor, so the returned component is not needed.
    Skinned(30);
    EXPECT_EQ(KYNSkinnedRenderComponent::LODValues().midDistance, 50.0f);
    EXPECT_EQ(KYNSkinnedRenderComponent::LODValues().farDistance, 200.0f);
    EXPECT_EQ(KYNSkinnedRenderComponent::LODValues().farSkip, 5u);
    settings = KynNameValue();
    // This construction finds no LOD keys. A missing key leaves the value set by the earlier
    // construction, so the middle distance stays at 50 instead of falling back to a default.
    Skinned(31);
    EXPECT_EQ(KYNSkinnedRenderComponent::LODValues().midDistance, 50.0f);
}

// Covers three sources of the animation values: the component's database row gives the group, the
// object's configuration gives the two switches, and attributes pushed by the editor overwrite
// those switches later.
TEST_F(SkinnedRenderComponentTest, TheTemplateAndConfigurationGiveTheGroupAndTheAnimationSwitches)
{
    KynNameValue configData;
    configData.SetFloat(u"renderAnimLODSkew", 2.5f);
    configData.SetBool(u"renderOffscreenAnimEnabled", true);
    // Empty inputs lead to a row that exists and whose animation group is 1. The configuration
    // data is read during construction, so it is filled in first.
    KYNSkinnedRenderComponent& configured = Skinned(1, {}, {}, configData);
    EXPECT_EQ(configured.GetAnimationGroupID(), 1);
    EXPECT_EQ(configured.GetAnimationLODSkew(), 2.5f);
    EXPECT_TRUE(configured.AnimatesOffscreen());

    // Cleared so that the message found below can only come from the construction that follows.
    LogCapture::Get().Clear();
    // No row 999 exists. The component is still built and usable: it logs the template and
    // component ids and takes -1 as its group.
    KYNSkinnedRenderComponent& missing = Skinned(2, {.templateID = 40, .componentID = 999});
    EXPECT_EQ(missing.GetAnimationGroupID(), -1);
    EXPECT_TRUE(LogCapture::Get().Contains(
        u"Object ZIM 40 couldn't find (Skinned) RenderComponent 999 in database\n", 4));
    // Without configuration data the skew is 1, which leaves LOD distances unscaled, and offscreen
    // animation is off.
    EXPECT_EQ(missing.GetAnimationLODSkew(), 1.0f);
    EXPECT_FALSE(missing.AnimatesOffscreen());

    // The editor's attributes: the base's first, then the two keys.
    QMAttributesPush push;
    push.attributes.SetFloat(u"renderAnimLODSkew", 0.5f);
    push.attributes.SetBool(u"renderOffscreenAnimEnabled", false);
    // The handler is called directly instead of by a sent message, because outside the editor it
    // is not registered at all, as the registration test below shows.
    EXPECT_TRUE(configured.QMAttributesPush(push));
    EXPECT_EQ(configured.GetAnimationLODSkew(), 0.5f);
    EXPECT_FALSE(configured.AnimatesOffscreen());
    QMAttributesPull pull;
    EXPECT_TRUE(configured.QMAttributesPull(pull));
    EXPECT_EQ(pull.attributes.GetFloat(u"renderAnimLODSkew"), 0.5f);
    EXPECT_TRUE(pull.attributes.HasKey(u"renderOffscreenAnimEnabled"));
    // This key is not one of the component's own two. Finding it shows that the base class has
    // added its attributes to the same pull.
    EXPECT_TRUE(pull.attributes.HasKey(u"ignoreCameraCollision"));

    // The value must be an object before members can be added to it. The report only holds its
    // address, so info has to outlive the call.
    GFxValue info;
    info.SetObject();
    GetObjectReportInfo report;
    report.info = &info;
    // Registered with the model; the component answers it all the same.
    SetTransparency transparency;
    transparency.fAlphaValue = 0.25f;
    configured.iSendMessage(transparency);
    EXPECT_TRUE(configured.msgGetObjectReportInfo(report));
    EXPECT_EQ(info.GetMember("Skinned Render").GetMember("Component ID").GetNumber(), 2.0);
    // The report gives opacity as a percentage: the alpha of 0.25 set above comes out as 25.
    EXPECT_EQ(info.GetMember("Skinned Render").GetMember("Opacity").GetNumber(), 25.0);
    // The base class writes its section beside the skinned one, so overriding the report must not
    // drop the base's part.
    EXPECT_TRUE(info.FindMember("Base Render") != nullptr);
}

// Registration happens in two steps, one before the model and one when it arrives, and each step
// has entries that depend on whether the editor is running. When a handler is added to or removed
// from the component, its id belongs in the matching list here.
TEST_F(SkinnedRenderComponentTest, EachPhaseRegistersItsListWithTheEditorOnAndOff)
{
    // Registered before there is any model, with the editor or without. These can therefore reach
    // a component that has neither a node nor an actor yet.
    const std::vector<int32_t> listening = {PreloadAnimation::kID,
                                            PlayAnimation::kID,
                                            GetCurrentAnimation::kID,
                                            GetAnimationNames::kID,
                                            BlendPrimaryAnimation::kID,
                                            ResetPrimaryAnimation::kID,
                                            ResetSecondaryAnimation::kID,
                                            SetOffscreenAnimation::kID,
                                            GetOffscreen::kID,
                                            AttachItem::kID,
                                            DetachItem::kID,
                                            KFMLoaded::kID,
                                            KFLoaded::kID,
                                            SetObjectRender::kID,
                                            AreGfxLoaded::kID,
                                            GetObjectIsInRenderPipe::kID,
                                            GetFacePlayStream::kID,
                                            GetTorsoPlayStream::kID,
                                            ForceMannikTextureUpdate::kID,
                                            GetNode::kID,
                                            GetAnimationTime::kID,
                                            GetShaderID::kID,
                                            RotateSubNode::kID,
                                            SetVisible::kID,
                                            GetVisible::kID,
                                            SetPickType::kID,
                                            GetPickType::kID,
                                            EnableHighlight::kID,
                                            DisableHighlight::kID,
                                            DisplayChatBubble::kID,
                                            Update2DPosit::kID,
                                            SetIconAboveHead::kID,
                                            GetIconAboveHeadState::kID,
                                            GetIconAboveHead::kID,
                                            IsObjectStatic::kID,
                                            PlayFaceDecalAnimation::kID,
                                            GetRenderEnvironment::kID,
                                            IsInLocalCharProximty::kID,
                                            SetName::kID,
                                            PhysicsComponentReady::kID,
                                            SetAttached::kID,
                                            RequestPickTypeUpdate::kID,
                                            KVAudioPreShutDown::kID,
                                            ChangeObjectWorldState::kID};
    // Registered as early as the list above, but left out when the editor is running.
    const std::vector<int32_t> outsideEditor = {AddedtoWorld::kID, ChildRenderComponentReady::kID,
                                                TimedScaleFinished::kID};
    // Registered only when the model arrives. The test checks them twice, first as absent and then
    // as present.
    const std::vector<int32_t> withActor = {SwapTexture::kID,
                                            SwapColor::kID,
                                            AttachHair::kID,
                                            FlushCachedGraphics::kID,
                                            RemoveExtraGfxFromPipe::kID,
                                            StringRendered::kID,
                                            GetNiBound::kID,
                                            GetPrefersFade::kID,
                                            SetTransparency::kID,
                                            GetTransparency::kID,
                                            SwapDecalAndColor::kID,
                                            ReRenderNameBillboard::kID,
                                            NotifyAppearanceChangedMsg::kID,
                                            SetRegistrationForUIUpdate::kID,
                                            GetSubNodePosition::kID,
                                            AttachGrayscaleEffect::kID,
                                            AttachFadeEffect::kID,
                                            GetSubNode::kID,
                                            AttachObject::kID,
                                            DetachObject::kID,
                                            ShaderRenderMsgApplied::kID,
                                            SetPosition::kID,
                                            SetRotation::kID,
                                            SetNameBillboardState::kID,
                                            ShowBillboardInteractIcon::kID,
                                            GetObjectReportInfo::kID};
    // These need both the model and the editor. Without the editor they must stay unregistered
    // even after the model is there.
    const std::vector<int32_t> insideEditorWithActor = {QMAttributesPush::kID, QMAttributesPull::kID,
                                                        QMControlsPull::kID};
    // The opposite of the list above: they come with the model, but only when no editor is
    // running.
    const std::vector<int32_t> outsideEditorWithActor = {SetFaction::kID, SmashableStateChanged::kID};
    // The base's messages that never reach a skinned object.
    const std::vector<int32_t> never = {NIFLoaded::kID,
                                        SetUpdatable::kID,
                                        Die::kID,
                                        PlayEmbeddedEffectOnAllClientsNearObject::kID,
                                        SetPhysicsMotionState::kID,
                                        LockNodeRotation::kID,
                                        AttachRenderEffect::kID,
                                        DetachRenderEffect::kID,
                                        RefreshRenderAsset::kID,
                                        GetPropertyBudgetInfo::kID,
                                        SetObjectScale::kID,
                                        GetObjectScale::kID,
                                        SetColor::kID,
                                        GetColor::kID,
                                        PCreateEffectFinished::kID};
    // Both modes run in one test, each with an object id of its own, so the second component
    // starts with no registrations from the first.
    for (bool editor : {false, true})
    {
        // Answers true to whatever it is asked, which the component takes to mean that the editor
        // is on. It is registered before the component is built, since the first step already
        // depends on it.
        RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
        editorLevel.answer = true;
        // The editor's switch is asked of the process's level interface.
        if (editor)
        {
            ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
        }
        const KYNOBJID id = editor ? 2 : 1;
        KYNSkinnedRenderComponent& skinned = Skinned(id);
        // Uses expectations, not assertions, so one run reports all the wrong ids of a list, with
        // the list's name and the mode.
        const auto registered =
            [&skinned, editor](const std::vector<int32_t>& ids, bool expected, const char* list)
        {
            for (int32_t messageID : ids)
            {
                EXPECT_EQ(skinned.IsMessageRegistered(messageID), expected)
                    << list << " " << messageID << (editor ? " in the editor" : "");
            }
        };
        registered(listening, true, "listening");
        registered(outsideEditor, !editor, "outside the editor");
        registered(withActor, false, "before the model");
        registered(insideEditorWithActor, false, "before the model");
        skinned.SetRenderOnStart(false);
        TestActorManagerPtr actor = TestActorManager::Load();
        // Separates the two steps: what is checked above this line comes from construction and
        // start, what is checked below includes the model's arrival.
        GiveModel(id, actor);
        registered(withActor, true, "with the model");
        registered(insideEditorWithActor, editor, "with the model");
        registered(outsideEditorWithActor, !editor, "with the model");
        // Checked last, when both steps have run, so a registration made in either of them would
        // show up.
        registered(never, false, "never");
        if (editor)
        {
            // The interface object lives only for this pass of the loop, so the table has to let
            // go of its address before the object is destroyed.
            GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
        }
    }
}

// Follows a normal arrival: the component takes the actor and its root, sets the flags of the
// shader record, starts the idle sequence unasked and announces once that it is ready.
TEST_F(SkinnedRenderComponentTest, TheModelArrivesWithItsRecordFlagsPlacedAndTheIdlePrimary)
{
    TestActorManagerPtr actor;
    // Its address is passed to Animated, so static storage keeps that address valid whatever holds
    // on to it.
    static const RenderComponentReady ready;
    KYNSkinnedRenderComponent& skinned = Animated(1, actor, {&ready});
    ASSERT_EQ(skinned.GetActorManager(), actor);
    ASSERT_EQ(skinned.GetMainNode(), actor->GetNIFRoot());
    const ShaderObjectData* record = Record(skinned);
    ASSERT_NE(record, nullptr);
    // The flags are single bits of one field, so each is masked out. A skinned object has the
    // skinned bit set and must not have the projection bit.
    EXPECT_NE(record->m_usObjectFlags & ShaderObjectData::kSkinned, 0);
    EXPECT_EQ(record->m_usObjectFlags & ShaderObjectData::kReceivesProjections, 0);
    EXPECT_EQ(skinned.GetPrimarySlot().sequenceName, u"idle");
    // The slot stores the sequence's id as the actor knows it, so the name and the id have to
    // agree.
    EXPECT_EQ(skinned.GetPrimarySlot().firstWanted, actor->IdOf("idle"));
    EXPECT_EQ(actor->GetCallbackObject() != nullptr, true);
    // Counted, not just looked for, because a second announcement would be an error too.
    EXPECT_EQ(std::count(heardMessages.begin(), heardMessages.end(), RenderComponentReady::kID), 1);

    GameMsgWrapper<AreGfxLoaded> loaded(1);
    EXPECT_TRUE(Send(loaded));
    EXPECT_TRUE(loaded.msg.bGfxExist);
    GameMsgWrapper<IsObjectStatic> still(1);
    // Preset to the opposite of the expected answer, so that false proves the component wrote it.
    still.msg.bIsStaticObject = true;
    Send(still);
    EXPECT_FALSE(still.msg.bIsStaticObject);
    GameMsgWrapper<StringRendered> rendered(1);
    // StringRendered is among the messages registered with the model, yet sending it here must
    // come back false.
    EXPECT_FALSE(Send(rendered));
}

// A load can fail although an actor is delivered. The component must then stay without a node,
// skip the registrations that need the model, and survive the following frames.
TEST_F(SkinnedRenderComponentTest, AModelRootThatIsNoNodeAnimatesNothing)
{
    KYNSkinnedRenderComponent& skinned = Skinned(1);
    // A camera is a scene object but not a node, so it can be an actor's root here without being
    // usable as the main node.
    NiPointer<NiActorManager> rootless = NiActorManager::Create(new NiCamera());
    LogCapture::Get().Clear();
    // An engine actor without sequence names is no actor of this component either.
    GiveModel(1, rootless);
    EXPECT_EQ(skinned.GetMainNode(), nullptr);
    // A failed load still counts as an answered one, so the component does not go on waiting for a
    // model.
    EXPECT_TRUE(skinned.IsLoadMessageReceived());
    EXPECT_TRUE(LogCapture::Get().Contains(u"Failed to load render component", 2));
    EXPECT_FALSE(skinned.IsMessageRegistered(SwapTexture::kID));
    // Runs a frame on a component that has no actor. The primary slot has to keep its empty
    // marker, with no idle sequence started.
    RunFrame(0.1f);
    EXPECT_EQ(skinned.GetPrimarySlot().currentSequence, KYNSkinnedRenderComponent::kNoSequence);
}

// The skew works as a divisor of the camera distance. At skew 2, an object 150 away counts as 75
// and animates in each frame, and one 250 away counts as 125 and animates in every second frame
// instead of every third.
TEST_F(SkinnedRenderComponentTest, FarObjectsAnimateOnlyEverySecondOrThirdFrame)
{
    struct Case
    {
        const char* what;
        float distance;
        float skew;
        bool localPlayer;
        // Null means that no debug switch is set for the case.
        const char16_t* debugSwitch;
        // One character per frame, 1 where the object animates. Six frames hold whole cycles of
        // both two and three, and a cycle begins with its skipped frames: 01 in the middle range,
        // 001 in the far range.
        std::string pattern;
    };
    // The last four cases fix the precedence: noanim stops the local player as well, while being
    // the local player or setting noupdatelod only lifts the distance rule.
    const Case cases[] = {
        {"near", 50.0f, 1.0f, false, nullptr, "111111"},
        {"150 at skew 1", 150.0f, 1.0f, false, nullptr, "010101"},
        {"150 at skew 2", 150.0f, 2.0f, false, nullptr, "111111"},
        {"250 at skew 1", 250.0f, 1.0f, false, nullptr, "001001"},
        {"250 at skew 2", 250.0f, 2.0f, false, nullptr, "010101"},
        {"the local player", 250.0f, 1.0f, true, nullptr, "111111"},
        {"noupdatelod", 250.0f, 1.0f, false, u"noupdatelod", "111111"},
        {"noanim", 50.0f, 1.0f, false, u"noanim", "000000"},
        {"noanim beats the local player", 50.0f, 1.0f, true, u"noanim", "000000"},
    };
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        // The debug table is shared by the whole process, so a switch from the previous case would
        // still be in force without this.
        DebugStringTable::Get().clear();
        if (c.debugSwitch != nullptr)
        {
            DebugStringTable::Get()[c.debugSwitch] = u"";
        }
        KynNameValue configData;
        configData.SetFloat(u"renderAnimLODSkew", c.skew);
        KYNSkinnedRenderComponent& skinned = Skinned(
            id, {}, {}, configData, [&c](KYNGameObject& object) { object.SetIsLocalPlayer(c.localPlayer); });
        TestActorManagerPtr actor = TestActorManager::Load();
        GiveModel(id++, actor);
        // The distance is written straight into the shader record in place of a real camera. It
        // has to be there before the first call of the loop below.
        Record(skinned)->m_fCameraDistance = c.distance;
        std::string pattern;
        for (int frame = 0; frame < 6; ++frame)
        {
            // The call itself moves the skip count on, since nothing else advances between two
            // calls. Asking twice in one frame would therefore shift the pattern.
            pattern += skinned.ShouldUpdateAnimations() ? '1' : '0';
        }
        EXPECT_EQ(pattern, c.pattern) << c.what;
    }
}

// There are two ways of being hidden, and they are told apart here: hidden by a message, which
// always stops the animation, and hidden by culling, which the offscreen switch can override.
TEST_F(SkinnedRenderComponentTest, HiddenObjectsAnimateOnlyWhenAskedToAnimateOffscreen)
{
    TestActorManagerPtr actor;
    KYNSkinnedRenderComponent& skinned = Animated(1, actor);
    GameMsgWrapper<SetVisible> hide(1);
    hide.msg.visible = false;
    // With no fade time the object is hidden at once, so the assertion below can check it without
    // running frames.
    hide.msg.fadeTime = 0.0f;
    Send(hide);
    ASSERT_FALSE(skinned.IsRenderVisible());
    EXPECT_FALSE(skinned.ShouldUpdateAnimations());
    GameMsgWrapper<SetOffscreenAnimation> offscreen(1);
    offscreen.msg.bAnimateOffscreen = true;
    Send(offscreen);
    // Manually hidden still stops it; culled by distance does not.
    EXPECT_FALSE(skinned.ShouldUpdateAnimations());
    // The object is shown again first, so that culling is the only thing hiding it in the last
    // check.
    GameMsgWrapper<SetVisible> show(1);
    show.msg.visible = true;
    Send(show);
    skinned.SetCullingHidden(true);
    EXPECT_TRUE(skinned.ShouldUpdateAnimations());
}

// Position and rotation messages normally move the main node directly. When the component follows
// its physics they are still answered, but the node is left alone.
TEST_F(SkinnedRenderComponentTest, TransformsFollowTheMessagesUnlessThePhysicsLeads)
{
    TestActorManagerPtr actor;
    KYNSkinnedRenderComponent& skinned = Animated(1, actor);
    GameMsgWrapper<SetPosition> move(1);
    move.msg.pos = NiPoint3(1.0f, 2.0f, 3.0f);
    EXPECT_TRUE(Send(move));
    EXPECT_EQ(skinned.GetMainNode()->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
    GameMsgWrapper<SetRotation> turn(1);
    // A w of 0 with a y of 1 is a half turn about the Y axis, because w is the cosine of half the
    // angle and the cosine of 90 degrees is 0.
    turn.msg.w = 0.0f;
    turn.msg.y = 1.0f;
    EXPECT_TRUE(Send(turn));
    NiQuaternion rotation;
    rotation.FromRotation(skinned.GetMainNode()->GetRotate());
    // The node keeps its rotation as a matrix. A quaternion and its negative stand for the same
    // rotation, so converting back may give either sign and only the size of y is compared.
    EXPECT_NEAR(std::fabs(rotation.GetY()), 1.0f, 1e-5f);

    // A UI object follows its physics from the start: the messages change nothing and still answer.
    KYNSkinnedRenderComponent& following = Skinned(2, {.uiObject = true});
    TestActorManagerPtr second = TestActorManager::Load();
    GiveModel(2, second);
    ASSERT_TRUE(following.FollowsPhysics());
    GameMsgWrapper<SetPosition> ignored(2);
    ignored.msg.pos = NiPoint3(5.0f, 5.0f, 5.0f);
    // True although nothing moves: the sender cannot tell from the result that the position was
    // ignored.
    EXPECT_TRUE(Send(ignored));
    EXPECT_EQ(following.GetMainNode()->GetTranslate(), NiPoint3(0.0f, 0.0f, 0.0f));
}

// Runs the path a loaded object takes: the registered creator picks the component class, the
// component asks for its model file, and the completion of that request hands over the actor.
TEST_F(SkinnedRenderComponentTest, TheObjectLoaderBuildsTheSkinnedComponentForAnimationModels)
{
    ObjectComponentRegistry registry;
    RenderComponentCreator::Register(registry, &table);
    struct Case
    {
        ZIM templateID;
        bool userGenerated;
    };
    // Templates 40 to 42 have an animation model and get the skinned component, 41 and 42 as
    // user-generated NPCs. Template 43 uses another row and must get a different render component.
    const Case cases[] = {{40, false}, {41, true}, {42, true}, {43, false}};
    KYNOBJID id = 1;
    for (const Case& c : cases)
    {
        auto object = Make(id, 0, c.templateID);
        ResMgrLoadObjectMsg request;
        ObjectComponentRegistry::Context context{*object, request, c.templateID == 43 ? 201 : 200};
        resources.received.clear();
        std::unique_ptr<ResMgrRequestResourceMsg> asked;
        resources.Answer<ResMgrRequestResourceMsg>(
            [&asked](ResMgrRequestResourceMsg& load)
            {
                // The request is copied so that it can be completed later, outside the handler.
                // The copy carries the completion callback with it, which lets the test play the
                // resource manager's part.
                asked = std::make_unique<ResMgrRequestResourceMsg>(load);
                return true;
            });
        // Emptied right before the creator runs, because the movies are loaded while the component
        // is constructed.
        loads.clear();
        std::unique_ptr<KYNComponent> component =
            registry.Find(RenderComponentCreator::kComponentType)->front()(context);
        ASSERT_NE(component, nullptr) << c.templateID;
        // The plain pointer is taken before the component is moved into its object. The move
        // changes the owner, not the address, so it stays usable afterwards.
        auto* skinned = dynamic_cast<KYNSkinnedRenderComponent*>(component.get());
        if (c.templateID == 43)
        {
            EXPECT_EQ(skinned, nullptr);
            // The continue skips the increment at the end of the loop, so the id is advanced here.
            ++id;
            continue;
        }
        ASSERT_NE(skinned, nullptr) << c.templateID;
        // Only the Mannik movies tell the user-generated NPCs from the others.
        EXPECT_EQ(loads.size(), c.userGenerated ? 2u : 0u) << c.templateID;
        // The request is already there before the component is started, so it was sent during
        // creation.
        ASSERT_NE(asked, nullptr);
        EXPECT_EQ(asked->fileName, "mesh/walker.kfm");

        // The resource manager's actor of the model becomes the object's, its sequences named.
        object->AddComponent(std::move(component));
        // The component is started only after the object owns it, and the object enters the world
        // only after that. The model is delivered last.
        object->StartComponent(skinned);
        Enter(std::move(object));
        NiModelLoader::Scene scene;
        ASSERT_TRUE(NiModelLoader::Load("fixtures/walker.glb", scene));
        // The scene owns what the request points to, so it has to stay alive until the completion
        // has run.
        asked->model = scene.m_spRoot.data();
        asked->actorManager = NiActorManager::Create(scene);
        // Called by hand, after both the model and the actor manager are filled in, since the
        // component reads them from the request it is given.
        asked->completion(asked.get());
        ASSERT_NE(skinned->GetActorManager(), nullptr) << c.templateID;
        // Looks a sequence up by its name, which works only if the names came along with the
        // actor.
        EXPECT_NE(skinned->GetActorManager()->GetSequenceID("wave-upperbody"),
                  KYNSkinnedRenderComponent::kNoSequence);
        ++id;
    }
}
// At shutdown the model leaves the pipe, the minimap forgets the object, its icon objects are deleted and
// the items it carried follow it no more; once the component is gone the actor manager calls no callback.
TEST_F(SkinnedRenderComponentTest, ShutdownTakesTheObjectOutAndItsCallbackLeavesTheActorManager)
{
    constexpr KYNOBJID kWearer = 20;
    TestActorManagerPtr actor;
    KYNSkinnedRenderComponent& skinned = Animated(kWearer, actor);
    ASSERT_TRUE(skinned.IsInRenderPipe());
    ASSERT_NE(actor->GetCallbackObject(), nullptr);
    // Puts the object on the minimap as type 6. Shutdown has to send that same type back when it
    // removes the object.
    SetRegistrationForUIUpdate registration;
    registration.eEventType = UIUpdateEventType::OVERHEAD_ICON_CHANGE;
    registration.iMinimapObjType = 6;
    registration.bRegister = true;
    skinned.iSendMessage(registration);
    skinned.GetIconRecords()[3].objectID = 77;
    // Record 3 names an object and record 4 holds 0, meaning none. Shutdown must post a deletion
    // for the first and skip the second.
    skinned.GetIconRecords()[4].objectID = 0;
    NiNodePtr item = AnimatedItem("Sword", 78);
    GameMsgWrapper<AttachItem> attach(kWearer);
    attach.msg.equiplocation = u"Hip";
    attach.msg.rnode = item;
    Send(attach);
    // Makes sure the item is followed before shutdown; otherwise the count of 0 at the end would
    // prove nothing.
    ASSERT_EQ(skinned.GetFollowerCount(), 1u);

    std::vector<std::pair<int32_t, bool>> minimaps;
    // Installed after the registration above, so the list holds just what is sent from here on,
    // which should be the single removal.
    ui.Answer<UIMsg14123>(
        [&minimaps](UIMsg14123& minimap)
        {
            minimaps.push_back({minimap.type, minimap.remove});
            return true;
        });
    std::vector<KYNOBJID> deletions;
    iface.onPost = [&deletions](float, const BaseMessage& message)
    {
        // The hook sees posts of all kinds as the base type, so the id is checked before the cast.
        if (message.msgID == DeleteObjectMsg::kID)
        {
            deletions.push_back(static_cast<const DeleteObjectMsg&>(message).objectID);
        }
    };
    // Drops what was posted while the object was set up, so that the removal counted below belongs
    // to the shutdown.
    render.posts.clear();
    skinned.Shutdown();
    // The hook refers to a local list, so it is taken off as soon as the shutdown has been
    // observed.
    iface.onPost = nullptr;
    const std::vector<RenderRemoveObjectMsg*> removals = render.Posted<RenderRemoveObjectMsg>();
    ASSERT_EQ(removals.size(), 1u);
    // The message names the main node, which the component still holds after Shutdown has
    // returned.
    EXPECT_EQ(removals[0]->node, skinned.GetMainNode());
    EXPECT_FALSE(skinned.IsInRenderPipe());
    EXPECT_EQ(minimaps, (std::vector<std::pair<int32_t, bool>>{{6, true}}));
    // Exactly one deletion: the empty icon record adds none, and the carried item is let go
    // without being deleted.
    EXPECT_EQ(deletions, std::vector<KYNOBJID>{77});
    EXPECT_EQ(skinned.GetFollowerCount(), 0u);

    DeleteObjectMsg gone;
    gone.objectID = kWearer;
    // Deletes the wearer and its component with it, so skinned must not be used after this line.
    // The test's own pointer keeps the actor manager alive for the last check.
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &gone, KYN_MSG_SITE);
    EXPECT_EQ(actor->GetCallbackObject(), nullptr);
}
} // namespace
