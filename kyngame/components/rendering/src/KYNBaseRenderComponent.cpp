/*
 * Ties a game object's model to the renderer: it prepares the loaded node, submits it for drawing
 * and applies colours, shadows, picking and effects. msgNIFLoaded passes the node to OnGfxLoaded,
 * which edits it and then calls Startup; that registers the handlers needing a model and may add
 * it to the render pipe. Effects requested before the renderer confirms the model wait in
 * mPendingEffects until msgShaderRenderMsgApplied lets them go. mMappedShaderValue decides whether
 * the main node or the pieces in mNodeList are submitted and receive effects.
 */
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3020.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMannikColors.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/QMMsg7007.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMsg10010.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ObjectLoadError.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBMsg2003.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIMsg14136.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFadeEffect.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DelayCreateEffect.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FetchGhost.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GetColor.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetFXExistEffect.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetOverridePickType.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetPriorityPickListType.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetSubNode.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/GetTransparency.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsItemRespond.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/IsObjectStatic.h"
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
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "gamemessages/VisibilityChanged.h"
#include "kynlevel/KYNLevel.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiTexturingProperty.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace
{
// A model is read once and every object gets a clone of it that shares its geometry and properties with the
// other objects of the model; what one object changes in place is first made its own.
NiGeometryData* OwnModelData(NiGeometry& geometry)
{
    // A reference count of one means this geometry is the sole holder, so its data can be changed
    // in place. With a higher count the geometry is first given a clone, and the other holders
    // keep the old data.
    NiGeometryData* data = geometry.GetModelData();
    if (data == nullptr || data->GetRefCount() <= 1)
    {
        return data;
    }
    // The smart pointer has to stay in scope until SetModelData has handed the clone to the
    // geometry; a bare pointer would leave the clone without a holder in between.
    NiObjectPtr copy = data->Clone();
    auto* own = NiDynamicCast<NiGeometryData>(copy.data());
    if (own == nullptr)
    {
        return data;
    }
    geometry.SetModelData(own);
    return own;
}

// Returns a property that may be changed for this object alone: the same one if nothing else holds
// it, otherwise a clone put in its place. Null comes back as null, so a caller can pass the result
// of a failed cast straight in.
template <typename Property> Property* OwnProperty(NiAVObject& object, Property* property)
{
    if (property == nullptr || property->GetRefCount() <= 1)
    {
        return property;
    }
    NiObjectPtr copy = property->Clone();
    auto* own = NiDynamicCast<Property>(copy.data());
    if (own == nullptr)
    {
        return property;
    }
    // The shared property leaves before the clone arrives, so the object does not carry two of one
    // type. Its count was above one, so the other holders keep it alive.
    object.DetachProperty(property);
    object.AttachProperty(own);
    return own;
}
using Handler = KYNComponent::Handler;

// Turns a pointer to a member of a derived class into the base handler type. Calling through it is
// valid only on an object that really is of the derived class, which holds here because a
// component registers handlers for itself.
template <typename Member> Handler AsHandler(Member member)
{
    return static_cast<Handler>(member);
}

// Every geometry below the node, through child nodes.
void ForEachGeometry(NiNode* node, const std::function<void(NiGeometry&)>& visit)
{
    // Ends the recursion and also lets callers pass mMainNode before a model has arrived.
    if (node == nullptr)
    {
        return;
    }
    for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            visit(*geometry);
        }
        else if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            ForEachGeometry(inner, visit);
        }
    }
}

// The model's own levels of detail stay where they are.
void FreezeLevelsOfDetail(NiNode* node)
{
    // A child that is not a node turns into null in the cast and is passed on as such; both the
    // cast here and the loop condition accept null, so no separate test is needed. Levels nested
    // inside other levels are frozen too.
    if (auto* lod = NiDynamicCast<NiLODNode>(node))
    {
        lod->SetLODActive(false);
    }
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
    {
        FreezeLevelsOfDetail(NiDynamicCast<NiNode>(node->GetAt(i)));
    }
}

// An object without a property of the given type counts as not animated.
bool PropertyHasController(const NiAVObject& object, int propertyType, NiTimeController::Kind kind)
{
    const NiProperty* property = object.GetProperty(propertyType);
    return property != nullptr && property->HasControllerOfKind(kind);
}

// The multishader warning names the geometry as the artist named it.
constexpr const char16_t* kMalformedMultishader =
    u"Multishaded node '%s' is assigned the multishader, but has a malformed name / does not contain a "
    u"multishader tag.  Ignoring SHADER_MULTI and defaulting to SHADER_BRIK.\n";
} // namespace

KYNBaseRenderComponent::KYNBaseRenderComponent(bool editorPaletteObject, int32_t componentID,
                                               int32_t editorObjectType, bool updatable, bool uiObject,
                                               int32_t glomID, int32_t brickColorID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table)
{
    mEditorPaletteObject = editorPaletteObject;
    mEditorObjectType = editorObjectType;
    mUpdatable = updatable;
    mUIObject = uiObject;
    mGlomID = glomID;
    mBrickColorID = brickColorID;
    mChatBubble.SetTable(table);

    // The values set here are the defaults: the config interface gets the same message to fill in,
    // and what it leaves untouched is read back unchanged below.
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"R_CAST_SHADOW", true);
    config.cfgData.SetBool(u"R_CAST_CHEAP_SHADOW", true);
    config.cfgData.SetBool(u"R_CAST_SHADOW_TERRAIN_ONLY", false);
    config.cfgData.SetBool(u"TURN_OFF_ICONS", false);
    config.cfgData.SetBool(u"TURN_OFF_CHAT_BUBBLES", false);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mCheapShadow = config.cfgData.GetBool(u"R_CAST_CHEAP_SHADOW");
    // A cheap shadow is still a shadow. With R_CAST_SHADOW false and R_CAST_CHEAP_SHADOW true,
    // mCastsShadow ends up true and HandleBeingAddedToRenderPipe then picks the cheap kind.
    mCastsShadow = config.cfgData.GetBool(u"R_CAST_SHADOW") || mCheapShadow;
    mShadowOnTerrainOnly = config.cfgData.GetBool(u"R_CAST_SHADOW_TERRAIN_ONLY");
    mIconsSwitchedOff = config.cfgData.GetBool(u"TURN_OFF_ICONS");
    mChatBubblesSwitchedOff = config.cfgData.GetBool(u"TURN_OFF_CHAT_BUBBLES");

    Activate();
    mFollowsPhysics = uiObject;
}

// Brick colour 0 stands for no colour, so OnGfxLoaded leaves the materials of such a component as
// the model has them.
KYNBaseRenderComponent::KYNBaseRenderComponent(KYNInterfaceTable* table)
    : KYNBaseRenderComponent(false, -1, 1, false, false, 0, 0, table)
{
}

KYNBaseRenderComponent::~KYNBaseRenderComponent()
{
    // The UI is told only if LoadFlashTextures found rows and so handed it textures for this
    // object. The owner can already be gone, in which case the id sent is 0.
    if (mHasFlashTextures)
    {
        UIMsg14136 dropped;
        dropped.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &dropped, KYN_MSG_SITE);
    }
    ReleaseBillboardNode();
    LeaveSharedBillboard();
    if (mChatBubble.IsActive())
    {
        mChatBubble.Remove();
    }
    mLockedSubNode = nullptr;
}

KYNInterfaceTable& KYNBaseRenderComponent::Table() const
{
    return TableOrProcess(mTable);
}

// A key that is absent leaves its member as it was. For the camera flags and the fade-in time the
// arrival of a value is recorded as well, so that a later LoadDataFromTemplate does not replace it
// with the database value.
bool KYNBaseRenderComponent::LoadConfigData(const KynNameValue& configData)
{
    // Each key only when the object's configuration has it; a flag read here wins over the template's.
    auto readBool = [&configData](const char16_t* key, bool& value, bool* fromConfig = nullptr)
    {
        if (configData.HasKey(key))
        {
            value = configData.GetBool(key);
            if (fromConfig != nullptr)
            {
                *fromConfig = true;
            }
        }
    };
    readBool(u"isPickable", mPickable);
    if (configData.HasKey(u"PickType"))
    {
        mPickType = configData.GetInt32(u"PickType");
    }
    if (configData.HasKey(u"shader_override"))
    {
        // The override is kept apart from mShaderID because LoadDataFromTemplate resets mShaderID
        // and reads it anew; it puts the override back at its end.
        mShaderOverride = configData.GetInt32(u"shader_override");
        mShaderID = mShaderOverride;
    }
    if (configData.HasKey(u"render_environment"))
    {
        mRenderEnvironment = configData.GetInt32(u"render_environment");
    }
    // The presence of the key is what counts; its value is not read.
    if (configData.HasKey(u"render_BRIK_Translate"))
    {
        mRecentreModel = true;
        mRecentreVertically = true;
    }
    // The configuration can take a shadow away but not add one: once the settings have switched
    // shadows off, hasShadow is not looked at.
    if (mCastsShadow)
    {
        readBool(u"hasShadow", mCastsShadow);
    }
    readBool(u"camPrefersToFadeObject", mPrefersFade, &mPrefersFadeFromConfig);
    readBool(u"camGradSnap", mGradualSnap, &mGradualSnapFromConfig);
    readBool(u"ignoreCameraCollision", mIgnoresCameraCollision, &mIgnoresCameraCollisionFromConfig);
    if (configData.HasKey(u"renderCullingGroup"))
    {
        mCullingGroup = configData.GetUInt32(u"renderCullingGroup");
    }
    if (configData.HasKey(u"renderLoadFadeTime"))
    {
        mFadeInTime = configData.GetFloat(u"renderLoadFadeTime");
        mFadeInTimeFromConfig = true;
    }
    readBool(u"disable_lod", mLODDisabled);
    if (configData.HasKey(u"objectWorldState"))
    {
        // State 2 raises the same flag that msgChangeObjectWorldState raises for the inventory
        // state, so an object that loads inside an inventory needs no later message.
        mInInventory = configData.GetInt32(u"objectWorldState") == 2;
    }
    if (configData.HasKey(u"renderUserGen") || configData.HasKey(u"physicsUserGen"))
    {
        mHealthBarAllowed = false;
    }
    // The shader id may have changed above, and the drawing code goes by the mapped value, not by
    // the id.
    MapShaderIDToMsgID();
    return true;
}

// Translates mShaderID into the value the render messages use. Without a row the result is -1,
// which AddObjectToRenderPipe takes as a model not to be submitted. With a row, the brick value
// serves as the default before gameValue is read.
void KYNBaseRenderComponent::MapShaderIDToMsgID()
{
    const TMapTableColumns* row = GameDataRow(mTable, u"mapShaders", mShaderID);
    if (row == nullptr)
    {
        mMappedShaderValue = -1;
        return;
    }
    mMappedShaderValue = kBrickShaderValue;
    GetDBValueInt32(row, u"mapShaders", u"gameValue", mMappedShaderValue);
}

// Reads the component's database row into the members, except where the object's configuration has
// already spoken. A missing row is only logged: the method still returns true, the shader id is 0
// or the override, and the other members keep what they had.
bool KYNBaseRenderComponent::LoadDataFromTemplate(bool)
{
    constexpr const char16_t* kTable = u"RenderComponent";
    const TMapTableColumns* row = GameDataRow(mTable, kTable, GetComponentID());
    mShaderID = 0;
    if (row != nullptr)
    {
        GetDBValueInt32(row, kTable, u"shader_id", mShaderID);
        GetDBValueWString(row, kTable, u"footstepType", mFootstepType);
        if (!mPrefersFadeFromConfig)
        {
            // The default is set before the read, here and in the blocks below, so the member has
            // a known value even if the column gives none.
            mPrefersFade = true;
            GetDBValueBool(row, kTable, u"fade", mPrefersFade);
        }
        if (!mFadeInTimeFromConfig)
        {
            mFadeInTime = 1.0f;
            GetDBValueFloat(row, kTable, u"fadeInTime", mFadeInTime);
        }
        // By now a true value means that neither the settings nor the object's configuration
        // forbid a shadow. The template then has to grant it, so the value starts again from false
        // and the usedropshadow column decides.
        if (mCastsShadow)
        {
            mCastsShadow = false;
            GetDBValueBool(row, kTable, u"usedropshadow", mCastsShadow);
            // A distance of 0 means not set yet; one already given through SetShadow is kept.
            if (mShadowDistance == 0.0f)
            {
                GetDBValueFloat(row, kTable, u"maxShadowDistance", mShadowDistance);
            }
        }
        if (!mIgnoresCameraCollisionFromConfig)
        {
            mIgnoresCameraCollision = false;
            GetDBValueBool(row, kTable, u"ignoreCameraCollision", mIgnoresCameraCollision);
        }
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (base) %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, kTable,
                            GetComponentID());
    }
    // A negative override means none. With shader_override 5 and a row that says 12, mShaderID
    // goes from 0 to 12 and ends at 5; an override of 0 is valid and wins as well.
    if (mShaderOverride >= 0)
    {
        mShaderID = mShaderOverride;
    }
    MapShaderIDToMsgID();
    return true;
}

// Can run twice for one object: first without a model, then again from OnGfxLoaded when mMainNode
// is set. The base class Startup is therefore called both times, while the two branches register
// different sets of messages.
void KYNBaseRenderComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    if (mMainNode == nullptr)
    {
        StartupWithoutModel();
    }
    else
    {
        StartupWithModel();
    }
}

// The ids without a handler here reach iSendMessage.
void KYNBaseRenderComponent::StartupWithoutModel()
{
    using K = KYNBaseRenderComponent;
    // The prototypes are function statics because RegisterMessage is given their addresses: they
    // stay valid after this method returns, and components share one set.
    static const NIFLoaded nifLoaded;
    static const SetObjectRender setObjectRender;
    static const AreGfxLoaded areGfxLoaded;
    static const GetObjectIsInRenderPipe getObjectIsInRenderPipe;
    static const GetOffscreen getOffscreen;
    static const GetNode getNode;
    static const ::SetUpdatable setUpdatable;
    static const ::GetShaderID getShaderID;
    static const SetTransparency setTransparency;
    static const GetTransparency getTransparency;
    static const SetPickType setPickType;
    static const ::GetPickType getPickType;
    static const SetIconAboveHead setIconAboveHead;
    static const GetIconAboveHeadState getIconAboveHeadState;
    static const GetIconAboveHead getIconAboveHead;
    static const Die die;
    static const PlayEmbeddedEffectOnAllClientsNearObject playEmbeddedEffect;
    static const GetRenderEnvironment getRenderEnvironment;
    static const GetPrefersFade getPrefersFade;
    static const SetVisible setVisible;
    static const GetVisible getVisible;
    static const EnableHighlight enableHighlight;
    static const DisableHighlight disableHighlight;
    static const DisplayChatBubble displayChatBubble;
    static const Update2DPosit update2DPosit;
    static const FlushCachedGraphics flushCachedGraphics;
    static const SetPhysicsMotionState setPhysicsMotionState;
    static const PhysicsComponentReady physicsComponentReady;
    static const LockNodeRotation lockNodeRotation;
    static const ::SetAttached setAttached;
    static const AttachRenderEffect attachRenderEffect;
    static const DetachRenderEffect detachRenderEffect;
    static const RotateSubNode rotateSubNode;
    static const RequestPickTypeUpdate requestPickTypeUpdate;
    static const RefreshRenderAsset refreshRenderAsset;
    static const ChangeObjectWorldState changeObjectWorldState;
    static const GetPropertyBudgetInfo getPropertyBudgetInfo;
    // The local character may come near before the model arrives: the proximity billboard is made then.
    static const IsInLocalCharProximty isInLocalCharProximity;
    // These have to be registered while there is no node. NIFLoaded is what brings the model in,
    // and requests for visibility, picking or effects can arrive while it is still loading.
    const std::pair<const GameMessageBase*, Handler> registrations[] = {
        {&nifLoaded, nullptr},
        {&setObjectRender, nullptr},
        {&areGfxLoaded, nullptr},
        {&getObjectIsInRenderPipe, nullptr},
        {&getOffscreen, nullptr},
        {&getNode, nullptr},
        {&setUpdatable, nullptr},
        {&getShaderID, nullptr},
        {&setTransparency, nullptr},
        {&getTransparency, nullptr},
        {&setPickType, nullptr},
        {&getPickType, nullptr},
        {&setIconAboveHead, nullptr},
        {&getIconAboveHeadState, nullptr},
        {&getIconAboveHead, nullptr},
        {&die, nullptr},
        {&playEmbeddedEffect, nullptr},
        {&getRenderEnvironment, nullptr},
        {&getPrefersFade, nullptr},
        {&setVisible, nullptr},
        {&getVisible, nullptr},
        {&enableHighlight, nullptr},
        {&disableHighlight, nullptr},
        {&displayChatBubble, nullptr},
        {&update2DPosit, nullptr},
        {&flushCachedGraphics, nullptr},
        {&setPhysicsMotionState, nullptr},
        {&physicsComponentReady, nullptr},
        {&lockNodeRotation, nullptr},
        {&setAttached, nullptr},
        {&attachRenderEffect, nullptr},
        {&detachRenderEffect, nullptr},
        {&rotateSubNode, nullptr},
        {&requestPickTypeUpdate, AsHandler(&K::msgRequestPickTypeUpdate)},
        {&refreshRenderAsset, nullptr},
        {&changeObjectWorldState, AsHandler(&K::msgChangeObjectWorldState)},
        {&getPropertyBudgetInfo, nullptr},
        {&isInLocalCharProximity, nullptr},
    };
    for (const auto& [prototype, handler] : registrations)
    {
        RegisterMessage(prototype, handler);
    }
    // The editor's objects carry no icons and tell no parent about their models.
    if (!KYNLevel::IsQMActive())
    {
        static const AddedtoWorld addedToWorld;
        static const ChildRenderComponentReady childReady;
        static const TimedScaleFinished timedScaleFinished;
        RegisterMessage(&addedToWorld, nullptr);
        RegisterMessage(&childReady, nullptr);
        RegisterMessage(&timedScaleFinished, nullptr);
    }
    // The template is read before the model comes, because OnGfxLoaded looks at mMappedShaderValue
    // as soon as it has a node, to decide whether the model must be split into pieces.
    LoadDataFromTemplate(false);
}

// Places the model where the object stands, decides whether it may be drawn at once, and registers
// the messages that need a node. It relies on OnGfxLoaded having finished its edits, since the
// model can go to the renderer from here.
void KYNBaseRenderComponent::StartupWithModel()
{
    using K = KYNBaseRenderComponent;
    KYNGameObject* owner = GetOwner();
    const bool editor = KYNLevel::IsQMActive();
    if (owner != nullptr)
    {
        // Position and rotation are asked of the object, which may have moved while the model was
        // loading. They are applied before the model is submitted so that it does not first appear
        // at the origin.
        GetPosition position;
        owner->iSendMessage(position);
        GetRotation rotation;
        owner->iSendMessage(rotation);
        mMainNode->SetTranslate(position.pos);
        // The quaternion takes w first, then x, y and z.
        mMainNode->SetRotate(NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));

        if (!editor)
        {
            // If the object has an effect named pcreate, the model is held back from the render
            // pipe for now. An answer of bShouldDelay to the second question lifts that hold
            // again.
            GetFXExistEffect creation;
            creation.effectName = u"pcreate";
            owner->iSendMessage(creation);
            mWaitingForCreationEffect = creation.outExist;
            if (mWaitingForCreationEffect)
            {
                DelayCreateEffect delay;
                owner->iSendMessage(delay);
                if (delay.bShouldDelay)
                {
                    mWaitingForCreationEffect = false;
                }
            }
        }

        // The glint is meant for smashable objects that have no component of type 1 and that count
        // the local character as an enemy. The questions are nested, so an object that fails an
        // early one is not asked the rest. UpdateEffects later acts on the flag.
        IsObjectSmashable smashable;
        owner->iSendMessage(smashable);
        if (smashable.smashable)
        {
            HasComponentType destructible;
            destructible.iComponent = 1;
            owner->iSendMessage(destructible);
            if (!destructible.bHasComponent)
            {
                // The local character's id comes from the game object interface and is needed as
                // the target of the enemy question.
                KYNMsg5004 local;
                Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
                IsEnemy enemy;
                enemy.targetID = local.localCharacterID;
                owner->iSendMessage(enemy);
                if (enemy.enemy)
                {
                    mGlintWanted = true;
                }
            }
        }
    }

    if (mRenderOnStart && !mWaitingForCreationEffect)
    {
        AddObjectToRenderPipe(false);
    }
    // Carries the position and rotation set above into the world transforms and bounds, which
    // UpdateEffects uses to measure distance.
    mMainNode->Update(0.0f);

    static const SetPosition setPosition;
    static const SetRotation setRotation;
    static const SetObjectScale setObjectScale;
    static const GetObjectScale getObjectScale;
    static const GetNiBound getNiBound;
    static const SetColor setColor;
    static const GetColor getColor;
    static const PCreateEffectFinished pCreateEffectFinished;
    static const NotifyAppearanceChangedMsg notifyAppearanceChanged;
    static const SetRegistrationForUIUpdate setRegistrationForUIUpdate;
    static const GetSubNodePosition getSubNodePosition;
    static const AttachGrayscaleEffect attachGrayscaleEffect;
    static const AttachFadeEffect attachFadeEffect;
    static const GetSubNode getSubNode;
    static const AttachObject attachObject;
    static const DetachObject detachObject;
    static const ReRenderNameBillboard reRenderNameBillboard;
    static const RemoveExtraGfxFromPipe removeExtraGfxFromPipe;
    static const IsInLocalCharProximty isInLocalCharProximity;
    static const ShaderRenderMsgApplied shaderRenderMsgApplied;
    static const SetFaction setFaction;
    static const SmashableStateChanged smashableStateChanged;
    static const SetNameBillboardState setNameBillboardState;
    static const ShowBillboardInteractIcon showBillboardInteractIcon;
    static const SetName setName;
    // Messages about place, scale, colour, bounds and sub nodes are registered only now, since
    // there is nothing for them to act on before a model exists.
    const std::pair<const GameMessageBase*, Handler> registrations[] = {
        {&setPosition, nullptr},
        {&setRotation, nullptr},
        {&setObjectScale, nullptr},
        {&getObjectScale, nullptr},
        {&getNiBound, nullptr},
        {&setColor, nullptr},
        {&getColor, nullptr},
        {&pCreateEffectFinished, nullptr},
        {&notifyAppearanceChanged, nullptr},
        {&setRegistrationForUIUpdate, nullptr},
        {&getSubNodePosition, nullptr},
        {&attachGrayscaleEffect, nullptr},
        {&attachFadeEffect, nullptr},
        {&getSubNode, nullptr},
        {&attachObject, nullptr},
        {&detachObject, nullptr},
        {&reRenderNameBillboard, nullptr},
        {&removeExtraGfxFromPipe, nullptr},
        {&isInLocalCharProximity, nullptr},
        {&shaderRenderMsgApplied, nullptr},
        {&setFaction, nullptr},
        {&smashableStateChanged, nullptr},
        {&setNameBillboardState, nullptr},
        {&showBillboardInteractIcon, nullptr},
        {&setName, nullptr},
    };
    for (const auto& [prototype, handler] : registrations)
    {
        RegisterMessage(prototype, handler);
    }
    if (editor)
    {
        static const ::QMAttributesPush push;
        static const ::QMAttributesPull pull;
        static const ::QMControlsPull controls;
        RegisterMessage(&push, AsHandler(&K::QMAttributesPush));
        RegisterMessage(&pull, AsHandler(&K::QMAttributesPull));
        RegisterMessage(&controls, AsHandler(&K::QMControlsPull));
    }
    static const GetObjectReportInfo report;
    RegisterMessage(&report, AsHandler(&K::msgGetObjectReportInfo));

    // A model that carries its own animation needs updates even if the creator of the component
    // asked for none. The icon is then no longer the only reason to update, so that flag is
    // cleared.
    if (!mUpdatable)
    {
        mUpdatable = HasAnimatedParts(mMainNode);
        if (mUpdatable)
        {
            mUpdatableForIconOnly = false;
        }
    }
    if (owner != nullptr)
    {
        // Tells the object's effects whether the model is waiting for its creation effect. This
        // goes out after the registrations above, so PCreateEffectFinished already has a receiver
        // if it comes back as a result.
        UpdateFXAllCreateEffects creation;
        creation.bpCreate = mWaitingForCreationEffect;
        owner->iSendMessage(creation);
    }
}

void KYNBaseRenderComponent::ReportMissingModel()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    GetPosition position;
    owner->iSendMessage(position);
    GetRotation rotation;
    // Setting w to 1 first keeps the reported rotation from being a quaternion of zeros if nothing
    // on the object answers.
    rotation.w = 1.0f;
    owner->iSendMessage(rotation);
    FailedObject failed;
    failed.objectID = owner->GetObjectID();
    failed.templateID = owner->GetTemplateID();
    failed.position = position.pos;
    failed.rotation = NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z);
    failed.scale = mLoadedScale;
    // This points at the owner's own data rather than a copy, so the record must not be kept
    // beyond the owner's life.
    failed.configData = &owner->GetConfigData();
    ReportObjectLoadError(Table(), ObjectLoadError::ModelFileMissing, failed);
}

// The order matters. ReportMissingModel, reached through OnGfxLoaded, reads mLoadedScale; SetScale
// needs the node that OnGfxLoaded stores; and listeners are told last, when the model has its
// final size. They are told after a failed load too, so they must not take a node for granted.
bool KYNBaseRenderComponent::msgNIFLoaded(GameMessageBase& message)
{
    const auto& loaded = static_cast<NIFLoaded&>(message);
    mLoadedScale = loaded.fScale;
    OnGfxLoaded(loaded.objNode);
    SetScale(loaded.fScale, 0.0f);
    TellModelReady();
    return true;
}

void KYNBaseRenderComponent::TellModelReady()
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr)
    {
        return;
    }
    RenderComponentReady ready;
    owner->iSendMessage(ready);
    // The parent is a different object, so it is reached by id through the message system instead
    // of through the owner. An id of 0 means there is no parent.
    GetParentObj parent;
    owner->iSendMessage(parent);
    if (parent.objIDParent != 0)
    {
        GameMsgWrapper<ChildRenderComponentReady> child(parent.objIDParent);
        child.msg.childID = owner->GetObjectID();
        child.msg.childZIM = owner->GetTemplateID();
        SendToGameObjects(mTable, child);
    }
}

// Takes over a loaded node: attaches the render record, splits, freezes, colours and recentres it
// as needed, and only then starts the component. Changes to the model belong before the Startup
// call, because Startup may hand the node to the renderer.
void KYNBaseRenderComponent::OnGfxLoaded(NiNode* node)
{
    mLoadMessageReceived = true;
    // The first model stays. A second node is logged and dropped, so the setup below runs for one
    // model only.
    if (mMainNode != nullptr)
    {
        GetKynLogger().LogF(4, u"Render component already loaded for this object");
        return;
    }
    mMainNode = node;
    KYNGameObject* owner = GetOwner();
    if (node == nullptr)
    {
        // The load flag is already set at this point, so a failed load also counts as having been
        // answered, while mMainNode stays null and later steps treat the object as one without a
        // model.
        mLODNode = nullptr;
        GetKynLogger().LogF(2, u"Failed to load render component for %s(%d)",
                            owner != nullptr ? owner->GetName().c_str() : u"",
                            owner != nullptr ? owner->GetTemplateID() : -1);
        ReportMissingModel();
        return;
    }
    AttachRenderRecord(node);
    // Splitting has to come before Startup, which may submit the pieces in mNodeList; with an
    // empty list nothing would be drawn for this shader value.
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        SplitMultiShaderPieces();
    }
    // Null if the model has no node of that name or if the node is of another kind.
    mLODNode = NiDynamicCast<NiLODNode>(node->GetObjectByName("lodGroup1"));
    if ((owner != nullptr && owner->IsLocalPlayer()) || mLODDisabled)
    {
        FreezeLevelsOfDetail(node);
    }
    if (mBrickColorID != 0)
    {
        const NiColorA colour = AskBrickColor(mBrickColorID);
        // The material may be shared with other objects of the same model, so it is made this
        // object's own before its diffuse colour changes; otherwise they would take on the colour
        // too.
        ForEachGeometry(node,
                        [&colour](NiGeometry& geometry)
                        {
                            if (auto* material =
                                    OwnProperty(geometry, NiDynamicCast<NiMaterialProperty>(
                                                              geometry.GetProperty(NiProperty::MATERIAL))))
                            {
                                material->SetDiffuseColor(NiColor(colour.r, colour.g, colour.b));
                            }
                        });
        SetShaderAttr(mBrickColorID);
        node->UpdateProperties();
    }
    if (mRecentreModel)
    {
        RecentreGeometry();
    }
    // mMainNode is set now, so this second start takes the branch with a model.
    Startup(owner);
    CreateBillboard();
    UpdateBillboardPosition(1);
    LoadFlashTextures();
}

// Moves the geometry so that the middle of the bounding box of its vertices lies at the origin.
// Vertices spanning x from 2 to 6 have their centre at 4, get a translation of -4 and then span -2
// to 2. One box is used for the whole model, so the pieces are shifted alike.
void KYNBaseRenderComponent::RecentreGeometry()
{
    // The limits start inverted, at the largest value for the low corner and its negative for the
    // high one, so the first vertex replaces both.
    NiPoint3 lowest(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::max());
    NiPoint3 highest(-lowest.x, -lowest.y, -lowest.z);
    bool any = false;
    ForEachGeometry(
        mMainNode,
        [&](NiGeometry& geometry)
        {
            // The raw vertex positions are used; transforms on the geometry and its parents do not
            // enter into the box.
            const NiPoint3* vertices = geometry.GetVertices();
            for (unsigned short i = 0; vertices != nullptr && i < geometry.GetVertexCount(); ++i)
            {
                lowest = NiPoint3(std::min(lowest.x, vertices[i].x), std::min(lowest.y, vertices[i].y),
                                  std::min(lowest.z, vertices[i].z));
                highest = NiPoint3(std::max(highest.x, vertices[i].x), std::max(highest.y, vertices[i].y),
                                   std::max(highest.z, vertices[i].z));
                any = true;
            }
        });
    // Without a single vertex the limits are still the inverted start values, and a centre
    // computed from them would mean nothing.
    if (!any)
    {
        return;
    }
    NiPoint3 centre((lowest.x + highest.x) * 0.5f, (lowest.y + highest.y) * 0.5f,
                    (lowest.z + highest.z) * 0.5f);
    // With y left at 0 the model is centred sideways only and keeps its height.
    if (!mRecentreVertically)
    {
        centre.y = 0.0f;
    }
    ForEachGeometry(mMainNode,
                    [&centre](NiGeometry& geometry)
                    {
                        // The translation is replaced, not added to, which fits the box being
                        // taken from raw vertex positions.
                        geometry.SetTranslate(NiPoint3(-centre.x, -centre.y, -centre.z));
                        // A mirrored geometry with a scale of -1 becomes 1; the size stays, the
                        // sign goes.
                        geometry.SetScale(std::fabs(geometry.GetScale()));
                    });
}

// Returns whether the scale request was accepted. Without a model, or with the brick shader value,
// it refuses with false. A positive time gives true although this class changes nothing then, so
// true does not prove that the node has the new scale.
bool KYNBaseRenderComponent::SetScale(float scale, float time)
{
    if (mMainNode == nullptr || mMappedShaderValue == kBrickShaderValue)
    {
        return false;
    }
    // Timed scaling belongs to the components that animate it.
    if (time > 0.0f)
    {
        return true;
    }
    constexpr float kSmallestScale = 0.0001f;
    // The sign is dropped and the size kept above zero, because a scale of 0 would give a
    // transform that cannot be inverted. So -2 becomes 2, and 0 becomes 0.0001.
    mMainNode->SetScale(std::max(std::fabs(scale), kSmallestScale));
    mMainNode->Update(GetKynFrameTimer().GetTimeSeconds());
    return true;
}

// Gives the node the record through which the renderer finds its object id and environment.
// UpdateEffects does nothing for a main node without a record, so this belongs to loading the
// model.
void KYNBaseRenderComponent::AttachRenderRecord(NiNode* node)
{
    auto* record = new ShaderObjectData;
    record->m_gameObjectId = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    record->m_iEnvironmentId = mRenderEnvironment;
    record->m_usObjectFlags = HasAnimatedParts(node) ? ShaderObjectData::kAnimated : 0;
    IsObjectStatic still;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(still);
    }
    // Two different tests are in use. A scrolling texture or changing material colour makes the
    // model animated but leaves it static, since nothing moves; a transform controller on a child
    // node rules out static even if the object says it is.
    record->m_bStatic = still.bIsStaticObject && !HasAnimatedNodes(node);
    node->SetRenderRecord(record);
}

// Looks for movement or surface animation below the node. Controllers on the node itself are not
// examined, only those on its descendants, and the search stops at the first hit.
bool KYNBaseRenderComponent::HasAnimatedParts(const NiNode* node)
{
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
    {
        const NiAVObject* child = node->GetAt(i);
        if (const auto* inner = NiDynamicCast<NiNode>(child))
        {
            if (inner->HasControllerOfKind(NiTimeController::TRANSFORM) || HasAnimatedParts(inner))
            {
                return true;
            }
        }
        else if (child != nullptr && NiIsKindOf<NiGeometry>(child))
        {
            // Geometry counts through its properties: a controller that moves the texture or one
            // that changes the material colour. Other controllers on those properties are ignored.
            if (PropertyHasController(*child, NiProperty::TEXTURING, NiTimeController::TEXTURE_TRANSFORM) ||
                PropertyHasController(*child, NiProperty::MATERIAL, NiTimeController::MATERIAL_COLOR))
            {
                return true;
            }
        }
    }
    return false;
}

// The narrower test: transform controllers on child nodes count, texture and material animation do
// not. AttachRenderRecord uses it to decide whether a model may be marked static.
bool KYNBaseRenderComponent::HasAnimatedNodes(const NiNode* node)
{
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
    {
        if (const auto* inner = NiDynamicCast<NiNode>(node->GetAt(i)))
        {
            if (inner->HasControllerOfKind(NiTimeController::TRANSFORM) || HasAnimatedNodes(inner))
            {
                return true;
            }
        }
    }
    return false;
}

// Prepares a model whose parts use different shaders, so that each part can be submitted by
// itself. The file name used in piece names is what follows the last slash or backslash of the
// main node's name: models/wall/gate.nif gives gate.nif.
void KYNBaseRenderComponent::SplitMultiShaderPieces()
{
    if (mMainNode == nullptr)
    {
        return;
    }
    const std::string& name = mMainNode->GetName();
    const size_t slash = name.find_last_of("/\\");
    WrapMultiShaderPieces(mMainNode, slash == std::string::npos ? name : name.substr(slash + 1));
    // Pieces go to the renderer in place of the main node, so each needs a render record of its
    // own.
    for (const NiNodePtr& piece : mNodeList)
    {
        AttachRenderRecord(piece);
    }
}

// Puts a new node between each geometry or level-of-detail node and its parent, and collects these
// new nodes in mNodeList. Plain nodes are walked through, so the hierarchy above the pieces keeps
// its transforms.
void KYNBaseRenderComponent::WrapMultiShaderPieces(NiNode* node, const std::string& fileName)
{
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
    {
        // A smart pointer is needed: attaching the child to its piece takes it away from this
        // node, which may have been its last holder.
        NiAVObjectPtr child = node->GetAt(i);
        if (child == nullptr)
        {
            continue;
        }
        // A level-of-detail node is wrapped whole and not entered, so its levels stay together
        // under one piece and one shader.
        if (!NiIsKindOf<NiGeometry>(child) && !NiIsKindOf<NiLODNode>(child))
        {
            WrapMultiShaderPieces(NiDynamicCast<NiNode>(child.data()), fileName);
            continue;
        }
        NiNodePtr piece = new NiNode;
        piece->AttachChild(child);
        // A child named door in gate.nif gives a piece named door (gate.nif), and a nameless one
        // gives noname (gate.nif). The shader tag is later read from the child's name, not from
        // this one.
        piece->SetName((child->GetName().empty() ? std::string("noname") : child->GetName()) + " (" +
                       fileName + ")");
        // The flag asks for the first free slot. The child has just left slot i, so the piece
        // lands there or in an earlier gap, and the loop does not meet it again and wrap it twice.
        node->AttachChild(piece, true);
        mNodeList.push_back(piece);
    }
}

// Reads the shader number from a geometry name; text without leading digits gives 0. Two forms are
// understood: a name that starts with a capital S and contains an underscore, and one with the
// number near its end.
int32_t KYNBaseRenderComponent::MultishaderTag(const std::string& name)
{
    std::string text;
    if (name.find('_') == std::string::npos || name.empty() || name[0] != 'S')
    {
        // This searches for the last character that is either an underscore or a small s, not for
        // the two together. In body_S12 that is the underscore at index 4; skipping it and the
        // letter after it gives start 6 and the text 12. With neither character present, as in
        // S12, reading starts at index 1 and also gives 12.
        const size_t last = name.find_last_of("_s");
        const size_t start = last == std::string::npos ? 1 : last + 2;
        text = start < name.size() ? name.substr(start, 2) : std::string();
    }
    else
    {
        // In S01_body the three characters after the S are 01_, and atoi stops at the underscore,
        // which gives 1.
        text = name.substr(1, 3);
    }
    return std::atoi(text.c_str());
}

// Maps the tag in a geometry's name to a shader value. A tag without a mapShaders row falls back
// to the brick value without a word; a row whose value lies outside 3 to 96 does the same with a
// warning.
int32_t KYNBaseRenderComponent::MultishaderPieceShaderType(const std::string& name) const
{
    const TMapTableColumns* row = GameDataRow(mTable, u"mapShaders", MultishaderTag(name));
    if (row == nullptr)
    {
        return kBrickShaderValue;
    }
    // Starting at -1 sends a value that could not be read into the range check below, and so to
    // the brick value.
    int32_t type = -1;
    GetDBValueInt32(row, u"mapShaders", u"gameValue", type);
    if (type < 3 || type > 96)
    {
        GetKynLogger().LogF(3, kMalformedMultishader, StringToWString(name).c_str());
        type = kBrickShaderValue;
    }
    return type;
}

// Sets the keep flags on the geometry below the node, which tell the engine which vertex arrays to
// retain in memory. AddObjectToRenderPipe calls it before the model is submitted.
void KYNBaseRenderComponent::RecursiveKeepFlags(NiNode* node, uint32_t keepFlags)
{
    for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child))
        {
            if (NiGeometryData* data = geometry->GetModelData())
            {
                data->SetKeepFlags(keepFlags);
            }
            auto* material = NiDynamicCast<NiMaterialProperty>(geometry->GetProperty(NiProperty::MATERIAL));
            // Models drawn with the brick shader take their ambient and specular colours from the
            // level's lighting instead of from the model file.
            if (material != nullptr && mMappedShaderValue == kBrickShaderValue)
            {
                LevelGetLightEnvDataMsg light;
                Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &light, KYN_MSG_SITE);
                material->SetAmbientColor(light.ambient);
                material->SetSpecularColor(light.specular);
            }
            // A UI scene's model is one mesh per node; the rest is not drawn there.
            if (mUIObject)
            {
                // This leaves only the current node's loop: the caller goes on with its next
                // child, so each node with geometry handles its first mesh.
                return;
            }
        }
        else if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            RecursiveKeepFlags(inner, keepFlags);
        }
    }
}

// Submits the model for drawing, as one node or piece by piece. A plain call does nothing while
// the model is already in the pipe; with resubmit set, the nodes are announced again and the count
// of confirmed pieces is left alone.
void KYNBaseRenderComponent::AddObjectToRenderPipe(bool resubmit)
{
    if (mMainNode == nullptr || (mInRenderPipe && !resubmit))
    {
        return;
    }
    mInRenderPipe = true;
    if (!resubmit)
    {
        // A fresh submission starts unconfirmed, so effects are held in mPendingEffects until the
        // renderer answers. Stale counts would make msgShaderRenderMsgApplied see the last piece
        // too early or not at all.
        mShaderApplied = false;
        mPiecesSubmitted = 0;
        mPiecesConfirmed = 0;
    }
    RecursiveKeepFlags(mMainNode, kKeepAllArrays);
    mMainNode->UpdateProperties();
    mPickType = GetObjectPickListType();
    // No mapShaders row: the model is never drawn.
    if (mMappedShaderValue == -1)
    {
        // mInRenderPipe is already true here, so later plain calls return at once; neither the
        // editor level nor the billboard is reached.
        return;
    }
    const KYNOBJID ownerID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    // A first submission carries the full description, with pick type, environment and object id.
    // A repeated one needs just the node and its shader value.
    auto submit = [&](NiNode* node, int32_t shaderType)
    {
        if (resubmit)
        {
            auto again = std::make_unique<RenderMsg10010>();
            again->node = node;
            again->shaderType = shaderType;
            PostToRender(kPipePriority, std::move(again));
            return;
        }
        auto add = std::make_unique<RenderAddObjectMsg>();
        add->shaderType = shaderType;
        add->removeFirst = false;
        add->node = node;
        add->pickListType = mPickType;
        add->glomID = mGlomID;
        add->renderEnvironment = mRenderEnvironment;
        add->objectID = ownerID;
        PostToRender(kPipePriority, std::move(add));
    };
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        for (const NiNodePtr& piece : mNodeList)
        {
            // A piece's first child is the geometry or level node that was wrapped, and its name
            // holds the shader tag. One without a name has no tag to read, so it is skipped and
            // must not be counted as submitted.
            NiAVObject* geometry = piece->GetAt(0);
            if (geometry == nullptr || geometry->GetName().empty())
            {
                continue;
            }
            submit(piece, MultishaderPieceShaderType(geometry->GetName()));
            if (!resubmit)
            {
                // msgShaderRenderMsgApplied compares the confirmations with this count: three
                // pieces submitted means the third success completes the model.
                ++mPiecesSubmitted;
            }
        }
    }
    else
    {
        submit(mMainNode, mMappedShaderValue);
    }
    if (KYNLevel::IsQMActive())
    {
        AddObjectToQMLevel();
    }
    AddBillboard();
    if (!resubmit)
    {
        mLastVisible = false;
    }
}

// Announces the model to the editor's level once; mInEditorLevel keeps a resubmission from
// announcing it again. RemoveObjectFromQMLevel is the counterpart and sends the same object id,
// editor type and node.
void KYNBaseRenderComponent::AddObjectToQMLevel()
{
    if (mInEditorLevel || mUIObject)
    {
        return;
    }
    if (mMainNode == nullptr)
    {
        GetKynLogger().LogF(4, u"wtasdfadgsdfha;dfjhaelrih");
    }
    auto added = std::make_unique<LevelMsg7006>();
    added->objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    added->templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
    added->renderValue = static_cast<uint32_t>(mEditorObjectType);
    added->node = mMainNode;
    Table().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorLevelPriority, std::move(added), KYN_MSG_SITE);
    mInEditorLevel = true;
}

void KYNBaseRenderComponent::RemoveObjectFromQMLevel()
{
    // Only what was announced is withdrawn, so it can be called at shutdown whether or not the
    // editor was running.
    if (!mInEditorLevel)
    {
        return;
    }
    auto removed = std::make_unique<QMMsg7007>();
    removed->objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    removed->renderValue = static_cast<uint32_t>(mEditorObjectType);
    removed->node = mMainNode;
    Table().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kEditorLevelPriority, std::move(removed), KYN_MSG_SITE);
    mInEditorLevel = false;
}

NiColorA KYNBaseRenderComponent::AskBrickColor(int32_t brickColorID) const
{
    // The message is sent, not posted, so the interface has filled in the colour by the time the
    // call returns.
    BBBGetRGBForBRIKColorIDMsg colour;
    colour.brickColorID = brickColorID;
    Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &colour, KYN_MSG_SITE);
    return NiColorA(colour.red, colour.green, colour.blue, colour.alpha);
}

// Passes the brick colour to the shader as named extra data on each geometry. Only mapped values
// 18 and 31 have such an attribute; for others the method changes nothing.
void KYNBaseRenderComponent::SetShaderAttr(int32_t brickColorID)
{
    const NiColorA colour = AskBrickColor(brickColorID);
    const char* attribute = mMappedShaderValue == 18   ? "attr_iconColor"
                            : mMappedShaderValue == 31 ? "attr_itemColor"
                                                       : nullptr;
    if (attribute == nullptr)
    {
        return;
    }
    ForEachGeometry(mMainNode,
                    [&](NiGeometry& geometry)
                    {
                        // A geometry that already carries the attribute gets the new value in
                        // place, so repeated calls do not pile up entries. It is newly added only
                        // where the geometry has a material.
                        if (auto* existing =
                                NiDynamicCast<NiColorExtraData>(geometry.GetExtraData(attribute)))
                        {
                            existing->SetValue(colour);
                        }
                        else if (geometry.GetProperty(NiProperty::MATERIAL) != nullptr)
                        {
                            geometry.AddExtraData(new NiColorExtraData(colour, attribute));
                        }
                    });
}

namespace
{
// Takes alpha and material properties off everything below the node, but not off the node itself.
// BrickNIFFixup relies on this, since a property on a child would take precedence over the one it
// sets at the top.
void StripChildProperties(NiNode* node)
{
    for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
    {
        NiAVObject* child = node->GetAt(i);
        if (child == nullptr)
        {
            continue;
        }
        bool lost = false;
        for (int type : {NiProperty::ALPHA, NiProperty::MATERIAL})
        {
            if (NiProperty* property = child->GetProperty(type))
            {
                child->DetachProperty(property);
                lost = true;
            }
        }
        // Property state is refreshed only for children that lost something.
        if (lost)
        {
            child->UpdateProperties();
        }
        if (auto* inner = NiDynamicCast<NiNode>(child))
        {
            StripChildProperties(inner);
        }
    }
}
} // namespace

// Paints a whole model in one brick colour by writing it into the vertices, and sets up blending
// on the top node to match. It takes the table as a parameter and works on the node it is given,
// without touching a component's state. A null node is ignored.
void KYNBaseRenderComponent::BrickNIFFixup(NiNode* node, int32_t brickColorID, KYNInterfaceTable* table)
{
    if (node == nullptr)
    {
        return;
    }
    // Used when the id is 0: an opaque light purple with red 0.8, green 0.4 and blue 0.8.
    NiColorA colour(0.8f, 0.4f, 0.8f, 1.0f);
    if (brickColorID != 0)
    {
        BBBGetRGBForBRIKColorIDMsg answer;
        answer.brickColorID = brickColorID;
        TableOrProcess(table).SendInterfaceMessage(KYN_INTERFACE_BBB, &answer, KYN_MSG_SITE);
        colour = NiColorA(answer.red, answer.green, answer.blue, answer.alpha);
    }
    StripChildProperties(node);
    ForEachGeometry(node,
                    [&colour](NiGeometry& geometry)
                    {
                        // Clones share vertex data, so this object needs its own copy before the
                        // colours are written; otherwise its siblings would be repainted too.
                        NiGeometryData* data = OwnModelData(geometry);
                        if (data == nullptr)
                        {
                            return;
                        }
                        // A model without vertex colours gets an array first, as the fill below
                        // needs one entry per vertex.
                        if (data->GetColors() == nullptr)
                        {
                            data->CreateColors(true);
                        }
                        std::fill_n(data->GetColors(), data->GetVertexCount(), colour);
                        // Marks the colours as changed; without it the renderer could go on using
                        // the values it already holds.
                        data->MarkAsChanged(NiGeometryData::COLOR_MASK);
                    });
    // The node's own material goes as well, so none is left to compete with the vertex colours.
    if (NiProperty* material = node->GetProperty(NiProperty::MATERIAL))
    {
        node->DetachProperty(material);
    }
    // The alpha property may be shared with other objects of the model, so it is made this node's
    // own before the blend settings change. If the node has none, a new one is attached.
    auto* alpha = OwnProperty(*node, NiDynamicCast<NiAlphaProperty>(node->GetProperty(NiProperty::ALPHA)));
    if (alpha == nullptr)
    {
        alpha = new NiAlphaProperty;
        node->AttachProperty(alpha);
    }
    // Only a fully opaque colour is drawn without blending.
    alpha->SetAlphaBlending(colour.a != 1.0f);
    // This is ordinary transparency: at alpha 0.25 the result is a quarter of the model's colour
    // and three quarters of what lies behind it.
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    node->UpdateProperties();
}

// The id is remembered as well as applied. Unlike in OnGfxLoaded, 0 is not skipped here: it paints
// the model in the default colour of BrickNIFFixup.
void KYNBaseRenderComponent::SetBrickColor(int32_t brickColorID)
{
    mBrickColorID = brickColorID;
    BrickNIFFixup(mMainNode, brickColorID, mTable);
}

// Hands the UI one texture request for each RenderComponentFlash row of this component. It runs
// last in OnGfxLoaded, as the requests refer to the model's nodes by name and so need the node in
// its final shape.
void KYNBaseRenderComponent::LoadFlashTextures()
{
    constexpr const char16_t* kTable = u"RenderComponentFlash";
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = kTable;
    rows.msg.key = GetComponentID();
    SendToGameObjects(mTable, rows);
    if (rows.msg.objects.empty())
    {
        return;
    }
    // The destructor reads this flag to tell the UI to drop the object's textures.
    mHasFlashTextures = true;
    for (const auto& entry : rows.msg.objects)
    {
        const TMapTableColumns* row = entry.second.get();
        UIMsg14067 texture;
        texture.textureNode = mMainNode;
        texture.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
        GetDBValueBool(row, kTable, u"interactive", texture.interactive);
        GetDBValueBool(row, kTable, u"animated", texture.animated);
        GetDBValueString(row, kTable, u"nodeName", texture.nodeName);
        GetDBValueString(row, kTable, u"flashPath", texture.movieName);
        GetDBValueString(row, kTable, u"elementName", texture.elementName);
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &texture, KYN_MSG_SITE);
        if (texture.interactive)
        {
            mHasInteractiveFlashTexture = true;
        }
    }
    // GetObjectPickListType takes the interactive flag into account, so the pick type is worked
    // out again, once, after the last row.
    if (mHasInteractiveFlashTexture)
    {
        RequestPickTypeUpdate update;
        msgRequestPickTypeUpdate(update);
    }
}

// Works out the pick type and sends it to the component itself as SetPickType, so it is applied in
// the same way as a pick type sent from outside.
bool KYNBaseRenderComponent::msgRequestPickTypeUpdate(GameMessageBase&)
{
    SetPickType pick;
    pick.ePickType = GetObjectPickListType();
    iSendMessage(pick);
    return true;
}

bool KYNBaseRenderComponent::msgChangeObjectWorldState(GameMessageBase& message)
{
    const bool inInventory =
        static_cast<ChangeObjectWorldState&>(message).newState == WorldState::WORLDSTATE_INVENTORY;
    // Visibility is worked out again only when the object enters or leaves the inventory; moves
    // between other states do not touch it.
    if (inInventory != mInInventory)
    {
        mInInventory = inInventory;
        UpdateVisibility();
    }
    return true;
}

// Asks the renderer for an imposter of the model unless the object is a ghost, an item or has a
// component of type 70. A refusal clears mImposterWanted, so later calls return at once without
// asking again.
void KYNBaseRenderComponent::SetUpImposter()
{
    if (!mImposterWanted)
    {
        return;
    }
    if (KYNGameObject* owner = GetOwner())
    {
        FetchGhost ghost;
        IsItemRespond item;
        HasComponentType property;
        property.iComponent = 70;
        // The first two questions count as yes if something on the object answers at all. The
        // third needs the content of the answer, so the comma sends the message first and then
        // reads the flag. A yes ends the chain, and the remaining messages are not sent.
        if (owner->iSendMessage(ghost) > 0 || owner->iSendMessage(item) > 0 ||
            (owner->iSendMessage(property), property.bHasComponent))
        {
            mImposterWanted = false;
            return;
        }
    }
    auto imposter = std::make_unique<RenderNodeEffectMsg>();
    imposter->effectType = 14;
    imposter->node = mMainNode;
    PostToRender(kEffectPriority, std::move(imposter));
}

NiColor KYNBaseRenderComponent::GetMannikColor(int32_t colorID) const
{
    const KYNMannikColors::Colour colour = KYNMannikColors::Instance().GetColorByID(colorID);
    return NiColor(colour.red, colour.green, colour.blue);
}

bool KYNBaseRenderComponent::GetBaseFlag()
{
    // Without an owner the answer is true; otherwise it is false in world state 2, the value
    // LoadConfigData treats as the inventory.
    return GetOwner() == nullptr || GetOwner()->GetObjectWorldState() != 2;
}

void KYNBaseRenderComponent::Shutdown()
{
    // A model that never arrived left nothing behind to take back.
    if (mMainNode == nullptr)
    {
        return;
    }
    // The render steps come before the base class shuts down because they still ask for the
    // owner's id.
    ShutdownRenderSteps();
    KYNComponent::Shutdown();
}

// Takes back what the component gave to others: the editor level entry, the render pipe entry, the
// minimap entry and the icon objects.
void KYNBaseRenderComponent::ShutdownRenderSteps()
{
    if (mMainNode != nullptr)
    {
        RemoveObjectFromQMLevel();
        // If the model is not meant to be drawn on start, its removal from the pipe is not done
        // here.
        if (mRenderOnStart)
        {
            RemoveObjectFromRenderPipe();
        }
    }
    if (mMinimapRegistration)
    {
        UIMsg14123 minimap;
        minimap.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
        minimap.type = mMinimapObjectType;
        minimap.remove = true;
        Table().SendInterfaceMessage(KYN_INTERFACE_UI, &minimap, KYN_MSG_SITE);
    }
    for (const auto& entry : mIconRecords)
    {
        if (entry.second.objectID != 0)
        {
            // Icons are game objects of their own, so deletion is requested through the game
            // object interface. An id of 0 marks a record without an object.
            auto deletion = std::make_unique<DeleteObjectMsg>();
            deletion->objectID = entry.second.objectID;
            Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kPipePriority, std::move(deletion),
                                         KYN_MSG_SITE);
        }
    }
    // Held effects would find no drawn model any more, and each of them names a node of it.
    mPendingEffects.clear();
}

bool KYNBaseRenderComponent::msgAttachRenderEffect(GameMessageBase& message)
{
    DoAttachEffect(static_cast<AttachRenderEffect&>(message));
    return true;
}

bool KYNBaseRenderComponent::msgDetachRenderEffect(GameMessageBase& message)
{
    const auto& detach = static_cast<DetachRenderEffect&>(message);
    DoDetachEffect(detach.effectType, detach.bAffectIcons, detach.bAffectEquipment);
    return true;
}

bool KYNBaseRenderComponent::msgSetVisible(GameMessageBase& message)
{
    const auto& set = static_cast<SetVisible&>(message);
    // Acts only on a change. With mManuallyHidden false, a request for visible false hides the
    // model, and a second one is ignored together with its fade time.
    if (!set.visible != mManuallyHidden)
    {
        mManuallyHidden = !set.visible;
        // The fade time is stored before UpdateVisibility runs, so that it is in place for this
        // change.
        mOneShotFadeTime = set.fadeTime;
        UpdateVisibility();
    }
    return true;
}

// Decides which pick list the model belongs to and, as a side effect, sets mPickable. The editor,
// UI scenes and the local player are settled first; for other objects the components' claim, build
// mode and an override are weighed in that order.
int32_t KYNBaseRenderComponent::GetObjectPickListType()
{
    constexpr int32_t kGeneric = 0;
    constexpr int32_t kEnemy = 7;
    constexpr int32_t kBuildMode = 10;
    constexpr int32_t kInteractive = 14;
    constexpr int32_t kReportingOnly = 20;
    constexpr int32_t kOther = 22;
    constexpr float kBuildModePriority = 0.45f;
    if (KYNLevel::IsQMActive())
    {
        mPickType = kGeneric;
        mPickable = true;
        return kGeneric;
    }
    if (mUIObject)
    {
        mPickable = true;
        return kInteractive;
    }
    KYNGameObject* owner = GetOwner();
    // The player's own model must not catch the pointer, so it is in no list.
    if (owner != nullptr && owner->IsLocalPlayer())
    {
        mPickable = false;
        return -1;
    }
    GetPriorityPickListType claimed;
    claimed.ePickType = -1;
    if (owner != nullptr)
    {
        owner->iSendMessage(claimed);
    }
    int32_t type = claimed.ePickType;
    // An active build mode takes over claims of low priority: one of 0.3 gives way to list 10,
    // while one of 0.45 or more stands.
    if (claimed.fCurrentPickTypePriority < kBuildModePriority)
    {
        BBBMsg2003 building;
        TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_BBB, &building, KYN_MSG_SITE);
        if (building.active)
        {
            type = kBuildMode;
        }
    }
    // An override is asked for only if nothing has claimed the object or if it counts as an enemy,
    // so it cannot displace build mode or another claim.
    if ((type == -1 || type == kEnemy) && owner != nullptr)
    {
        GetOverridePickType overridden;
        if (owner->iSendMessage(overridden) > 0)
        {
            type = overridden.ePickType;
        }
    }
    // This must be settled before -1 is replaced below: an unclaimed object goes into list 20 but
    // stays unpickable. With an interactive flash texture it becomes pickable after all and goes
    // into list 22.
    mPickable = type != -1;
    if (type == -1)
    {
        type = kReportingOnly;
        if (mHasInteractiveFlashTexture)
        {
            mPickable = true;
            type = kOther;
        }
    }
    return type;
}

// Makes the model more transparent as the camera comes closer. The caller keeps the last value in
// fade; it is compared with the new one and updated here, so an effect is sent only when the value
// changes.
void KYNBaseRenderComponent::DoCameraProximityFade(float* fade)
{
    if (fade == nullptr || mMainNode == nullptr)
    {
        return;
    }
    // Only the camera that follows a target answers; the others leave the object as it is.
    CameraMsg3020 limit;
    limit.cameraIndex = BaseCameraMessage::kActiveCamera;
    if (!TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_CAMERA, &limit, KYN_MSG_SITE))
    {
        return;
    }
    const bool local = GetOwner() != nullptr && GetOwner()->IsLocalPlayer();
    // The local player's model fades over a much shorter range, since the following camera is
    // normally close to it.
    const float nearDistance = local ? 1.25f : 2.75f;
    const float farDistance = local ? 5.5f : 15.0f;
    // Measured from about head height, so that a camera looking over the object's shoulder counts as near.
    NiPoint3 reference = mMainNode->GetTranslate();
    reference.y += 3.5f;
    CameraGetTransformMsg camera;
    camera.cameraIndex = BaseCameraMessage::kActiveCamera;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_CAMERA, &camera, KYN_MSG_SITE);
    float squared = (camera.transform.m_Translate - reference).SqrLength();
    // Beyond the camera's own limit the distance is treated as the far distance, which leaves the
    // value at 1.
    if (squared > limit.distanceSquared)
    {
        squared = farDistance * farDistance;
    }
    float value = 1.0f;
    // Squared distances are compared, so the square root is needed only inside the fading range.
    if (squared < nearDistance * nearDistance)
    {
        value = 0.0f;
    }
    else if (squared < farDistance * farDistance)
    {
        // For a model other than the player's the range is 15 - 2.75 = 12.25. At distance 10 the
        // value is 0.9 - 5 / 12.25, about 0.49. Just inside 15 it steps from 1 to about 0.9, and
        // it reaches 0 near 3.98; without the max it would go down to -0.1 at the near distance.
        value = std::max(0.0f, 0.9f - (farDistance - std::sqrt(squared)) / (farDistance - nearDistance));
    }
    if (std::fabs(value - *fade) > 0.00001f)
    {
        *fade = value;
        AttachRenderEffect transparency;
        transparency.effectType = 2;
        transparency.alpha = value;
        DoAttachEffect(transparency);
    }
}

// Sends one effect to one node. Each node gets its own copy of the message, because posting gives
// the message away.
void KYNBaseRenderComponent::Deliver(const RenderNodeEffectMsg& effect, NiNode* node)
{
    auto copy = std::make_unique<RenderNodeEffectMsg>(effect);
    copy->node = node;
    // Until the render interface has confirmed the model, its nodes are not effect targets yet.
    if (mShaderApplied)
    {
        PostToRender(kEffectPriority, std::move(copy));
    }
    else
    {
        // The held list goes out newest first, all at one priority, so an older held request of the same
        // kind for the same node would land after the newer one and undo it (a detach followed by its own
        // attach, or an older alpha over a newer). The renderer replaces an effect of the same kind anyway,
        // so only the newest request per node and kind is worth keeping.
        std::erase_if(mPendingEffects, [&copy](const std::unique_ptr<RenderNodeEffectMsg>& held)
                      { return held->node == copy->node && held->effectType == copy->effectType; });
        // New requests go to the back of the list, which HandleBeingAddedToRenderPipe reads from
        // the back.
        mPendingEffects.push_back(std::move(copy));
    }
}

// The message is moved into the queue and handled later, so the caller must not use it after this
// call.
void KYNBaseRenderComponent::PostToRender(float priority, std::unique_ptr<BaseMessage> message)
{
    Table().PostInterfaceMessage(KYN_INTERFACE_RENDER, priority, std::move(message), KYN_MSG_SITE);
}

// Lists the nodes that stand in the pipe for this model. The pointers are bare and stay good only
// while mNodeList or mMainNode holds the nodes, so the result is for immediate use. Without a
// model it is empty.
std::vector<NiNode*> KYNBaseRenderComponent::PipeNodes() const
{
    std::vector<NiNode*> nodes;
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        for (const NiNodePtr& piece : mNodeList)
        {
            nodes.push_back(piece);
        }
    }
    else if (mMainNode != nullptr)
    {
        nodes.push_back(mMainNode);
    }
    return nodes;
}

// Only stores the values: the shadow is attached the next time the renderer confirms the model.
// The cheap flag should not change while a shadow is attached, because RemoveObjectFromRenderPipe
// goes by it to choose which kind to take off.
void KYNBaseRenderComponent::SetShadow(bool casts, bool cheap, float distance, bool terrainOnly)
{
    mCastsShadow = casts;
    mCheapShadow = cheap;
    mShadowDistance = distance;
    mShadowOnTerrainOnly = terrainOnly;
}

// Handles the renderer's answer to a submission. A failure leaves the effects held. For a model in
// pieces an answer arrives for each piece, and the held effects go out when the confirmed count
// reaches the submitted one.
bool KYNBaseRenderComponent::msgShaderRenderMsgApplied(GameMessageBase& message)
{
    mShaderApplied = static_cast<ShaderRenderMsgApplied&>(message).success;
    if (!mShaderApplied)
    {
        return true;
    }
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        ++mPiecesConfirmed;
        if (mPiecesConfirmed == mPiecesSubmitted)
        {
            HandleBeingAddedToRenderPipe();
        }
    }
    else
    {
        HandleBeingAddedToRenderPipe();
    }
    return true;
}

// Finishes a submission once the renderer has the whole model: held effects are sent and the
// shadow is attached.
void KYNBaseRenderComponent::HandleBeingAddedToRenderPipe()
{
    for (NiNode* node : PipeNodes())
    {
        FadeNode(node, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Back to front: the newest request reaches the render interface first.
    for (auto effect = mPendingEffects.rbegin(); effect != mPendingEffects.rend(); ++effect)
    {
        PostToRender(kEffectPriority, std::move(*effect));
    }
    // The loop has moved the messages out and left null pointers behind. They must go, because
    // Deliver reads through each held entry when it next adds one.
    mPendingEffects.clear();
    if (mCastsShadow)
    {
        auto shadow = std::make_unique<RenderNodeEffectMsg>();
        shadow->node = mMainNode;
        // The cheap shadow is effect 12 and takes the shadow distance as fadeStart. The other,
        // effect 13, projects a texture onto what lies around the model.
        if (mCheapShadow)
        {
            shadow->effectType = 12;
            shadow->fadeStart = mShadowDistance;
        }
        else
        {
            shadow->effectType = 13;
            shadow->projectedTextureFilename = u"textures/mannik/dropshadow.dds";
            shadow->projectorOffset.m_Rotate = NiMatrix3(
                NiPoint3(0.0f, -1.0f, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(-1.0f, 0.0f, 0.0f));
            // The projector sits 10 units along y from the node and follows both its position and
            // its rotation.
            shadow->projectorOffset.m_Translate = NiPoint3(0.0f, 10.0f, 0.0f);
            shadow->projectorOffset.m_fScale = 1.0f;
            // The frustum is orthographic, 6.4 units wide and high and reaching from 0.3 to 50, so
            // the shadow keeps its size however far away the surface is.
            shadow->projectorFrustum = NiFrustum(-3.2f, 3.2f, 3.2f, -3.2f, 0.3f, 50.0f, true);
            shadow->projectionAttachToNodePos = true;
            shadow->projectionAttachToNodeRot = true;
            shadow->projectOnTerrainOnly = mShadowOnTerrainOnly;
        }
        PostToRender(kEffectPriority, std::move(shadow));
    }
    mUpdateAccumulator = 0.333f;
}

// Undoes AddObjectToRenderPipe. The billboard is removed even if the model itself is not in the
// pipe; the rest runs once per submission.
void KYNBaseRenderComponent::RemoveObjectFromRenderPipe()
{
    RemoveBillboard();
    if (mMainNode == nullptr || !mInRenderPipe)
    {
        return;
    }
    mInRenderPipe = false;
    if (mCastsShadow)
    {
        auto shadow = std::make_unique<RenderNodeEffectMsg>();
        // The kind must match the one attached on confirmation, since the removal names the effect
        // by its type.
        shadow->effectType = mCheapShadow ? 12 : 13;
        shadow->node = mMainNode;
        shadow->remove = true;
        PostToRender(kEffectPriority, std::move(shadow));
    }
    // The same selection as on submission is used, so a model drawn in pieces is also removed in
    // pieces.
    for (NiNode* node : PipeNodes())
    {
        auto removal = std::make_unique<RenderRemoveObjectMsg>();
        removal->node = node;
        PostToRender(1.0f, std::move(removal));
    }
    // From here on effects are held again, until a new submission has been confirmed.
    mShaderApplied = false;
    mPiecesConfirmed = 0;
}

// Fetches the node of another object by id. The result is a smart pointer, so the node stays alive
// while the caller uses it, and callers test it for null before delivering an effect.
NiNodePtr KYNBaseRenderComponent::AskNode(KYNOBJID objectID) const
{
    GameMsgWrapper<GetNode> node(objectID);
    SendToGameObjects(mTable, node);
    return node.msg.rnode;
}

// Sends one effect to the model and, on request, to the icon above it and the items the object has
// equipped. Those are separate objects with nodes of their own, so each is asked for its node by
// id.
void KYNBaseRenderComponent::DeliverToNodes(const RenderNodeEffectMsg& effect, bool affectIcons,
                                            bool affectEquipment)
{
    if (mMappedShaderValue == kNodeListShaderValue)
    {
        for (const NiNodePtr& node : mNodeList)
        {
            Deliver(effect, node);
        }
    }
    else
    {
        Deliver(effect, mMainNode);
    }
    // An id of 0 means there is no icon at the moment.
    if (affectIcons && mOverheadIconID != 0)
    {
        if (NiNodePtr icon = AskNode(mOverheadIconID))
        {
            Deliver(effect, icon);
        }
    }
    if (affectEquipment && GetOwner() != nullptr)
    {
        GetEquippedItems equipped;
        if (GetOwner()->iSendMessage(equipped) > 0)
        {
            for (const auto& entry : equipped.equippedList)
            {
                if (NiNodePtr item = AskNode(entry.second.id))
                {
                    Deliver(effect, item);
                }
            }
        }
    }
}

// Turns a game message into a render message field by field and passes it on to the nodes.
void KYNBaseRenderComponent::DoAttachEffect(const AttachRenderEffect& request)
{
    RenderNodeEffectMsg effect;
    effect.effectType = request.effectType;
    effect.effectTime = request.effectTime;
    effect.fadeStart = request.fadeStart;
    effect.fadeEnd = request.fadeEnd;
    effect.delayTime = request.delayTime;
    effect.alpha = request.alpha;
    effect.delta_darken = request.delta_darken;
    effect.delta_lighten = request.delta_lighten;
    effect.color = request.color;
    effect.shaderID = request.shaderID;
    effect.projectorOffset = request.projectorOffset;
    effect.projectorFrustum = request.projectorFrustum;
    effect.projectedTextureFilename = request.projectedTextureFilename;
    effect.projectedTexture = request.projectedTexture;
    effect.projectionAttachToNodePos = request.projectionAttachToNodePos;
    effect.projectionAttachToNodeRot = request.projectionAttachToNodeRot;
    effect.projectOnTerrainOnly = request.projectOnTerrainOnly;
    // An empty argument set is not copied, so the render message keeps its own defaults.
    if (request.args.Size() != 0)
    {
        effect.args = request.args;
    }
    effect.trailOrColorCycleID = static_cast<int32_t>(request.trailOrColorCycleID);
    DeliverToNodes(effect, request.bAffectIcons, request.bAffectEquipment);
    // Effect type 2 sets the transparency; its alpha is remembered because the effect message
    // itself is given away.
    if (request.effectType == 2)
    {
        mRememberedAlpha = request.alpha;
    }
}

// Naming the type is enough to take an effect off. The icon and equipment flags should be those
// used when attaching, or the effect stays on those nodes.
void KYNBaseRenderComponent::DoDetachEffect(int32_t effectType, bool affectIcons, bool affectEquipment)
{
    RenderNodeEffectMsg effect;
    effect.effectType = effectType;
    effect.remove = true;
    DeliverToNodes(effect, affectIcons, affectEquipment);
}

void KYNBaseRenderComponent::AttachProximityEffect()
{
    AttachRenderEffect glow;
    glow.effectType = 9;
    glow.effectTime = 0.5f;
    glow.delayTime = 0.5f;
    glow.color.r = 1.0f;
    glow.color.g = 1.0f;
    glow.color.b = 1.0f;
    glow.color.a = 0.5f;
    glow.alpha = 5.0f;
    glow.fadeStart = 10.0f;
    glow.fadeEnd = 40.0f;
    // Icons and equipment are left out, which matches the detach calls in UpdateEffects; both
    // sides have to agree.
    glow.bAffectIcons = false;
    glow.bAffectEquipment = false;
    DoAttachEffect(glow);
}

// Switches the glint on when the local character comes near and off when it leaves or the glint is
// no longer wanted. mGlintAttached records the current state, so a message is sent only on a
// change and not on each call.
void KYNBaseRenderComponent::UpdateEffects()
{
    constexpr int32_t kGlint = 9;
    // Unlike other effects, the glint is not queued: until the model is confirmed and has its
    // record, nothing happens, and a later call tries again.
    if (mMainNode == nullptr || GetOwner() == nullptr || !mShaderApplied ||
        mMainNode->GetRenderRecord() == nullptr)
    {
        return;
    }
    if (!mGlintWanted)
    {
        if (mGlintAttached)
        {
            DoDetachEffect(kGlint, false, false);
            mGlintAttached = false;
        }
        return;
    }
    KYNMsg5004 local;
    TableOrProcess(mTable).SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    GameMsgWrapper<GetPosition> position(local.localCharacterID);
    SendToGameObjects(mTable, position);
    // Distance is taken to the edge of the model instead of its middle, so large objects react
    // earlier: 30 units from the model's position with a radius of 5 counts as 25. Inside the
    // bound the result is negative, which also counts as near.
    const float distance =
        position.msg.pos.Distance(mMainNode->GetWorldTranslate()) - mMainNode->GetWorldBound().GetRadius();
    if (distance < kGlintDistance && !mGlintAttached)
    {
        AttachProximityEffect();
        mGlintAttached = true;
    }
    else if (distance >= kGlintDistance && mGlintAttached)
    {
        DoDetachEffect(kGlint, false, false);
        mGlintAttached = false;
    }
}
