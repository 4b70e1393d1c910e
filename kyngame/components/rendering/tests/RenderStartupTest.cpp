/*
 * Checks what a render component has settled by the time its model arrives: the values drawn from
 * its table row, the object's configuration and the global settings, and the messages it registers
 * for. Renderer makes and starts the component, so configuration, settings, parentID and
 * templateID have to be in place before that call. OnGfxLoaded or the NIFLoaded message then
 * brings the model, which adds a second group of registrations and tells the object and its
 * parent. No confirmation is played here, so held effects and shadows do not come into it.
 */
#include "RenderDataWorld.h"

#include "kyngame/components/rendering/KYNBaseRenderComponent.h"
#include "kynrender/RenderAddObjectMsg.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFadeEffect.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GetColor.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetSubNode.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/GetTransparency.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/LockNodeRotation.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayEmbeddedEffectOnAllClientsNearObject.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/RemoveExtraGfxFromPipe.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetAttached.h"
#include "gamemessages/SetColor.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetObjectScale.h"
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
#include "gamemessages/TimedScaleFinished.h"
#include "gamemessages/Update2DPosit.h"

#include <optional>

namespace
{
// Adds nothing to the shared fixture; it gives these tests a group name of their own.
class RenderStartupTest : public RenderDataWorld
{
};

// Fade time, fade preference, camera collision and shader can be set by the object, and its word
// then replaces the row's. The shadow works differently: with a row present, the row, the object
// and the settings all have to allow it, so hasShadow set to true cannot bring back a shadow that
// the settings forbid.
TEST_F(RenderStartupTest, TemplateRowsAndConfigurationGiveTheStartingValues)
{
    struct Case
    {
        const char* what;
        // Selects the row: 100 has its columns filled, 101 lacks the optional ones, 102 and 108
        // name a shader without a mapping, and 999 and -1 do not exist.
        int32_t componentID;
        // Null where the object has no configuration, so it is tested before the call.
        std::function<void(KynNameValue&)> configure;
        // Global settings for this case alone; the loop takes them out again afterwards.
        std::vector<std::pair<std::u16string, bool>> settingsSet;
        // The shader's own number, from the row or the override. It is a key and not yet what the
        // render side gets.
        int32_t shaderID;
        // What the shader number maps to: 1 gives 20, 2 gives 5, and a number without a mapping,
        // such as 77, gives -1.
        int32_t shaderType;
        // Two different defaults: 0.1 when there is no row, 1.0 when the row is there but lacks
        // the column.
        float fadeInTime;
        bool prefersFade;
        // Without a row the component casts a shadow; a row that lacks the column switches it off.
        bool castsShadow;
        // Is 0 where no shadow is cast, even for row 100, which has a distance of 12.
        float shadowDistance;
        bool ignoresCollision;
        // A row that is not found is reported at level 4; columns left empty in an existing row
        // are not.
        bool missingRowLogged;
    };
    const Case cases[] = {
        {"no row", 999, nullptr, {}, 0, 1, 0.1f, true, true, 0.0f, false, true},
        {"a full row", 100, nullptr, {}, 1, 20, 0.5f, false, true, 12.0f, true, false},
        {"a row without its columns", 101, nullptr, {}, 2, 5, 1.0f, true, false, 0.0f, false, false},
        {"fade and collision configured",
         101,
         [](KynNameValue& c)
         {
             // Replaces the 1.0 seconds that row 101 would give.
             c.SetFloat(u"renderLoadFadeTime", 2.0f);
             c.SetBool(u"camPrefersToFadeObject", false);
             c.SetBool(u"ignoreCameraCollision", true);
         },
         {},
         2,
         5,
         2.0f,
         false,
         false,
         0.0f,
         true,
         false},
        {"a shader override",
         100,
         [](KynNameValue& c) { c.SetInt32(u"shader_override", 2); },
         {},
         2,
         5,
         0.5f,
         false,
         true,
         12.0f,
         true,
         false},
        {"no mapShaders row", 102, nullptr, {}, 77, -1, 1.0f, true, false, 0.0f, false, false},
        // Neither id is a table's first row.
        {"shader id -1", 108, nullptr, {}, -1, -1, 1.0f, true, false, 0.0f, false, false},
        {"component id -1", -1, nullptr, {}, 0, 1, 0.1f, true, true, 0.0f, false, true},
        {"the object casts none",
         100,
         [](KynNameValue& c) { c.SetBool(u"hasShadow", false); },
         {},
         1,
         20,
         0.5f,
         false,
         false,
         0.0f,
         true,
         false},
        {"shadows switched off",
         100,
         [](KynNameValue& c) { c.SetBool(u"hasShadow", true); },
         {{u"R_CAST_SHADOW", false}, {u"R_CAST_CHEAP_SHADOW", false}},
         1,
         20,
         0.5f,
         false,
         false,
         0.0f,
         true,
         false},
    };
    // Each case needs an object of its own, as those of earlier cases are still in the world.
    KYNOBJID id = 10;
    for (const Case& c : cases)
    {
        // Starts empty for each case, so no key carries over to the next one.
        KynNameValue configData;
        if (c.configure)
        {
            c.configure(configData);
        }
        // Set before Renderer is called, because the component reads them at its start.
        for (const auto& [key, value] : c.settingsSet)
        {
            settings.SetBool(key, value);
        }
        // Drops the lines of the case before, so the count below belongs to this one.
        LogCapture::Get().Clear();
        KYNBaseRenderComponent& renderer = Renderer(id++, {.componentID = c.componentID}, configData);
        EXPECT_EQ(renderer.GetShaderID(), c.shaderID) << c.what;
        EXPECT_EQ(renderer.GetMappedShaderValue(), c.shaderType) << c.what;
        EXPECT_FLOAT_EQ(renderer.GetFadeInTime(), c.fadeInTime) << c.what;
        EXPECT_EQ(renderer.PrefersFade(), c.prefersFade) << c.what;
        EXPECT_EQ(renderer.CastsShadow(), c.castsShadow) << c.what;
        EXPECT_FLOAT_EQ(renderer.GetShadowDistance(), c.shadowDistance) << c.what;
        EXPECT_EQ(renderer.IgnoresCameraCollision(), c.ignoresCollision) << c.what;
        // Counts the lines of level 4 whatever they say, so an unrelated error fails the case too.
        size_t level4 = 0;
        for (const auto& line : LogCapture::Get().lines)
        {
            level4 += line.first == 4 ? 1 : 0;
        }
        // Exactly one line is expected, which also catches a report made twice.
        EXPECT_EQ(level4, c.missingRowLogged ? 1u : 0u) << c.what;
        if (c.missingRowLogged)
        {
            // The digits and the minus sign are plain ASCII, so copying character by character
            // gives the UTF-16 text.
            const std::string id = std::to_string(c.componentID);
            EXPECT_TRUE(LogCapture::Get().Contains(u"Object ZIM -1 couldn't find (base) RenderComponent " +
                                                       std::u16string(id.begin(), id.end()) +
                                                       u" in database\n",
                                                   4))
                << c.what;
        }
        // Removed and not set to true, so the next case finds them absent as before.
        for (const auto& entry : c.settingsSet)
        {
            settings.Remove(entry.first);
        }
    }
    // The loop used the IDs 10 to 19; 50 stays clear of them.
    EXPECT_EQ(Renderer(50, {.componentID = 100}).GetFootstepType(), u"grass");
}

// Row 102 ends with the shader type -1. The component skips the post but still marks the model as
// in the pipe, so the flag by itself does not prove that the render side knows the model.
TEST_F(RenderStartupTest, AModelWithoutAShaderRowIsNeverPostedThoughItCountsAsInThePipe)
{
    KYNBaseRenderComponent& renderer = Renderer(1, {.componentID = 102});
    log.Clear();
    renderer.OnGfxLoaded(new NiNode());
    EXPECT_TRUE(renderer.IsInRenderPipe());
    // The number is that of the add message. Looking through the log shows that the add is not
    // sent; the empty render.posts below goes further and rules out effects as well.
    for (const std::string& line : log.Lines())
    {
        EXPECT_EQ(line.find("10009"), std::string::npos) << line;
    }
    EXPECT_TRUE(render.posts.empty());
}

// Registration has two phases, the start and the model's arrival, and the editor changes one group
// in each. Checking the second phase's lists before the model as well catches a message registered
// too early.
TEST_F(RenderStartupTest, EachPhaseRegistersItsListWithTheEditorOnAndOff)
{
    // The lists in their order of registration.
    const std::vector<int32_t> withoutModel = {NIFLoaded::kID,
                                               SetObjectRender::kID,
                                               AreGfxLoaded::kID,
                                               GetObjectIsInRenderPipe::kID,
                                               GetOffscreen::kID,
                                               GetNode::kID,
                                               SetUpdatable::kID,
                                               GetShaderID::kID,
                                               SetTransparency::kID,
                                               GetTransparency::kID,
                                               SetPickType::kID,
                                               GetPickType::kID,
                                               SetIconAboveHead::kID,
                                               GetIconAboveHeadState::kID,
                                               GetIconAboveHead::kID,
                                               Die::kID,
                                               PlayEmbeddedEffectOnAllClientsNearObject::kID,
                                               GetRenderEnvironment::kID,
                                               GetPrefersFade::kID,
                                               SetVisible::kID,
                                               GetVisible::kID,
                                               EnableHighlight::kID,
                                               DisableHighlight::kID,
                                               DisplayChatBubble::kID,
                                               Update2DPosit::kID,
                                               FlushCachedGraphics::kID,
                                               SetPhysicsMotionState::kID,
                                               PhysicsComponentReady::kID,
                                               LockNodeRotation::kID,
                                               SetAttached::kID,
                                               AttachRenderEffect::kID,
                                               DetachRenderEffect::kID,
                                               RotateSubNode::kID,
                                               RequestPickTypeUpdate::kID,
                                               RefreshRenderAsset::kID,
                                               ChangeObjectWorldState::kID,
                                               GetPropertyBudgetInfo::kID,
                                               IsInLocalCharProximty::kID};
    // Part of the first phase, left out when the editor is on.
    const std::vector<int32_t> outsideEditor = {AddedtoWorld::kID, ChildRenderComponentReady::kID,
                                                TimedScaleFinished::kID};
    // These wait for the second phase, since many of them read or change the model's node.
    const std::vector<int32_t> withModel = {SetPosition::kID,
                                            SetRotation::kID,
                                            SetObjectScale::kID,
                                            GetObjectScale::kID,
                                            GetNiBound::kID,
                                            SetColor::kID,
                                            GetColor::kID,
                                            PCreateEffectFinished::kID,
                                            NotifyAppearanceChangedMsg::kID,
                                            SetRegistrationForUIUpdate::kID,
                                            GetSubNodePosition::kID,
                                            AttachGrayscaleEffect::kID,
                                            AttachFadeEffect::kID,
                                            GetSubNode::kID,
                                            AttachObject::kID,
                                            DetachObject::kID,
                                            ReRenderNameBillboard::kID,
                                            RemoveExtraGfxFromPipe::kID,
                                            ShaderRenderMsgApplied::kID,
                                            SetFaction::kID,
                                            SmashableStateChanged::kID,
                                            SetNameBillboardState::kID,
                                            ShowBillboardInteractIcon::kID,
                                            SetName::kID,
                                            GetObjectReportInfo::kID};
    // Part of the second phase, and added when the editor is on.
    const std::vector<int32_t> insideEditor = {QMAttributesPush::kID, QMAttributesPull::kID,
                                               QMControlsPull::kID};
    for (bool editor : {false, true})
    {
        // Must be registered before Renderer is called, because the first phase already looks at
        // whether the editor is there.
        RecordingInterface editorLevel(KYN_INTERFACE_LEVEL);
        editorLevel.answer = true;
        if (editor)
        {
            ASSERT_TRUE(GetKYNInterfaceTable().RegisterInterface(&editorLevel));
        }
        KYNBaseRenderComponent& renderer = Renderer(editor ? 2 : 1, {.componentID = 100});
        // The name of the list and the message ID go into the failure text; the expectation alone
        // would read just true or false.
        auto registered = [&renderer](const std::vector<int32_t>& ids, bool expected, const char* list)
        {
            for (int32_t id : ids)
            {
                EXPECT_EQ(renderer.IsMessageRegistered(id), expected) << list << " " << id;
            }
        };
        registered(withoutModel, true, "without a model");
        registered(outsideEditor, !editor, "outside the editor");
        registered(withModel, false, "before the model");
        // Expected false in both passes: even with the editor on, these do not come before the
        // model.
        registered(insideEditor, false, "before the model");
        // Keeps the submission out of it, and so shows that the registrations hang on the model's
        // arrival alone.
        renderer.SetRenderOnStart(false);
        renderer.OnGfxLoaded(new NiNode());
        registered(withModel, true, "with the model");
        registered(insideEditor, editor, "inside the editor");
        if (editor)
        {
            // Taken out before the recorder goes out of scope, as the table keeps its address.
            GetKYNInterfaceTable().RemoveInterfaceAt(KYN_INTERFACE_LEVEL);
        }
    }
}

// The model comes in by message this time and not by a direct call, so the scale that travels with
// it is covered too.
TEST_F(RenderStartupTest, TheArrivingModelIsScaledAndTheObjectAndItsParentAreTold)
{
    static const ChildRenderComponentReady childReady;
    static const RenderComponentReady ready;
    // The parent has to be in the world before the child reports to it.
    Enter(70, "parent", {&childReady});
    // Read when the next object is made, so both are set before Renderer.
    parentID = 70;
    templateID = 1234;
    KYNBaseRenderComponent& renderer = Renderer(7, {.componentID = 100}, KynNameValue(),
                                                [this](KYNGameObject& object)
                                                {
                                                    // A second component on the same object, there to
                                                    // hear that the render component is ready.
                                                    TestComponent& own = AddComponent(object, "own");
                                                    own.Listen(ready);
                                                });
    // Stays empty if the parent is not told, and the ASSERT below separates that from wrong
    // values.
    std::optional<std::pair<KYNOBJID, ZIM>> child;
    components[70]->onHandle = [&child](TestComponent&, GameMessageBase& message)
    {
        const auto& told = static_cast<ChildRenderComponentReady&>(message);
        child = std::pair{told.childID, told.childZIM};
        return true;
    };
    // Drops what was heard while the objects were made and started.
    events.clear();
    NiNodePtr model = new NiNode();
    GameMsgWrapper<NIFLoaded> loaded(7);
    loaded.msg.objNode = model;
    loaded.msg.fScale = 2.5f;
    ASSERT_TRUE(Send(loaded));
    EXPECT_EQ(renderer.GetMainNode(), model);
    EXPECT_TRUE(renderer.IsLoadMessageReceived());
    // The factor 2.5 ends up on the model's root node.
    EXPECT_FLOAT_EQ(model->GetScale(), 2.5f);
    // The object itself hears first, then the parent. The number 365 is the ID of
    // RenderComponentReady, the one message that "own" listens for.
    EXPECT_EQ(events,
              (std::vector<std::string>{"own:got365", "parent:got" + std::to_string(childReady.messageID)}));
    ASSERT_TRUE(child.has_value());
    // The parent learns both who the child is and which template it was made from.
    EXPECT_EQ(*child, (std::pair<KYNOBJID, ZIM>{7, 1234}));
}
// The fields the object's configuration sets, as a subclass sees them.
class ConfiguredRenderer : public KYNBaseRenderComponent
{
public:
    using KYNBaseRenderComponent::KYNBaseRenderComponent;
    // Puts the fields into one line of text, so a single comparison covers them and a failure
    // shows the whole state.
    std::string Values() const
    {
        std::string text;
        // std::to_string turns a bool into 0 or 1 and gives a float six decimals, which is the
        // form the expected texts use.
        auto add = [&text](const char* name, auto value)
        { text += std::string(name) + "=" + std::to_string(value) + " "; };
        add("pickable", mPickable);
        add("pick", mPickType);
        add("override", mShaderOverride);
        add("shader", mShaderID);
        add("environment", mRenderEnvironment);
        // Two fields in one figure: it reads 1 when both are set, so a key that sets one of them
        // alone shows up as 0.
        add("recentre", mRecentreModel && mRecentreVertically);
        add("shadow", mCastsShadow);
        // mPrefersFade is already true for row 101 without configuration. Combined with the second
        // flag, the figure tells whether the object asked for it.
        add("fade", mPrefersFade && mPrefersFadeFromConfig);
        add("snap", mGradualSnap && mGradualSnapFromConfig);
        add("collision", mIgnoresCameraCollision && mIgnoresCameraCollisionFromConfig);
        add("culling", mCullingGroup);
        // Prints -1 when the time was not configured, although the component then has a fade time
        // of 1.0 from its row.
        add("fadeTime", mFadeInTimeFromConfig ? mFadeInTime : -1.0f);
        add("lod", mLODDisabled);
        add("inventory", mInInventory);
        add("healthBar", mHealthBarAllowed);
        return text;
    }
};

// Two components of the same row, one with an empty configuration and one with many keys, so the
// differences between the texts come from the keys.
TEST_F(RenderStartupTest, EachConfigurationKeyCountsOnlyWhenPresent)
{
    auto& plain = Renderer<ConfiguredRenderer>(1, {.componentID = 101});
    const std::string defaults = plain.Values();
    EXPECT_EQ(defaults,
              "pickable=1 pick=-1 override=-1 shader=2 environment=1 recentre=0 shadow=0 fade=0 snap=0 "
              "collision=0 culling=0 fadeTime=-1.000000 lod=0 inventory=0 healthBar=1 ");
    KynNameValue configData;
    // The values differ from the defaults above, so a key that is not read leaves the default
    // visible in the text.
    configData.SetBool(u"isPickable", false);
    configData.SetInt32(u"PickType", 7);
    configData.SetInt32(u"render_environment", 3);
    // This one key sets both recentring flags, the plain and the vertical one.
    configData.SetWString(u"render_BRIK_Translate", u"yes");
    configData.SetBool(u"hasShadow", true);
    configData.SetBool(u"camPrefersToFadeObject", true);
    configData.SetBool(u"camGradSnap", true);
    configData.SetBool(u"ignoreCameraCollision", true);
    configData.SetUInt32(u"renderCullingGroup", uint32_t{4});
    configData.SetFloat(u"renderLoadFadeTime", 0.25f);
    configData.SetBool(u"disable_lod", true);
    // State 2 puts the object in the inventory, which also makes it invisible at the end of the
    // test.
    configData.SetInt32(u"objectWorldState", 2);
    configData.SetBool(u"physicsUserGen", true);
    auto& configured = Renderer<ConfiguredRenderer>(2, {.componentID = 101}, configData);
    // The row's missing usedropshadow leaves no shadow, whatever the object said before.
    EXPECT_EQ(configured.Values(),
              "pickable=0 pick=7 override=-1 shader=2 environment=3 recentre=1 shadow=0 fade=1 "
              "snap=1 collision=1 culling=4 fadeTime=0.250000 lod=1 inventory=1 healthBar=0 ");
    EXPECT_FALSE(configured.IsRenderVisible()) << "in the inventory";
}
} // namespace
