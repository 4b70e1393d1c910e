/*
 * Drives an animated model from the arrival of its actor manager to its removal. Startup has two
 * phases: without an actor manager it only listens and loads its data, and with one it starts
 * animations, places the node, hooks up the animation callbacks and registers the messages that
 * need a model. Messages are split between registered handlers and iSendMessage, which passes much
 * of its work on to the render base. Run then moves the node, advances the animation as often as
 * distance allows, and refreshes face, billboard and level of detail. The distance limits are
 * shared by all components of this kind.
 */
#include "kyngame/components/rendering/KYNSkinnedRenderComponent.h"

#include "client/GetCfgDataMsg.h"
#include "kyngame/DebugStringTable.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNComponentProcessValues.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/ShaderObjectData.h"
#include "kynui/UIMsg14123.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFadeEffect.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachHair.h"
#include "gamemessages/AttachItem.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/ChangeObjectWorldState.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachItem.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/ForceMannikTextureUpdate.h"
#include "gamemessages/GetAnimationNames.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetCurrentAnimation.h"
#include "gamemessages/GetFacePlayStream.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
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
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayAnimation.h"
#include "gamemessages/PlayFaceDecalAnimation.h"
#include "gamemessages/PreloadAnimation.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RemoveExtraGfxFromPipe.h"
#include "gamemessages/RenderComponentReady.h"
#include "gamemessages/RequestPickTypeUpdate.h"
#include "gamemessages/ResetPrimaryAnimation.h"
#include "gamemessages/ResetSecondaryAnimation.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetAttached.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetIconAboveHead.h"
#include "gamemessages/SetName.h"
#include "gamemessages/SetNameBillboardState.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetOffscreenAnimation.h"
#include "gamemessages/SetPickType.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRegistrationForUIUpdate.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/SetTransparency.h"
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
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
using Handler = KYNComponent::Handler;

// Each message type gets one static object, so the pointer stays valid after registration, and
// both startup phases can ask for it without building a new one.
template <typename Message> const GameMessageBase* Prototype()
{
    static const Message prototype;
    return &prototype;
}

// Narrows a pointer to a member of this class to the base's handler type. Such a handler may only
// be called on an object that really is of the member's class.
template <typename Member> Handler AsHandler(Member member)
{
    return static_cast<Handler>(member);
}

// A render-debug switch that "toggledraw" put into the process's debug strings.
bool DebugSwitch(const char16_t* name)
{
    // Being in the table is what counts; the stored text is not looked at.
    return DebugStringTable::Get().count(name) != 0;
}

// The same two keys serve the configuration and the editor's push, pull and controls. A different
// spelling in one place would cut that place off from the others.
constexpr const char16_t* kLODSkewKey = u"renderAnimLODSkew";
constexpr const char16_t* kOffscreenKey = u"renderOffscreenAnimEnabled";
constexpr float kVisibilityTick = 0.333f;
} // namespace

// The values are created and their reset registered once, on first use. A reset assigns the
// defaults to the same object, so references obtained earlier stay valid. The reset calls this
// function again, so it must not run while the initialiser is still at work.
KYNSkinnedRenderComponent::AnimationLOD& KYNSkinnedRenderComponent::LODValues()
{
    static AnimationLOD* values = []
    {
        KYNComponentProcessValues::AddReset([] { KYNSkinnedRenderComponent::LODValues() = AnimationLOD(); });
        return new AnimationLOD();
    }();
    return *values;
}

KYNSkinnedRenderComponent::KYNSkinnedRenderComponent(bool editorPaletteObject, int32_t componentID,
                                                     int32_t editorObjectType, bool uiObject,
                                                     bool userGeneratedNPC, KYNInterfaceTable* table)
    : KYNBaseRenderComponent(editorPaletteObject, componentID, editorObjectType, false, uiObject, 1, 0,
                             table),
      mUserGeneratedNPC(userGeneratedNPC)
{
    AnimationLOD& lod = LODValues();
    // The message carries the current values out as defaults and brings the configured ones back,
    // so whatever the receiver leaves alone keeps its value. Every new component repeats this and
    // thereby refreshes the limits shared with the existing ones.
    GetCfgDataMsg config;
    config.cfgData.SetBool(u"FACIAL_ANIMATION", true);
    config.cfgData.SetFloat(u"R_MID_ANIM_LOD_DIS", lod.midDistance);
    config.cfgData.SetFloat(u"R_FAR_ANIM_LOD_DIS", lod.farDistance);
    config.cfgData.SetUInt32(u"R_MID_ANIM_LOD_SKIP", lod.midSkip);
    config.cfgData.SetUInt32(u"R_FAR_ANIM_LOD_SKIP", lod.farSkip);
    config.cfgData.SetInt32(u"R_MANNIK_TEXTURE_LOD", 0);
    Table().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &config, KYN_MSG_SITE);
    mFacialAnimation = config.cfgData.GetBool(u"FACIAL_ANIMATION");
    lod.midDistance = config.cfgData.GetFloat(u"R_MID_ANIM_LOD_DIS");
    lod.farDistance = config.cfgData.GetFloat(u"R_FAR_ANIM_LOD_DIS");
    lod.midSkip = config.cfgData.GetUInt32(u"R_MID_ANIM_LOD_SKIP");
    lod.farSkip = config.cfgData.GetUInt32(u"R_FAR_ANIM_LOD_SKIP");
    const int32_t textureLOD = config.cfgData.GetInt32(u"R_MANNIK_TEXTURE_LOD");
    // Settings 1 and 2 divide the texture size by 2 and 4; any other value means full size.
    mTextureDivisor = textureLOD == 1 ? 2 : textureLOD == 2 ? 4 : 1;

    mImposterWanted = false;
    mSubclassFlag = true;
    mGlomID = 0;
    if (componentID == 0 || mUserGeneratedNPC)
    {
        LoadMovies();
    }
    mUpdatable = true;
    Activate();
}

KYNSkinnedRenderComponent::~KYNSkinnedRenderComponent()
{
    // The manager holds a plain pointer to the callback object, which in turn refers to this
    // component. It is cleared before the object is destroyed, because someone else may still hold
    // the manager.
    if (mActorManager != nullptr)
    {
        mActorManager->SetCallbackObject(nullptr);
        mAnimationCallback.reset();
        mActorManager = nullptr;
    }
    mFaceMovie = nullptr;
    mTorsoMovie = nullptr;
    mEmittersByNode.clear();
    mCompletionWatches.clear();
    mFollowers.clear();
    mPendingPreloads.clear();
    mPendingAttachments.clear();
    mHairNode = nullptr;
}

// A missing row is logged and leaves the animation group as it was; the base still loads, and its
// result is the one returned. The log shows -1 as the template when there is no owner.
bool KYNSkinnedRenderComponent::LoadDataFromTemplate(bool reload)
{
    constexpr const char16_t* kTable = u"RenderComponent";
    if (const TMapTableColumns* row = GameDataRow(&Table(), kTable, GetComponentID()))
    {
        GetDBValueInt32(row, kTable, u"animationGroupID", mAnimationGroupID);
    }
    else
    {
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find (Skinned) %s %d in database\n",
                            GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1, kTable,
                            GetComponentID());
    }
    return KYNBaseRenderComponent::LoadDataFromTemplate(reload);
}

// The base decides first: if it refuses the data, the two animation settings are not read either.
// Absent keys keep the current values.
bool KYNSkinnedRenderComponent::LoadConfigData(const KynNameValue& configData)
{
    if (!KYNBaseRenderComponent::LoadConfigData(configData))
    {
        return false;
    }
    if (configData.HasKey(kLODSkewKey))
    {
        mAnimationLODSkew = configData.GetFloat(kLODSkewKey);
    }
    if (configData.HasKey(kOffscreenKey))
    {
        mAnimateOffscreen = configData.GetBool(kOffscreenKey);
    }
    return true;
}

// Applies edited attributes to the live component by the rules of LoadConfigData: the base first,
// then only the keys that are present. QMAttributesPull writes the same two back.
bool KYNSkinnedRenderComponent::QMAttributesPush(GameMessageBase& message)
{
    if (!KYNBaseRenderComponent::QMAttributesPush(message))
    {
        return false;
    }
    const KynNameValue& attributes = static_cast<::QMAttributesPush&>(message).attributes;
    if (attributes.HasKey(kLODSkewKey))
    {
        mAnimationLODSkew = attributes.GetFloat(kLODSkewKey);
    }
    if (attributes.HasKey(kOffscreenKey))
    {
        mAnimateOffscreen = attributes.GetBool(kOffscreenKey);
    }
    return true;
}

bool KYNSkinnedRenderComponent::QMAttributesPull(GameMessageBase& message)
{
    if (!KYNBaseRenderComponent::QMAttributesPull(message))
    {
        return false;
    }
    KynNameValue& attributes = static_cast<::QMAttributesPull&>(message).attributes;
    attributes.SetFloat(kLODSkewKey, mAnimationLODSkew);
    attributes.SetBool(kOffscreenKey, mAnimateOffscreen);
    return true;
}

bool KYNSkinnedRenderComponent::QMControlsPull(GameMessageBase& message)
{
    if (!KYNBaseRenderComponent::QMControlsPull(message))
    {
        return false;
    }
    QMControlManager* controls = static_cast<::QMControlsPull&>(message).controls;
    if (controls != nullptr)
    {
        constexpr const char16_t* kGroup = u"Render";
        controls->AddFloatControl(kGroup, kLODSkewKey, u"Animation LOD Distance Skew", true, 0.0f, false,
                                  0.0f);
        controls->AddBoolControl(kGroup, kOffscreenKey, u"Animate Offscreen");
    }
    return true;
}

// The base's result is not used, so the section for this class is added whatever it returns.
bool KYNSkinnedRenderComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    KYNBaseRenderComponent::msgGetObjectReportInfo(message);
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Skinned Render");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    // Shown as a percentage: an opacity of 0.5 is reported as 50.
    report.GetOrCreateMember("Opacity").SetNumber(mOpacity * 100.0f);
    return true;
}

void KYNSkinnedRenderComponent::ReleaseDisplayElements()
{
    if (mTorsoMovie != nullptr)
    {
        mTorsoMovie->Render(false, true);
    }
    if (mFaceMovie != nullptr)
    {
        mFaceMovie->Render(false, true);
    }
    KYNBaseRenderComponent::ReleaseDisplayElements();
}

// The actor manager tells the phases apart. It is null until msgKFMLoaded stores one, so a call
// before that can only listen.
void KYNSkinnedRenderComponent::Startup(KYNGameObject* owner)
{
    if (mActorManager == nullptr)
    {
        StartupListening(owner);
    }
    else
    {
        StartupWithActor(owner);
    }
}

// The ids without a handler here reach iSendMessage.
void KYNSkinnedRenderComponent::StartupListening(KYNGameObject* owner)
{
    using K = KYNSkinnedRenderComponent;
    KYNComponent::Startup(owner);
    // These have to be registered before any model exists: KFMLoaded brings the model in, and
    // AreGfxLoaded must be answerable while it is still on its way.
    const std::pair<const GameMessageBase*, Handler> registrations[] = {
        {Prototype<PreloadAnimation>(), nullptr},
        {Prototype<PlayAnimation>(), AsHandler(&K::msgPlayAnimation)},
        {Prototype<GetCurrentAnimation>(), nullptr},
        {Prototype<GetAnimationNames>(), nullptr},
        {Prototype<BlendPrimaryAnimation>(), nullptr},
        {Prototype<ResetPrimaryAnimation>(), nullptr},
        {Prototype<ResetSecondaryAnimation>(), nullptr},
        {Prototype<SetOffscreenAnimation>(), nullptr},
        {Prototype<GetOffscreen>(), nullptr},
        {Prototype<AttachItem>(), nullptr},
        {Prototype<DetachItem>(), nullptr},
        {Prototype<KFMLoaded>(), nullptr},
        {Prototype<KFLoaded>(), AsHandler(&K::OnKFLoaded)},
        {Prototype<SetObjectRender>(), nullptr},
        {Prototype<AreGfxLoaded>(), nullptr},
        {Prototype<GetObjectIsInRenderPipe>(), nullptr},
        {Prototype<GetFacePlayStream>(), nullptr},
        {Prototype<GetTorsoPlayStream>(), nullptr},
        {Prototype<ForceMannikTextureUpdate>(), nullptr},
        {Prototype<GetNode>(), nullptr},
        {Prototype<GetAnimationTime>(), nullptr},
        {Prototype<::GetShaderID>(), nullptr},
        {Prototype<RotateSubNode>(), nullptr},
        {Prototype<SetVisible>(), nullptr},
        {Prototype<GetVisible>(), nullptr},
        {Prototype<SetPickType>(), nullptr},
        {Prototype<::GetPickType>(), nullptr},
        {Prototype<EnableHighlight>(), nullptr},
        {Prototype<DisableHighlight>(), nullptr},
        {Prototype<DisplayChatBubble>(), nullptr},
        {Prototype<Update2DPosit>(), nullptr},
        {Prototype<SetIconAboveHead>(), nullptr},
        {Prototype<GetIconAboveHeadState>(), nullptr},
        {Prototype<GetIconAboveHead>(), nullptr},
        {Prototype<IsObjectStatic>(), nullptr},
        {Prototype<PlayFaceDecalAnimation>(), nullptr},
        {Prototype<GetRenderEnvironment>(), nullptr},
        {Prototype<IsInLocalCharProximty>(), nullptr},
        {Prototype<SetName>(), nullptr},
        {Prototype<PhysicsComponentReady>(), nullptr},
        {Prototype<::SetAttached>(), nullptr},
        {Prototype<RequestPickTypeUpdate>(), AsHandler(&K::msgRequestPickTypeUpdate)},
        {Prototype<KVAudioPreShutDown>(), AsHandler(&K::msgKVAudioPreShutDown)},
        {Prototype<ChangeObjectWorldState>(), AsHandler(&K::msgChangeObjectWorldState)},
    };
    for (const auto& [prototype, handler] : registrations)
    {
        RegisterMessage(prototype, handler);
    }
    // The editor's objects carry no icons and tell no parent about their models.
    if (!KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<AddedtoWorld>(), nullptr);
        RegisterMessage(Prototype<ChildRenderComponentReady>(), nullptr);
        RegisterMessage(Prototype<TimedScaleFinished>(), nullptr);
    }
    LoadDataFromTemplate(false);
    if (mRenderOnStart)
    {
        AddObjectToRenderPipe(false);
    }
}

// The main node must be set by now, as it is used below without a test. The order matters: the
// node is given its place before it can enter the render pipe, so it is not drawn at the origin
// first.
void KYNSkinnedRenderComponent::StartupWithActor(KYNGameObject* owner)
{
    using K = KYNSkinnedRenderComponent;
    KYNComponent::Startup(owner);
    GetPosition position;
    GetRotation rotation;
    if (owner != nullptr)
    {
        // The glint is wanted only if three answers agree: the object is smashable, it lacks
        // component type 1, and it is an enemy of the local character. Each question is asked only
        // if the one before left it open.
        IsObjectSmashable smashable;
        owner->iSendMessage(smashable);
        if (smashable.smashable)
        {
            HasComponentType destructible;
            destructible.iComponent = 1;
            owner->iSendMessage(destructible);
            if (!destructible.bHasComponent)
            {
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
        owner->iSendMessage(position);
        owner->iSendMessage(rotation);
    }

    // There are three cases. With no sequence and no queued name the model starts on idle; a
    // sequence chosen before the model arrived is loaded now; a name that is only queued is left
    // waiting, so idle does not displace it.
    if (mPrimary.sequenceEntry.length <= 0.0f && mPrimary.queuedName.empty())
    {
        SetSlotAnimation(mPrimary, u"idle", 0.0f, false, false);
    }
    else if (mPrimary.sequenceEntry.length > 0.0f)
    {
        LoadSlotSequences(mPrimary);
    }
    if (mSecondary.sequenceEntry.length > 0.0f)
    {
        LoadSlotSequences(mSecondary);
    }

    // Marks the mesh as skinned and takes away the projection bit, leaving the other flags alone.
    // The cast is needed because the complement is computed as an int.
    if (ShaderObjectData* record = ShaderObjectData::Get(mMainNode))
    {
        record->m_usObjectFlags |= ShaderObjectData::kSkinned;
        record->m_usObjectFlags &= static_cast<uint16_t>(~ShaderObjectData::kReceivesProjections);
    }
    mMainNode->SetTranslate(position.pos);
    mMainNode->SetRotate(NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));
    mMainNode->Update(0.0f);

    if (mRenderOnStart)
    {
        AddObjectToRenderPipe(false);
    }

    // The component owns the callback object, and the manager only points to it. It is set before
    // the registrations, which apply to every sequence, so no event can arrive without a receiver.
    mAnimationCallback = std::make_unique<SkinnedAnimationCallback>(*this);
    mActorManager->SetCallbackObject(mAnimationCallback.get());
    constexpr NiActorManager::SequenceID kAny = NiActorManager::ANY_SEQUENCE_ID;
    mActorManager->RegisterCallback(NiActorManager::ANIM_ACTIVATED, kAny);
    mActorManager->RegisterCallback(NiActorManager::ANIM_DEACTIVATED, kAny);
    mActorManager->RegisterCallback(NiActorManager::END_OF_SEQUENCE, kAny);
    // Only text keys that begin with one of these prefixes are reported; a new kind of key needs
    // its prefix here before TextKeyEvent can see it.
    for (const char* prefix : {"KVAE: ", "KVAME: ", "KVDS: ", "KVFX: "})
    {
        mActorManager->RegisterCallback(NiActorManager::TEXT_KEY_EVENT, kAny, prefix);
    }

    // These are left out of the listening phase, so they do not reach this component before it has
    // a model.
    const GameMessageBase* const withActor[] = {
        Prototype<::SwapTexture>(),
        Prototype<::SwapColor>(),
        Prototype<::AttachHair>(),
        Prototype<FlushCachedGraphics>(),
        Prototype<RemoveExtraGfxFromPipe>(),
        Prototype<StringRendered>(),
        Prototype<GetNiBound>(),
        Prototype<GetPrefersFade>(),
        Prototype<SetTransparency>(),
        Prototype<GetTransparency>(),
        Prototype<SwapDecalAndColor>(),
        Prototype<ReRenderNameBillboard>(),
        Prototype<NotifyAppearanceChangedMsg>(),
        Prototype<SetRegistrationForUIUpdate>(),
        Prototype<GetSubNodePosition>(),
        Prototype<AttachGrayscaleEffect>(),
        Prototype<AttachFadeEffect>(),
        Prototype<GetSubNode>(),
        Prototype<AttachObject>(),
        Prototype<DetachObject>(),
        Prototype<ShaderRenderMsgApplied>(),
        Prototype<SetPosition>(),
        Prototype<SetRotation>(),
        Prototype<SetNameBillboardState>(),
        Prototype<ShowBillboardInteractIcon>(),
    };
    for (const GameMessageBase* prototype : withActor)
    {
        RegisterMessage(prototype, nullptr);
    }
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<::QMAttributesPush>(), AsHandler(&K::QMAttributesPush));
        RegisterMessage(Prototype<::QMAttributesPull>(), AsHandler(&K::QMAttributesPull));
        RegisterMessage(Prototype<::QMControlsPull>(), AsHandler(&K::QMControlsPull));
    }
    else
    {
        RegisterMessage(Prototype<SetFaction>(), nullptr);
        RegisterMessage(Prototype<SmashableStateChanged>(), nullptr);
    }
    RegisterMessage(Prototype<GetObjectReportInfo>(), AsHandler(&K::msgGetObjectReportInfo));

    // Comes last, when the node is placed and the handlers are registered, so that effects started
    // by it find a finished model.
    if (owner != nullptr)
    {
        UpdateFXAllCreateEffects creation;
        creation.bpCreate = false;
        owner->iSendMessage(creation);
    }
}

// A case that returns has given the final answer. A case that breaks has done its share and lets
// the base handle the same message too, so changing one into the other makes the base's part
// vanish or happen twice.
bool KYNSkinnedRenderComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case SetPosition::kID:
        return SetPositionMessage(message);
    case SetRotation::kID:
        return SetRotationMessage(message);
    case PreloadAnimation::kID:
    case GetAnimationNames::kID:
    case BlendPrimaryAnimation::kID:
    case SetOffscreenAnimation::kID:
    case GetCurrentAnimation::kID:
    case ResetPrimaryAnimation::kID:
    case GetAnimationTime::kID:
    case ResetSecondaryAnimation::kID:
        HandleAnimationMessage(message);
        break;
    case ::SwapTexture::kID:
    case ::SwapColor::kID:
    case ::AttachHair::kID:
    case AttachItem::kID:
    case DetachItem::kID:
    case SwapDecalAndColor::kID:
    case PlayFaceDecalAnimation::kID:
        HandleMannikMessage(message);
        break;
    case ForceMannikTextureUpdate::kID:
        UpdateFaceAndTorso(true);
        return true;
    case GetFacePlayStream::kID:
        static_cast<GetFacePlayStream&>(message).pFacePlayStream = mFaceMovie;
        return true;
    case GetTorsoPlayStream::kID:
        static_cast<GetTorsoPlayStream&>(message).pTorsoPlayStream = mTorsoMovie;
        return true;
    case SetName::kID:
        if (GetOwner() != nullptr)
        {
            ReRenderNameBillboard redraw;
            GetOwner()->iSendMessage(redraw);
        }
        // Redrawn once: the base would redraw the billboard for the name again.
        return true;
    case KFMLoaded::kID:
        msgKFMLoaded(message);
        break;
    case GetNode::kID:
        static_cast<GetNode&>(message).rnode = mMainNode;
        break;
    case SetTransparency::kID:
        // Remembers the opacity that Run's fades work on; the base then handles the message as
        // well.
        mOpacity = static_cast<SetTransparency&>(message).fAlphaValue;
        break;
    case IsObjectStatic::kID:
        static_cast<IsObjectStatic&>(message).bIsStaticObject = false;
        break;
    // Two separate answers: whether a load message came, and whether it led to a usable model. A
    // failed load gives true and false. The return value follows the first, so before loading the
    // question counts as unanswered.
    case AreGfxLoaded::kID:
    {
        auto& loaded = static_cast<AreGfxLoaded&>(message);
        loaded.bGotLoadMsg = mLoadMessageReceived;
        loaded.bGfxExist = mActorManager != nullptr && mMainNode != nullptr;
        return loaded.bGotLoadMsg;
    }
    case StringRendered::kID:
        return false;
    // Without a node the bound in the message is left as the sender set it.
    case GetNiBound::kID:
        if (mMainNode != nullptr)
        {
            static_cast<GetNiBound&>(message).bound = mMainNode->GetWorldBound();
        }
        return true;
    default:
        break;
    }
    // RotateSubNode is the base's: the same rotation of the same nodes, and so done once.
    return KYNBaseRenderComponent::iSendMessage(message);
}

// A model that follows physics ignores the message, since Run fetches its position from the owner.
// An unchanged position is skipped because updating the node walks its whole subtree.
bool KYNSkinnedRenderComponent::SetPositionMessage(GameMessageBase& message)
{
    const NiPoint3& pos = static_cast<SetPosition&>(message).pos;
    if (mFollowsPhysics || mMainNode == nullptr)
    {
        return true;
    }
    if (!(pos == mMainNode->GetTranslate()))
    {
        mMainNode->SetTranslate(pos);
        mMainNode->Update(GetKynFrameTimer().GetTimeSeconds());
    }
    return true;
}

bool KYNSkinnedRenderComponent::SetRotationMessage(GameMessageBase& message)
{
    const auto& rotation = static_cast<SetRotation&>(message);
    if (mFollowsPhysics || mMainNode == nullptr)
    {
        return true;
    }
    const NiQuaternion wanted(rotation.w, rotation.x, rotation.y, rotation.z);
    // The node stores a matrix, so it is converted to a quaternion for the comparison. Rounding or
    // an opposite sign can make equal rotations look different, which costs no more than a
    // repeated update.
    NiQuaternion current;
    current.FromRotation(mMainNode->GetRotate());
    if (wanted != current)
    {
        mMainNode->SetRotate(wanted);
        mMainNode->Update(GetKynFrameTimer().GetTimeSeconds());
    }
    return true;
}

// An object of another type, or none, makes the cast yield null. OnGfxLoaded and TellModelReady
// are still called then, so a failed load is also passed on.
bool KYNSkinnedRenderComponent::msgKFMLoaded(GameMessageBase& message)
{
    mActorManager = dynamic_cast<KYNActorManager*>(static_cast<KFMLoaded&>(message).objNode.data());
    // A root that is no node gives no model: the base logs the failure and phase 2 never runs.
    OnGfxLoaded(mActorManager != nullptr ? NiDynamicCast<NiNode>(mActorManager->GetNIFRoot()) : nullptr);
    TellModelReady();
    return true;
}

// Lets go of the emitters while the audio system is still running.
bool KYNSkinnedRenderComponent::msgKVAudioPreShutDown(GameMessageBase&)
{
    mEmittersByNode.clear();
    return true;
}

// Does nothing until both the actor manager and the node exist. Movement comes first and the node
// update last, so one update covers a changed position and a new pose together.
void KYNSkinnedRenderComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNSkinnedRenderComponent::Run");
    KYNGameObject* owner = GetOwner();
    if (mActorManager == nullptr || mMainNode == nullptr || owner == nullptr)
    {
        return;
    }
    bool moved = false;
    if (mFollowsPhysics && !mAttached)
    {
        GetPosition position;
        // If nobody answers for the position, the rotation is not asked for either, and the node
        // stays where it is.
        if (owner->iSendMessage(position))
        {
            PerfProfileScope transform("Translate and rotate node");
            if (!(position.pos == mMainNode->GetTranslate()))
            {
                mMainNode->SetTranslate(position.pos);
                moved = true;
            }
            GetRotation rotation;
            owner->iSendMessage(rotation);
            const NiQuaternion answered(rotation.w, rotation.x, rotation.y, rotation.z);
            NiQuaternion current;
            current.FromRotation(mMainNode->GetRotate());
            if (answered != current)
            {
                mMainNode->SetRotate(answered);
                moved = true;
            }
        }
    }
    // The interval is subtracted, not reset to 0, so the remainder counts towards the next tick:
    // 0.34 leaves 0.007. After a frame of one second the work is done once per frame until the
    // backlog is used up.
    mUpdateAccumulator += frameTime;
    if (mUpdateAccumulator > kVisibilityTick)
    {
        mUpdateAccumulator -= kVisibilityTick;
        UpdateVisibility();
        UpdateEffects();
    }
    AdvanceFadeIn(frameTime, &mOpacity);
    // A model off screen is skipped unless it is also culled by the application. UI objects have
    // neither icons nor the camera fade.
    if (IsRenderVisible() && (!mOffscreen || mAppCulled) && !mUIObject)
    {
        UpdateIconState(frameTime);
        const std::u16string& type = owner->GetType();
        if (owner->IsCharacter() || type == u"NPC" || type == u"UserGeneratedNPCs")
        {
            DoCameraProximityFade(&mOpacity);
        }
    }
    bool animated = false;
    if (ShouldUpdateAnimations())
    {
        PerfProfileScope anims("UpdateAnims");
        CheckAnimations(timeMs, frameTime);
        // Tested again because CheckAnimations runs between this line and the test at the top of
        // Run. The manager expects seconds, hence the factor.
        if (mActorManager != nullptr)
        {
            mActorManager->Update(static_cast<float>(timeMs) * 0.001f);
        }
        animated = true;
    }
    if (IsRenderVisible())
    {
        // Drawing the face and torso textures is saved for models on screen, while billboard,
        // level of detail and chat bubble go on for any visible one.
        if (!mOffscreen)
        {
            UpdateFaceAndTorso(false);
        }
        if (!mMainNode->GetAppCulled() && mBillboardDirty)
        {
            UpdateBillboardContent();
        }
        UpdateLOD();
        if (mFollowsPhysics)
        {
            UpdateBillboardPosition(timeMs);
        }
        UpdateChatBubbleTime(timeMs);
    }
    PerfProfileScope node("UpdateNode");
    // The engine stand-in updates controllers and transforms alike; the actor manager's update posed the
    // model already, this places it.
    if (!DebugSwitch(u"noupdate") && (moved || animated))
    {
        mMainNode->Update(static_cast<float>(timeMs) * 0.001f);
    }
}

// Decides in two steps: first whether the model needs posing at all, then whether this frame is
// one to skip because of distance. The local player, and a model without a shader record to give a
// distance, are never thinned out.
bool KYNSkinnedRenderComponent::ShouldUpdateAnimations()
{
    KYNGameObject* owner = GetOwner();
    const bool localPlayer = owner != nullptr && owner->IsLocalPlayer();
    const bool wanted = IsRenderVisible() || localPlayer || mUIObject ||
                        (mAnimateOffscreen && !mGhostHidden && !mManuallyHidden);
    if (!wanted || DebugSwitch(u"noanim"))
    {
        return false;
    }
    const ShaderObjectData* record = ShaderObjectData::Get(mMainNode);
    if (localPlayer || DebugSwitch(u"noupdatelod") || record == nullptr)
    {
        return true;
    }
    const AnimationLOD& lod = LODValues();
    // Counted before the test, so a skip of 3 rejects the counts 1 and 2 and passes at 3: one
    // frame in three. Skips of 0 and 1 both pass every time.
    ++mAnimationSkipCounter;
    const float distance = record->m_fCameraDistance;
    uint32_t skip = 0;
    // The far limit is tested first, since a distance beyond it is normally beyond the middle one
    // too. The skew stretches both: with limits of 50 and 100 and a skew of 2, thinning starts
    // beyond 100 and 200.
    if (distance > lod.farDistance * mAnimationLODSkew)
    {
        skip = lod.farSkip;
    }
    else if (distance > lod.midDistance * mAnimationLODSkew)
    {
        skip = lod.midSkip;
    }
    if (mAnimationSkipCounter < skip)
    {
        return false;
    }
    mAnimationSkipCounter = 0;
    return true;
}

void KYNSkinnedRenderComponent::UpdateLOD()
{
    PerfProfileScope scope("KYNSkinnedRenderComponent::UpdateLOD");
    if (mLODNode == nullptr)
    {
        return;
    }
    const int32_t level = mLODNode->GetIndex();
    // A negative index means that no level is chosen, and the bones keep their last setting. The
    // face movie is still given an interval, the one for level 0.
    if (mActorManager != nullptr && level >= 0)
    {
        mActorManager->SetBoneLOD(static_cast<unsigned int>(level));
    }
    if (mFacialAnimation && mFaceMovie != nullptr)
    {
        SetMovieAdvanceInterval(level);
    }
}

// The face movie must exist; UpdateLOD tests for it. Level 0 or below gives 1, level 1 gives 2,
// and any coarser level gives 3.
void KYNSkinnedRenderComponent::SetMovieAdvanceInterval(int32_t level)
{
    mFaceMovie->advanceInterval = level <= 0 ? 1.0f : level == 1 ? 2.0f : 3.0f;
}

void KYNSkinnedRenderComponent::AddObjectToRenderPipe(bool resubmit)
{
    PerfProfileScope scope("KYNSkinnedRenderComponent::AddObjectToRenderPipe");
    // Items that came before the node existed wait in the queue and are attached here in order of
    // arrival, before the model is submitted. Each is taken out of the queue first, so the queue
    // is consistent while AttachItemToNode runs. Without a node they keep waiting.
    while (mMainNode != nullptr && !mPendingAttachments.empty())
    {
        PendingAttachment pending = std::move(mPendingAttachments.front());
        mPendingAttachments.pop_front();
        AttachItemToNode(pending.equipLocation, pending.item);
    }
    KYNBaseRenderComponent::AddObjectToRenderPipe(resubmit);
}

// Ends with KYNComponent's shutdown directly, just as both startup phases begin with its Startup;
// the rendering part is done by ShutdownRenderSteps before that.
void KYNSkinnedRenderComponent::Shutdown()
{
    mFollowers.clear();
    ShutdownRenderSteps();
    KYNComponent::Shutdown();
}

// Activation needs no action, but the callback interface calls this for the event registered in
// StartupWithActor.
void SkinnedAnimationCallback::AnimActivated(NiActorManager*, NiActorManager::SequenceID, float, float) {}

// This and the two callbacks below only convert the engine's sequence id to the component's signed
// type and pass the event on, leaving out the manager and the times.
void SkinnedAnimationCallback::AnimDeactivated(NiActorManager*, NiActorManager::SequenceID id, float, float)
{
    mComponent.OnSequenceDeactivated(static_cast<int32_t>(id));
}

void SkinnedAnimationCallback::TextKeyEvent(NiActorManager*, NiActorManager::SequenceID id,
                                            const std::string& textKey, float, float)
{
    mComponent.TextKeyEvent(static_cast<int32_t>(id), textKey);
}

void SkinnedAnimationCallback::EndOfSequence(NiActorManager*, NiActorManager::SequenceID id, float, float)
{
    mComponent.OnEndOfSequence(static_cast<int32_t>(id));
}
