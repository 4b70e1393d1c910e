/*
 * Answers game messages for an object's visual side by looking the message ID up in a sorted table
 * and calling the member function stored there; an ID without a row goes to the base component.
 * The handlers share the main scene node, the icon records and a set of flags, and they reach the
 * owner, other objects, the UI and the resource manager by sending further messages. Overhead
 * icons run through a chain of messages: a child's ready message starts a scale, and the end of a
 * shrink brings in the next icon. The editor attribute methods and the object report stand outside
 * the table.
 */
#include "kyngame/components/rendering/KYNBaseRenderComponent.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGameObject.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5002.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMControlManager.h"
#include "kynrender/RenderMsg10064.h"
#include "kynrender/ShaderObjectData.h"
#include "kynresmgr2/ResMgrFlushCachedAssetMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynui/UIMsg14123.h"
#include "kynui/UIObjectAppearanceChangedMsg.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AreGfxLoaded.h"
#include "gamemessages/AttachFadeEffect.h"
#include "gamemessages/AttachGrayscaleEffect.h"
#include "gamemessages/AttachObject.h"
#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/ChildRenderComponentReady.h"
#include "gamemessages/DetachObject.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/Die.h"
#include "gamemessages/DisableHighlight.h"
#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/EnableHighlight.h"
#include "gamemessages/FlushCachedGraphics.h"
#include "gamemessages/GetCharIsInGuild.h"
#include "gamemessages/GetColor.h"
#include "gamemessages/GetDataCacheObjects.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/GetIconAboveHead.h"
#include "gamemessages/GetIconAboveHeadState.h"
#include "gamemessages/GetNiBound.h"
#include "gamemessages/GetNode.h"
#include "gamemessages/GetObjectIsInRenderPipe.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetObjectScale.h"
#include "gamemessages/GetOffscreen.h"
#include "gamemessages/GetPhysicsMotionState.h"
#include "gamemessages/GetPickType.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetPrefersFade.h"
#include "gamemessages/GetPropertyBudgetInfo.h"
#include "gamemessages/GetRenderEnvironment.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/GetSubNode.h"
#include "gamemessages/GetSubNodePosition.h"
#include "gamemessages/GetTransparency.h"
#include "gamemessages/GetVisible.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsEnemy.h"
#include "gamemessages/IsInLocalCharProximty.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/LockNodeRotation.h"
#include "gamemessages/NIFLoaded.h"
#include "gamemessages/NotifyAppearanceChangedMsg.h"
#include "gamemessages/PCreateEffectFinished.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlayEmbeddedEffectOnAllClientsNearObject.h"
#include "gamemessages/PlayFXEffect.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/ReRenderNameBillboard.h"
#include "gamemessages/RefreshRenderAsset.h"
#include "gamemessages/RemoveExtraGfxFromPipe.h"
#include "gamemessages/RequestChatBubbleElement.h"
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
#include "gamemessages/ShowHealthBar.h"
#include "gamemessages/SmashableStateChanged.h"
#include "gamemessages/TimedScaleFinished.h"
#include "gamemessages/Update2DPosit.h"
#include "gamemessages/UpdateFXAllCreateEffects.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynFormat.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynReportText.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiLODNode.h"
#include "platform/engine/NiTriBasedGeom.h"

#include <algorithm>
#include <iterator>

namespace
{
// The overhead icon component's type; a child that has one is an icon object.
constexpr int32_t kOverheadIconComponent = 33;
// A destructible's component: a smashable that has one glints by its own means.
constexpr int32_t kDestructibleComponent = 1;
// The two physics handlers test for inequality with this value, so a motion type other than this
// one counts as following physics.
constexpr int32_t kMotionTypeKeyframed = 5;
// These numbers go into AttachRenderEffect::effectType. The highlight's number is also what
// DoDetachEffect receives, so attaching and detaching must keep using the same one.
constexpr int32_t kHighlightEffect = 4;
constexpr int32_t kTransparencyEffect = 2;
constexpr int32_t kGrayscaleEffect = 3;
constexpr int32_t kFadeEffect = 1;
// Priorities for messages that are queued instead of sent at once: this one for pick list moves
// posted to the renderer, the next for icon deletions posted to the object interface.
constexpr float kPickListPriority = 0.01f;
constexpr float kDeletePriority = 1.0f;

// Keeps the low byte of each UTF-16 unit, so plain ASCII names pass unchanged while a unit above
// 0xFF becomes another character: U+0141 turns into 0x41, an 'A'. The callers pass asset file
// names and node names.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t unit : text)
    {
        narrow.push_back(static_cast<char>(unit & 0xFF));
    }
    return narrow;
}

// Creates the three members when they are absent, so a report entry that has just been made can be
// passed in directly.
void SetPoint(GFxValue& value, const NiPoint3& point)
{
    value.GetOrCreateMember("X").SetNumber(point.x);
    value.GetOrCreateMember("Y").SetNumber(point.y);
    value.GetOrCreateMember("Z").SetNumber(point.z);
}

// The effect request of a message that carries a timed effect's four values.
template <typename Message>
void FillTimedEffect(AttachRenderEffect& effect, const Message& message, int32_t type, bool affectIcons,
                     bool affectEquipment)
{
    // The message type needs no common base, just these four members, which is how the grayscale
    // and fade messages share this code. The colour is not set and stays at the request's default.
    effect.effectType = type;
    effect.effectTime = message.effectTime;
    effect.fadeStart = message.fadeStart;
    effect.fadeEnd = message.fadeEnd;
    effect.alpha = message.alpha;
    effect.bAffectIcons = affectIcons;
    effect.bAffectEquipment = affectEquipment;
}

// The triangles of every geometry below the node; below a level-of-detail node only the child of that level.
void CountBudget(const NiAVObject* object, uint32_t lod, uint32_t& triangles, uint32_t& drawCalls)
{
    // Geometry is a leaf: it counts as one draw call and ends the descent. The totals are
    // references that are added to, so the caller's starting values carry through.
    if (const auto* geometry = NiDynamicCast<NiTriBasedGeom>(object))
    {
        triangles += geometry->GetTriangleCount();
        ++drawCalls;
        return;
    }
    const auto* node = NiDynamicCast<NiNode>(object);
    if (node == nullptr)
    {
        return;
    }
    const bool levels = NiIsKindOf<NiLODNode>(node);
    for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
    {
        // Below a level-of-detail node the child index is the level. With lod 1 and three
        // children, child 1 alone is counted; with lod 5 none matches and the subtree adds
        // nothing. Below an ordinary node each child is visited, and lod is handed down unchanged.
        if (!levels || i == lod)
        {
            CountBudget(node->GetAt(i), lod, triangles, drawCalls);
        }
    }
}
} // namespace

// The returned span views a static constexpr array, so it stays valid after the call and costs no
// set-up at run time.
std::span<const KYNBaseRenderComponent::MessageCase> KYNBaseRenderComponent::MessageCases()
{
    using K = KYNBaseRenderComponent;
    // Rows must stand in ascending order of message ID because iSendMessage searches by halving.
    // The last field is true for handlers that use mMainNode without testing it; a new handler of
    // that kind needs true as well, or it would run before the model exists.
    static constexpr MessageCase kCases[] = {
        {SetPosition::kID, &K::msgSetPosition, true},
        {SetRotation::kID, &K::msgSetRotation, true},
        {SetObjectScale::kID, &K::msgSetObjectScale, false},
        {GetObjectScale::kID, &K::msgGetObjectScale, true},
        {TimedScaleFinished::kID, &K::msgTimedScaleFinished, false},
        {Die::kID, &K::msgDie, false},
        {EnableHighlight::kID, &K::msgEnableHighlight, false},
        {DisableHighlight::kID, &K::msgDisableHighlight, false},
        {SetName::kID, &K::msgSetName, false},
        {NIFLoaded::kID, &K::msgNIFLoaded, false},
        {SetVisible::kID, &K::msgSetVisible, false},
        {GetVisible::kID, &K::msgGetVisible, false},
        {SetObjectRender::kID, &K::msgSetObjectRender, false},
        {GetNode::kID, &K::msgGetNode, false},
        {AreGfxLoaded::kID, &K::msgAreGfxLoaded, false},
        {AddedtoWorld::kID, &K::msgAddedtoWorld, false},
        {RemoveExtraGfxFromPipe::kID, &K::msgRemoveExtraGfxFromPipe, false},
        {GetOffscreen::kID, &K::msgGetOffscreen, false},
        {FlushCachedGraphics::kID, &K::msgFlushCachedGraphics, false},
        {::SetUpdatable::kID, &K::msgSetUpdatable, false},
        {SetTransparency::kID, &K::msgSetTransparency, false},
        {GetTransparency::kID, &K::msgGetTransparency, false},
        {GetPrefersFade::kID, &K::msgGetPrefersFade, false},
        {PhysicsComponentReady::kID, &K::msgPhysicsComponentReady, false},
        {GetNiBound::kID, &K::msgGetNiBound, true},
        {SmashableStateChanged::kID, &K::msgSmashableStateChanged, false},
        {RotateSubNode::kID, &K::msgRotateSubNode, true},
        {GetSubNodePosition::kID, &K::msgGetSubNodePosition, true},
        {GetSubNode::kID, &K::msgGetSubNode, true},
        {SetColor::kID, &K::msgSetColor, false},
        {GetColor::kID, &K::msgGetColor, false},
        {SetIconAboveHead::kID, &K::msgSetIconAboveHead, false},
        {::GetShaderID::kID, &K::msgGetShaderID, false},
        {GetRenderEnvironment::kID, &K::msgGetRenderEnvironment, false},
        {SetFaction::kID, &K::msgSetFaction, false},
        {DisplayChatBubble::kID, &K::msgDisplayChatBubble, false},
        {Update2DPosit::kID, &K::msgUpdate2DPosit, false},
        {PCreateEffectFinished::kID, &K::msgPCreateEffectFinished, false},
        {ReRenderNameBillboard::kID, &K::msgReRenderNameBillboard, false},
        {IsInLocalCharProximty::kID, &K::msgIsInLocalCharProximty, false},
        {GetIconAboveHeadState::kID, &K::msgGetIconAboveHeadState, false},
        {GetIconAboveHead::kID, &K::msgGetIconAboveHead, false},
        {PlayEmbeddedEffectOnAllClientsNearObject::kID, &K::msgPlayEmbeddedEffectOnAllClientsNearObject,
         false},
        {ChildRenderComponentReady::kID, &K::msgChildRenderComponentReady, false},
        {NotifyAppearanceChangedMsg::kID, &K::msgNotifyAppearanceChangedMsg, false},
        {SetPhysicsMotionState::kID, &K::msgSetPhysicsMotionState, false},
        {AttachGrayscaleEffect::kID, &K::msgAttachGrayscaleEffect, false},
        {AttachFadeEffect::kID, &K::msgAttachFadeEffect, false},
        {AttachObject::kID, &K::msgAttachObject, true},
        {DetachObject::kID, &K::msgDetachObject, true},
        {::GetPickType::kID, &K::msgGetPickType, false},
        {SetPickType::kID, &K::msgSetPickType, false},
        {SetRegistrationForUIUpdate::kID, &K::msgSetRegistrationForUIUpdate, false},
        {ShaderRenderMsgApplied::kID, &K::msgShaderRenderMsgApplied, false},
        {LockNodeRotation::kID, &K::msgLockNodeRotation, true},
        {::SetAttached::kID, &K::msgSetAttached, false},
        {ShowHealthBar::kID, &K::msgShowHealthBar, false},
        {SetNameBillboardState::kID, &K::msgSetNameBillboardState, false},
        {AttachRenderEffect::kID, &K::msgAttachRenderEffect, false},
        {DetachRenderEffect::kID, &K::msgDetachRenderEffect, false},
        {GetObjectIsInRenderPipe::kID, &K::msgGetObjectIsInRenderPipe, false},
        {GetPropertyBudgetInfo::kID, &K::msgGetPropertyBudgetInfo, false},
        {RefreshRenderAsset::kID, &K::OnRefreshRenderAsset, false},
        {ShowBillboardInteractIcon::kID, &K::msgShowBillboardInteractIcon, false},
    };
    // Stops the build when a row is out of place. Equal neighbours pass this check, and the search
    // would then reach the first of the two rows, so an ID should have one row.
    static_assert(std::is_sorted(std::begin(kCases), std::end(kCases),
                                 [](const MessageCase& a, const MessageCase& b)
                                 { return a.messageID < b.messageID; }));
    return kCases;
}

bool KYNBaseRenderComponent::iSendMessage(GameMessageBase& message)
{
    const std::span<const MessageCase> cases = MessageCases();
    // Finds the first row whose ID is not below the message's. With rows 10, 20 and 30, a message
    // 20 lands on its own row, 25 lands on 30, and 40 lands on the end. That is why both the end
    // and the exact ID are tested next, the end first because it may not be dereferenced.
    const auto found =
        std::lower_bound(cases.begin(), cases.end(), message.messageID,
                         [](const MessageCase& entry, int32_t id) { return entry.messageID < id; });
    if (found == cases.end() || found->messageID != message.messageID)
    {
        return KYNComponent::iSendMessage(message);
    }
    // Until the model exists such a message counts as handled and its fields stay as sent. A
    // sender of GetObjectScale then gets true back with the scale it put in, so the return value
    // does not tell whether a node answered.
    if (found->withModel && mMainNode == nullptr)
    {
        return true;
    }
    // Handlers static_cast the message to the type of their row, which holds because the row was
    // chosen by that type's ID. Passing a message on to another handler works only where the
    // receiver ignores its argument, as msgReRenderNameBillboard does.
    return (this->*(found->handle))(message);
}

bool KYNBaseRenderComponent::msgSetPosition(GameMessageBase& message)
{
    mMainNode->SetTranslate(static_cast<SetPosition&>(message).pos);
    // SetTranslate changes the node's local transform; Update carries it into the world transforms
    // and bounds of the subtree. The billboard follows afterwards so it can work from the new
    // values. Update takes seconds, the billboard milliseconds.
    mMainNode->Update(GetKynFrameTimer().GetTimeSeconds());
    UpdateBillboardPosition(GetKynFrameTimer().GetTimeMs());
    return true;
}

bool KYNBaseRenderComponent::msgSetRotation(GameMessageBase& message)
{
    const auto& rotation = static_cast<SetRotation&>(message);
    // The quaternion constructor takes W first, then X, Y and Z. The steps after it follow the
    // same order as in msgSetPosition.
    mMainNode->SetRotate(NiQuaternion(rotation.w, rotation.x, rotation.y, rotation.z));
    mMainNode->Update(GetKynFrameTimer().GetTimeSeconds());
    UpdateBillboardPosition(GetKynFrameTimer().GetTimeMs());
    return true;
}

bool KYNBaseRenderComponent::msgSetObjectScale(GameMessageBase& message)
{
    const auto& scale = static_cast<SetObjectScale&>(message);
    // The row for this message does not require the model, so SetScale can be called while
    // mMainNode is null.
    SetScale(scale.scale, scale.scalingTime);
    return true;
}

bool KYNBaseRenderComponent::msgGetObjectScale(GameMessageBase& message)
{
    static_cast<GetObjectScale&>(message).scale = mMainNode->GetScale();
    return true;
}

bool KYNBaseRenderComponent::msgDie(GameMessageBase&)
{
    IconRequest request;
    // Names the icon mode that is current and leaves the other fields at IconRequest's defaults,
    // so what becomes of the icon at death rests on those defaults.
    request.iconMode = mCurrentIconKey;
    ProcessLoadIcon(request);
    return true;
}

bool KYNBaseRenderComponent::msgEnableHighlight(GameMessageBase& message)
{
    const auto& highlight = static_cast<EnableHighlight&>(message);
    // The sender chooses the colour alone; the timing is fixed here, half a second from 0 to 0.6.
    // The message's alpha goes into the colour and not into the effect's own alpha field.
    AttachRenderEffect glow;
    glow.effectType = kHighlightEffect;
    glow.effectTime = 0.5f;
    glow.fadeStart = 0.0f;
    glow.fadeEnd = 0.6f;
    glow.color = NiColorA(highlight.red, highlight.green, highlight.blue, highlight.alpha);
    // Icons are left out and equipment is included. msgDisableHighlight passes the same false and
    // true when it detaches, so a change here has to be made there too.
    glow.bAffectIcons = false;
    glow.bAffectEquipment = true;
    DoAttachEffect(glow);
    return true;
}

bool KYNBaseRenderComponent::msgDisableHighlight(GameMessageBase&)
{
    DoDetachEffect(kHighlightEffect, false, true);
    return true;
}

bool KYNBaseRenderComponent::msgGetVisible(GameMessageBase& message)
{
    static_cast<GetVisible&>(message).visible = IsRenderVisible();
    return true;
}

bool KYNBaseRenderComponent::msgSetObjectRender(GameMessageBase& message)
{
    const bool rendering = static_cast<SetObjectRender&>(message).isRendering;
    if (mMainNode != nullptr)
    {
        if (rendering)
        {
            AddObjectToRenderPipe(false);
        }
        else
        {
            RemoveObjectFromRenderPipe();
        }
    }
    // Recorded with or without a model, because msgPCreateEffectFinished reads it later. If false
    // arrives while the creation effect is still running, the end of that effect does not add the
    // object to the pipe.
    mRenderOnStart = rendering;
    return true;
}

bool KYNBaseRenderComponent::msgGetNode(GameMessageBase& message)
{
    // Null until there is a model, so the asker has to test it, as msgAttachObject does.
    static_cast<GetNode&>(message).rnode = mMainNode;
    return true;
}

bool KYNBaseRenderComponent::msgAreGfxLoaded(GameMessageBase& message)
{
    auto& loaded = static_cast<AreGfxLoaded&>(message);
    loaded.bGotLoadMsg = mLoadMessageReceived;
    loaded.bGfxExist = mMainNode != nullptr;
    // The return value follows the load message and not the model. A result of true therefore does
    // not promise a node; bGfxExist answers that.
    return mLoadMessageReceived;
}

bool KYNBaseRenderComponent::msgRemoveExtraGfxFromPipe(GameMessageBase&)
{
    RemoveBillboard();
    return true;
}

bool KYNBaseRenderComponent::msgGetOffscreen(GameMessageBase& message)
{
    // Folds two stored flags into one answer. The object report lists the two causes separately.
    static_cast<GetOffscreen&>(message).isOffscreen = mOffscreen || mAppCulled;
    return true;
}

const TMapTableColumns* KYNBaseRenderComponent::FindRenderRow() const
{
    KYNMsg5001 row;
    row.tableName = u"RenderComponent";
    row.key = GetComponentID();
    // The message is sent and not posted, so the row pointer is filled in by the time the call
    // returns. Callers have to test the result for null and do not free it.
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &row, KYN_MSG_SITE);
    return row.row;
}

bool KYNBaseRenderComponent::msgFlushCachedGraphics(GameMessageBase&)
{
    const TMapTableColumns* row = FindRenderRow();
    if (row == nullptr)
    {
        // A missing row is logged, with -1 standing in for the template ID when there is no owner,
        // and the message still counts as handled.
        const int32_t templateID = GetOwner() != nullptr ? GetOwner()->GetTemplateID() : -1;
        GetKynLogger().LogF(4, u"Object ZIM %d couldn't find %s %d in database\n", templateID,
                            u"RenderComponent", GetComponentID());
        return true;
    }
    std::u16string asset;
    // The file name comes from the database row and not from the loaded model, so the flush also
    // works before a model exists.
    GetDBValueWString(row, u"RenderComponent", u"render_asset", asset);
    ResMgrFlushCachedAssetMsg flush;
    flush.fileName = Narrow(asset);
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE);
    return true;
}

bool KYNBaseRenderComponent::msgSetUpdatable(GameMessageBase& message)
{
    // msgSetPhysicsMotionState can turn the same flag on, so the later of the two messages
    // decides.
    mUpdatable = static_cast<::SetUpdatable&>(message).bUpdatable;
    return true;
}

bool KYNBaseRenderComponent::msgSetTransparency(GameMessageBase& message)
{
    AttachRenderEffect transparency;
    // Transparency is applied as an effect with just its type and alpha filled in; the times and
    // fade values stay at the request's defaults.
    transparency.effectType = kTransparencyEffect;
    transparency.alpha = static_cast<SetTransparency&>(message).fAlphaValue;
    DoAttachEffect(transparency);
    return true;
}

bool KYNBaseRenderComponent::msgGetTransparency(GameMessageBase& message)
{
    // The remembered value, not one read from the node. The report's fade amount comes from the
    // shader data instead, so the two can differ.
    static_cast<GetTransparency&>(message).fAlphaValue = mRememberedAlpha;
    return true;
}

bool KYNBaseRenderComponent::msgGetPrefersFade(GameMessageBase& message)
{
    auto& fade = static_cast<GetPrefersFade&>(message);
    // These are the three flags that QMAttributesPush can change and QMAttributesPull hands back.
    fade.bPrefersFade = mPrefersFade;
    fade.bIgnoresCamera = mIgnoresCameraCollision;
    fade.bGradualSnap = mGradualSnap;
    return true;
}

bool KYNBaseRenderComponent::msgPhysicsComponentReady(GameMessageBase&)
{
    // A UI object, or a component without an owner, keeps the mFollowsPhysics value it already
    // has.
    if (mUIObject || GetOwner() == nullptr)
    {
        return true;
    }
    GetPhysicsMotionState motion;
    GetOwner()->iSendMessage(motion);
    // The owner's answer is read straight after the send. If nothing fills in motionType, its
    // default decides the flag.
    mFollowsPhysics = motion.motionType != kMotionTypeKeyframed;
    return true;
}

bool KYNBaseRenderComponent::msgGetNiBound(GameMessageBase& message)
{
    static_cast<GetNiBound&>(message).bound = mMainNode->GetWorldBound();
    return true;
}

// Works out whether the owner is an enemy of the local player's character. It gets that
// character's ID from the object interface, asks the character for its faction, and puts both
// sides to the owner as an IsEnemy question. The callers have to rule out a null owner first. With
// withSourceFaction false, sourceFaction is ignored and IsEnemy keeps its default.
bool KYNBaseRenderComponent::IsEnemyOfLocalCharacter(int32_t sourceFaction, bool withSourceFaction)
{
    KYNGameObject* owner = GetOwner();
    HasComponentType destructible;
    destructible.iComponent = kDestructibleComponent;
    owner->iSendMessage(destructible);
    if (destructible.bHasComponent)
    {
        // Returning the present flag makes the callers' assignment leave it as it was.
        // msgSmashableStateChanged still clears it when the object is no longer smashable, since
        // that test comes before this call.
        return mGlintWanted;
    }
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    // The wrapper pairs a message with the ID of its target. After SendToGameObjects the answer is
    // read back from msg, a pattern used throughout for objects other than the owner.
    GameMsgWrapper<GetFaction> faction(local.localCharacterID);
    SendToGameObjects(&Table(), faction);
    IsEnemy enemy;
    if (withSourceFaction)
    {
        // A SetFaction message brings the new faction along, so the question need not rely on the
        // owner having stored it already.
        enemy.sourceFaction = sourceFaction;
    }
    enemy.targetsFaction = faction.msg.faction;
    owner->iSendMessage(enemy);
    return enemy.enemy;
}

bool KYNBaseRenderComponent::msgSmashableStateChanged(GameMessageBase&)
{
    KYNGameObject* owner = GetOwner();
    // The local player's own flag is not touched here, and a missing owner has to be stopped
    // because it is dereferenced below.
    if (owner == nullptr || owner->IsLocalPlayer())
    {
        return true;
    }
    IsObjectSmashable smashable;
    owner->iSendMessage(smashable);
    // An object that is not smashable clears the flag without the faction questions being asked.
    mGlintWanted = smashable.smashable && IsEnemyOfLocalCharacter(0, false);
    return true;
}

bool KYNBaseRenderComponent::msgSetFaction(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    if (owner == nullptr || owner->IsLocalPlayer())
    {
        return true;
    }
    IsObjectSmashable smashable;
    owner->iSendMessage(smashable);
    // Unlike msgSmashableStateChanged, this leaves the flag alone when the object is not
    // smashable.
    if (smashable.smashable)
    {
        mGlintWanted = IsEnemyOfLocalCharacter(static_cast<SetFaction&>(message).faction, true);
    }
    return true;
}

bool KYNBaseRenderComponent::msgRotateSubNode(GameMessageBase& message)
{
    const auto& rotate = static_cast<RotateSubNode&>(message);
    // The name is the sender's: only one integer conversion is ever filled, the rest of it is a plain name.
    constexpr size_t kMaxNodeName = 260;
    // A count of zero or less is treated as one, so a sender with a single node may leave the
    // count unset.
    const int32_t count = std::max(rotate.numSubNodes, 1);
    for (int32_t i = 0; i < count; ++i)
    {
        // Below a count of two the name is used exactly as sent and is not read as a pattern. From
        // two on, the index is filled in: "Arm%i" with a count of 3 turns Arm0, Arm1 and Arm2.
        const std::string name = rotate.numSubNodes < 2
                                     ? rotate.subNodeName
                                     : KynFillPlaceholders(rotate.subNodeName, {i}, kMaxNodeName);
        // A name without a node is passed over and the loop goes on. The local rotation is set
        // without an Update, so world transforms take it up at the next one.
        if (NiAVObject* node = mMainNode->GetObjectByName(name))
        {
            node->SetRotate(rotate.rotation);
        }
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetSubNodePosition(GameMessageBase& message)
{
    auto& position = static_cast<GetSubNodePosition&>(message);
    // An empty name means the main node itself. If a name is given but not found, pos stays as the
    // sender left it; otherwise it receives a world position.
    const NiAVObject* node = position.subNodeName.empty()
                                 ? mMainNode.data()
                                 : mMainNode->GetObjectByName(Narrow(position.subNodeName));
    if (node != nullptr)
    {
        position.pos = node->GetWorldTranslate();
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetSubNode(GameMessageBase& message)
{
    auto& sub = static_cast<GetSubNode&>(message);
    // The cast lets through nodes that can have children and drops other objects, such as
    // geometry. On a miss subNode stays as sent, which is why msgAttachObject tests it for null.
    if (auto* node = NiDynamicCast<NiNode>(mMainNode->GetObjectByName(sub.subNodeName)))
    {
        sub.subNode = node;
    }
    return true;
}

bool KYNBaseRenderComponent::msgSetColor(GameMessageBase& message)
{
    const int32_t colorID = static_cast<SetColor&>(message).iBRIKColorID;
    // The shader decides the route: the two brick shader values take the ID through SetBrickColor,
    // and other shaders get it as an attribute.
    if (mMappedShaderValue == kBrickShaderValue || mMappedShaderValue == kBrickColourShaderValue)
    {
        SetBrickColor(colorID);
    }
    else
    {
        SetShaderAttr(colorID);
    }
    if (GetOwner() != nullptr)
    {
        // Sent to the owner instead of calling NotifyAppearanceChanged directly, so the change is
        // announced for the whole object. This component's own row for the message leads on to the
        // UI.
        NotifyAppearanceChangedMsg changed;
        GetOwner()->iSendMessage(changed);
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetColor(GameMessageBase& message)
{
    static_cast<GetColor&>(message).iBRIKColorID = mBrickColorID;
    return true;
}

bool KYNBaseRenderComponent::msgSetIconAboveHead(GameMessageBase& message)
{
    // While QM is active no icon is loaded, and outIconID stays as the sender set it.
    if (KYNLevel::IsQMActive())
    {
        return true;
    }
    auto& icon = static_cast<SetIconAboveHead&>(message);
    IconRequest request;
    request.iconMode = icon.iconMode;
    // The message's iconType becomes the icon state, whereas iconMode is the key under which the
    // icon records are looked up.
    request.iconState = icon.iconType;
    request.iconOff = icon.bIconOff;
    request.overrideTemplate = icon.overrideIconZIM;
    request.overrideIsClickable = icon.overrideIsClickable;
    request.overrideRotatesToFace = icon.overrideRotatesToFace;
    request.overrideAlwaysRotates = icon.overrideAlwaysRotates;
    request.overrideForceAlwaysClickable = icon.overrideForceAlwaysClickable;
    request.overrideVerticalOffset = icon.overrideVertOffset;
    request.overrideScale = icon.overrideScale;
    // The result goes back in the message itself, so the sender can address the icon afterwards.
    icon.outIconID = ProcessLoadIcon(request);
    return true;
}

bool KYNBaseRenderComponent::msgGetShaderID(GameMessageBase& message)
{
    static_cast<::GetShaderID&>(message).shaderID = mMappedShaderValue;
    return true;
}

bool KYNBaseRenderComponent::msgGetRenderEnvironment(GameMessageBase& message)
{
    static_cast<GetRenderEnvironment&>(message).env = mRenderEnvironment;
    return true;
}

bool KYNBaseRenderComponent::msgDisplayChatBubble(GameMessageBase& message)
{
    if (mChatBubblesSwitchedOff || GetOwner() == nullptr)
    {
        return true;
    }
    // The old bubble goes before a new one is asked for, so a speaker has at most one, and it is
    // gone even when no new element is supplied.
    mChatBubble.Remove();
    KYNMsg5004 local;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
    // The element is requested from the local character and not from the speaker; the bubble is
    // then tied to the owner's ID.
    GameMsgWrapper<RequestChatBubbleElement> element(local.localCharacterID);
    element.msg.wsText = static_cast<DisplayChatBubble&>(message).wsText;
    SendToGameObjects(&Table(), element);
    if (element.msg.pkElement != nullptr)
    {
        mChatBubble.Add(GetOwner()->GetObjectID(), element.msg.pkElement, element.msg.ni2Size,
                        element.msg.iDisplayTime);
    }
    // Read back from the bubble because Add is skipped when no element came.
    mChatBubbleShown = mChatBubble.IsActive();
    return true;
}

bool KYNBaseRenderComponent::msgUpdate2DPosit(GameMessageBase&)
{
    if (!mChatBubble.IsActive() || mMainNode == nullptr || GetOwner() == nullptr)
    {
        return true;
    }
    // A speaker with a guild line under its name gets its bubble higher, above both lines.
    float height = 0.6f;
    // An object without a name is not asked about a guild and keeps the lower height.
    if (!GetOwner()->HasNoName())
    {
        GetCharIsInGuild guild;
        GetOwner()->iSendMessage(guild);
        height = guild.bInGuild ? 1.0f : 0.6f;
    }
    const NiBound& bound = mMainNode->GetWorldBound();
    const NiPoint3& at = mMainNode->GetWorldTranslate();
    // The bubble goes above the top of the bounding sphere, with Y pointing up. For a centre at 3,
    // a radius of 2 and a guild, the height is 3 + 2 + 1 = 6; without a guild it is 5.6. X and Z
    // come from the node's own position, so an off-centre bound does not push the bubble sideways.
    mChatBubble.UpdatePosit(NiPoint3(at.x, bound.GetCenter().y + bound.GetRadius() + height, at.z));
    return true;
}

bool KYNBaseRenderComponent::msgPCreateEffectFinished(GameMessageBase&)
{
    // Both conditions are needed: rendering is wanted, and the object was being held back for its
    // creation effect. The waiting flag is cleared below in either case, so a repeated message
    // adds nothing.
    if (mRenderOnStart && mWaitingForCreationEffect)
    {
        AddObjectToRenderPipe(false);
        if (GetOwner() != nullptr)
        {
            UpdateFXAllCreateEffects effects;
            effects.bpCreate = false;
            GetOwner()->iSendMessage(effects);
        }
    }
    mWaitingForCreationEffect = false;
    return true;
}

// A renamed object's billboard shows its new name: the server renames an object that has no replica of
// its own to carry the name, such as a pet of the zone's file once it is tamed and named.
bool KYNBaseRenderComponent::msgSetName(GameMessageBase& message)
{
    // The message goes on with its own type, which works because the handler called does not read
    // it.
    return msgReRenderNameBillboard(message);
}

bool KYNBaseRenderComponent::msgReRenderNameBillboard(GameMessageBase&)
{
    // The const reference keeps the empty list made for a missing owner alive until the function
    // ends.
    const auto& running =
        GetOwner() != nullptr ? GetOwner()->GetActiveComponents() : KYNGameObject::ActiveComponentList();
    // An active component just sets a flag, so several requests in a row can merge into one
    // rebuild. Outside the active list the content is rebuilt at once.
    if (std::find(running.begin(), running.end(), this) != running.end())
    {
        mBillboardDirty = true;
    }
    else
    {
        UpdateBillboardContent();
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetIconAboveHeadState(GameMessageBase& message)
{
    auto& state = static_cast<GetIconAboveHeadState&>(message);
    // Set before the lookup, so a mode without a record reports state 0 and not whatever value the
    // sender had in the field.
    state.iIconState = 0;
    const auto record = mIconRecords.find(state.iIconMode);
    if (record != mIconRecords.end())
    {
        state.iIconState = record->second.iconState;
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetIconAboveHead(GameMessageBase& message)
{
    // Zero stands for no icon shown, which is also how msgChildRenderComponentReady reads this
    // field.
    static_cast<GetIconAboveHead&>(message).objIDIcon = mOverheadIconID;
    return true;
}

bool KYNBaseRenderComponent::msgPlayEmbeddedEffectOnAllClientsNearObject(GameMessageBase& message)
{
    const auto& effect = static_cast<PlayEmbeddedEffectOnAllClientsNearObject&>(message);
    // The search is centred on the object named in the message, which need not be this component's
    // owner.
    GameMsgWrapper<GetPosition> from(effect.fromObjectID);
    SendToGameObjects(&Table(), from);
    KYNMsg5002 near;
    near.position = from.msg.pos;
    near.radius = effect.radius;
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &near, KYN_MSG_SITE);
    for (KYNOBJID id : near.objectIDs)
    {
        // The radius search gives IDs and nothing about what the objects are, so each one is asked
        // for its template before it is told to play.
        GameMsgWrapper<GetZIM> templateOf(id);
        SendToGameObjects(&Table(), templateOf);
        // Only players' characters play the embedded effect.
        if (templateOf.msg.objtemplate == 1)
        {
            GameMsgWrapper<PlayFXEffect> play(id);
            play.msg.effectType = effect.effectName;
            SendToGameObjects(&Table(), play);
        }
    }
    return true;
}

bool KYNBaseRenderComponent::msgNotifyAppearanceChangedMsg(GameMessageBase&)
{
    NotifyAppearanceChanged();
    return true;
}

void KYNBaseRenderComponent::NotifyAppearanceChanged()
{
    UIObjectAppearanceChangedMsg changed;
    // Without an owner the UI is still notified, with object ID 0.
    changed.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    changed.text = "appearance";
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &changed, KYN_MSG_SITE);
}

bool KYNBaseRenderComponent::msgSetPhysicsMotionState(GameMessageBase& message)
{
    // This handler only turns the flags on. A keyframed motion type leaves both as they are,
    // whereas msgPhysicsComponentReady can also set mFollowsPhysics to false.
    if (static_cast<SetPhysicsMotionState&>(message).motionType != kMotionTypeKeyframed)
    {
        mUpdatable = true;
        mFollowsPhysics = true;
    }
    return true;
}

bool KYNBaseRenderComponent::msgAttachGrayscaleEffect(GameMessageBase& message)
{
    AttachRenderEffect effect;
    // Neither icons nor equipment turn gray with the object.
    FillTimedEffect(effect, static_cast<AttachGrayscaleEffect&>(message), kGrayscaleEffect, false, false);
    DoAttachEffect(effect);
    return true;
}

bool KYNBaseRenderComponent::msgAttachFadeEffect(GameMessageBase& message)
{
    AttachRenderEffect effect;
    // Unlike the grayscale effect, a fade takes icons and equipment along.
    FillTimedEffect(effect, static_cast<AttachFadeEffect&>(message), kFadeEffect, true, true);
    DoAttachEffect(effect);
    return true;
}

bool KYNBaseRenderComponent::msgAttachObject(GameMessageBase& message)
{
    const auto& attach = static_cast<AttachObject&>(message);
    // The attachment point is asked of the owner instead of being searched for here, so the
    // question takes the normal message path. An empty answer leaves subNode at its default.
    GetSubNode sub;
    sub.subNodeName = Narrow(attach.subNodeName);
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(sub);
    }
    GameMsgWrapper<GetNode> child(attach.childID);
    SendToGameObjects(&Table(), child);
    // Linking needs both nodes. The child receives SetAttached below whether or not they were
    // found.
    if (sub.subNode != nullptr && child.msg.rnode != nullptr)
    {
        // The smart pointer holds a reference to the child's node while its parent changes.
        NiNodePtr childNode = child.msg.rnode;
        sub.subNode->AttachChild(childNode);
        childNode->SetAttachedObjectRoot(true);
        if (auto* record = ShaderObjectData::Get(childNode))
        {
            // Clears this one bit and keeps the others. The cast is needed because ~ promotes its
            // operand to int.
            record->m_usObjectFlags &= static_cast<uint16_t>(~ShaderObjectData::kReceivesProjections);
        }
        const float now = GetKynFrameTimer().GetTimeSeconds();
        // The attachment node is updated before the child so that the child's world transform is
        // built on current values; both use the same time.
        sub.subNode->Update(now);
        childNode->Update(now);
    }
    GameMsgWrapper<::SetAttached> attached(attach.childID);
    attached.msg.attached = true;
    SendToGameObjects(&Table(), attached);
    return true;
}

bool KYNBaseRenderComponent::msgDetachObject(GameMessageBase&)
{
    // The roles are the reverse of msgAttachObject: there this component is the parent and the
    // message names a child, here it is the child and leaves its own parent. A node without a
    // parent skips this step, and the owner is still told that it is not attached.
    if (NiNode* parent = mMainNode->GetParent())
    {
        parent->DetachChild(mMainNode);
    }
    if (GetOwner() != nullptr)
    {
        ::SetAttached attached;
        attached.attached = false;
        GetOwner()->iSendMessage(attached);
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetPickType(GameMessageBase& message)
{
    auto& pick = static_cast<::GetPickType&>(message);
    pick.ePickType = mPickType;
    pick.bIsPickable = mPickable;
    return true;
}

bool KYNBaseRenderComponent::msgSetPickType(GameMessageBase& message)
{
    constexpr int32_t kNone = -1;
    constexpr int32_t kReportingOnly = 20;
    const int32_t type = static_cast<SetPickType&>(message).ePickType;
    // Nodes already in the pipe are listed under the old pick type and have to be moved. The moves
    // carry both types, so they must be built before mPickType is overwritten. Without a model, or
    // with the type unchanged, there is nothing to move.
    if (mMainNode != nullptr && type != mPickType)
    {
        for (NiNode* node : PipeNodes())
        {
            auto move = std::make_unique<RenderMsg10064>();
            move->node = node;
            move->sourcePickList = mPickType;
            move->targetPickList = type;
            // Ownership of the queued message passes to PostToRender.
            PostToRender(kPickListPriority, std::move(move));
        }
    }
    mPickType = type;
    // The type is kept even when it makes the object unpickable: after type 20, mPickType is 20
    // and mPickable is false.
    mPickable = type != kNone && type != kReportingOnly;
    // The icons are asked to renew their pick type after the new one is stored, so a question
    // coming back to this object finds the current value.
    for (const auto& [key, record] : mIconRecords)
    {
        GameMsgWrapper<RequestPickTypeUpdate> update(record.objectID);
        SendToGameObjects(&Table(), update);
    }
    return true;
}

bool KYNBaseRenderComponent::msgSetRegistrationForUIUpdate(GameMessageBase& message)
{
    const auto& registration = static_cast<SetRegistrationForUIUpdate&>(message);
    // Registrations for other kinds of UI events are accepted without effect.
    if (registration.eEventType != UIUpdateEventType::OVERHEAD_ICON_CHANGE)
    {
        return true;
    }
    mMinimapRegistration = registration.bRegister;
    mMinimapObjectType = registration.iMinimapObjType;
    UIMsg14123 minimap;
    minimap.objectID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    minimap.iconChanged = true;
    minimap.type = mMinimapObjectType;
    // The icon in mode 0 is the one reported to the minimap; records under other modes are not
    // looked at.
    const auto record = mIconRecords.find(0);
    // When unregistering, or with no record, the message below still goes out with iconState and
    // templateID at their defaults, so the UI hears of both changes.
    if (mMinimapRegistration && record != mIconRecords.end())
    {
        minimap.iconState = record->second.iconState;
        // State 0 needs no template, so the icon object is not asked for one.
        if (minimap.iconState != 0)
        {
            GameMsgWrapper<GetZIM> templateOf(record->second.objectID);
            SendToGameObjects(&Table(), templateOf);
            minimap.templateID = templateOf.msg.objtemplate;
        }
    }
    Table().SendInterfaceMessage(KYN_INTERFACE_UI, &minimap, KYN_MSG_SITE);
    return true;
}

bool KYNBaseRenderComponent::msgLockNodeRotation(GameMessageBase& message)
{
    NiAVObject* found = mMainNode->GetObjectByName(static_cast<LockNodeRotation&>(message).nodeName);
    // An unknown name keeps an earlier lock in place.
    if (found == nullptr)
    {
        return true;
    }
    // Only a node is remembered as locked; when the name belongs to another kind of object, the
    // pointer is cleared. The rotation recorded next is the world rotation at this moment, not the
    // local one.
    mLockedSubNode = NiIsKindOf<NiNode>(found) ? found : nullptr;
    mLockedRotation = found->GetWorldRotate();
    return true;
}

bool KYNBaseRenderComponent::msgSetAttached(GameMessageBase& message)
{
    mAttached = static_cast<::SetAttached&>(message).attached;
    return true;
}

bool KYNBaseRenderComponent::msgShowHealthBar(GameMessageBase& message)
{
    mHealthBarAllowed = static_cast<ShowHealthBar&>(message).bShow;
    return true;
}

bool KYNBaseRenderComponent::msgSetNameBillboardState(GameMessageBase& message)
{
    const auto& state = static_cast<SetNameBillboardState&>(message);
    // The message says whether names are on, while the member holds the opposite.
    mNamesSwitchedOff = !state.bState;
    if (state.bState)
    {
        // The override creates the billboard without consulting ShouldCreateBillboard.
        if (state.bOverrideDefaultSetting || ShouldCreateBillboard())
        {
            CreateBillboard();
        }
    }
    else
    {
        // The billboard is taken away first, and its node is released after that.
        RemoveBillboard();
        ReleaseBillboardNode();
    }
    return true;
}

bool KYNBaseRenderComponent::msgGetObjectIsInRenderPipe(GameMessageBase& message)
{
    // The shader flag serves as the answer; the pipe itself is not searched.
    static_cast<GetObjectIsInRenderPipe&>(message).bIsInRenderPipe = mShaderApplied;
    return true;
}

bool KYNBaseRenderComponent::msgShowBillboardInteractIcon(GameMessageBase& message)
{
    // Set before the rebuild is requested, because an inactive component rebuilds its billboard
    // within that call.
    mShowInteractIcon = static_cast<ShowBillboardInteractIcon&>(message).bShowIcon;
    return msgReRenderNameBillboard(message);
}

bool KYNBaseRenderComponent::msgAddedtoWorld(GameMessageBase&)
{
    LoadIconMap();
    return true;
}

bool KYNBaseRenderComponent::OnRefreshRenderAsset(GameMessageBase& message)
{
    ResMgrRequestResourceMsg request;
    request.fileName = Narrow(static_cast<RefreshRenderAsset&>(message).assetname);
    // The owner's ID goes along as the requester so the result can be matched to this object.
    // Nothing in this handler touches the current model.
    request.requesterID = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    request.scale = 1.0f;
    request.resourceKind = ResMgrRequestResourceMsg::kKindUserFile;
    Table().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE);
    return true;
}

bool KYNBaseRenderComponent::msgGetPropertyBudgetInfo(GameMessageBase& message)
{
    auto& budget = static_cast<GetPropertyBudgetInfo&>(message);
    if (mMainNode != nullptr)
    {
        // The counts in the message are added to, so a sender can total several objects with one
        // message. Without a model they stay unchanged.
        CountBudget(mMainNode, budget.LOD, budget.triangleCount, budget.drawCallCount);
    }
    return true;
}

const KYNBaseRenderComponent::IconRecord* KYNBaseRenderComponent::TopIconRecord() const
{
    // Modes are tried from the highest rank down. With usable records under 2 and 0, the one under
    // 2 wins; if its object ID is still 0, the search goes on to 1 and then 0. The pointer refers
    // into the map and holds only as long as that record stays there.
    for (int32_t key : {2, 1, 0})
    {
        const auto record = mIconRecords.find(key);
        if (record != mIconRecords.end() && record->second.objectID != 0)
        {
            return &record->second;
        }
    }
    return nullptr;
}

bool KYNBaseRenderComponent::IsIconObject(KYNOBJID objectID) const
{
    // The object is asked for an overhead icon component, which lets the callers pass over other
    // children and other scaled objects.
    GameMsgWrapper<HasComponentType> icon(objectID);
    icon.msg.iComponent = kOverheadIconComponent;
    SendToGameObjects(&Table(), icon);
    return icon.msg.bHasComponent;
}

void KYNBaseRenderComponent::ScaleIcon(KYNOBJID iconID, float scale, float time)
{
    GameMsgWrapper<SetObjectScale> grow(iconID);
    grow.msg.scale = scale;
    grow.msg.scalingTime = time;
    // Naming the owner here is what brings TimedScaleFinished back to this component. The change
    // from one icon to the next depends on that answer.
    grow.msg.callbackIDForScalingFinished = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    SendToGameObjects(&Table(), grow);
}

void KYNBaseRenderComponent::ShowIcon(const IconRecord& record)
{
    ScaleIcon(record.objectID, record.scale, kIconGrowTime);
    GameMsgWrapper<SetTransparency> opaque(record.objectID);
    opaque.msg.fAlphaValue = 1.0f;
    SendToGameObjects(&Table(), opaque);
    // Set when the growth starts, not when it ends. If another icon becomes ready in the meantime,
    // this one is already known as the icon to shrink.
    mOverheadIconID = record.objectID;
}

bool KYNBaseRenderComponent::msgChildRenderComponentReady(GameMessageBase& message)
{
    const KYNOBJID child = static_cast<ChildRenderComponentReady&>(message).childID;
    if (child == 0 || !IsIconObject(child))
    {
        return true;
    }
    const IconRecord* top = TopIconRecord();
    // An icon that is outranked when it becomes ready is left alone. With icons under modes 2 and
    // 0, the ready message of the mode 0 icon does nothing; that icon can still come up when it is
    // the top record at the end of a later shrink.
    if (top == nullptr || top->objectID != child)
    {
        return true;
    }
    // One icon shows at a time: the one shown shrinks away first, and its end brings the new one in.
    if (mOverheadIconID != 0)
    {
        ScaleIcon(mOverheadIconID, kIconShrunkScale, kIconShrinkTime);
    }
    else
    {
        ShowIcon(*top);
    }
    return true;
}

bool KYNBaseRenderComponent::msgTimedScaleFinished(GameMessageBase& message)
{
    const auto& finished = static_cast<TimedScaleFinished&>(message);
    const KYNOBJID scaled = finished.objIDScaled;
    // The end of the owner's own scaling arrives here too and is dropped before the object is
    // asked whether it is an icon.
    if (scaled == 0 || (GetOwner() != nullptr && scaled == GetOwner()->GetObjectID()) ||
        !IsIconObject(scaled))
    {
        return true;
    }
    // The final scale tells which way the icon went: at or above this limit it has grown into
    // view, below it the icon has shrunk away and the next one can follow.
    if (finished.finishedScale >= kIconVisibleScale)
    {
        mOverheadIconID = scaled;
        return true;
    }
    // The top record is looked up again at this point, because the records may have changed while
    // the old icon was shrinking. The key stored here is the one msgDie later puts into its
    // request.
    if (const IconRecord* top = TopIconRecord())
    {
        ShowIcon(*top);
        mCurrentIconKey = top->iconKey;
    }
    // An icon that shrank because a higher mode outranked it still has its record and is kept for
    // later. One whose record is gone, or now names another object, has no further use and is
    // deleted.
    const bool held = std::any_of(mIconRecords.begin(), mIconRecords.end(),
                                  [scaled](const auto& entry) { return entry.second.objectID == scaled; });
    if (!held)
    {
        auto remove = std::make_unique<DeleteObjectMsg>();
        remove->objectID = scaled;
        // Posted and not sent, so the icon is not deleted while the message about its scaling is
        // still being handled.
        Table().PostInterfaceMessage(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove), KYN_MSG_SITE);
    }
    return true;
}

bool KYNBaseRenderComponent::QMAttributesPush(GameMessageBase& message)
{
    // The leading :: is needed because inside the class the bare name means this method and not
    // the message type.
    auto& push = static_cast<::QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    // Pairs each attribute name with the member it sets, so one loop handles the three flags. The
    // names must match those in QMAttributesPull and QMControlsPull.
    const std::pair<const char16_t*, bool*> flags[] = {
        {u"ignoreCameraCollision", &mIgnoresCameraCollision},
        {u"camPrefersToFadeObject", &mPrefersFade},
        {u"camGradSnap", &mGradualSnap},
    };
    for (const auto& [key, field] : flags)
    {
        // An attribute that was not sent leaves its flag unchanged. A flag that was sent asks for
        // a control refresh even if its value is the same, because these flags take part in which
        // controls are offered; the culling group does not.
        if (attributes.HasKey(key))
        {
            *field = attributes.GetBool(key);
            push.needsControlRefresh = true;
        }
    }
    if (attributes.HasKey(u"renderCullingGroup"))
    {
        mCullingGroup = attributes.GetUInt32(u"renderCullingGroup");
    }
    return true;
}

bool KYNBaseRenderComponent::QMAttributesPull(GameMessageBase& message)
{
    KynNameValue& attributes = static_cast<::QMAttributesPull&>(message).attributes;
    // Uses the same names as QMAttributesPush, so values handed out here can be pushed back
    // unchanged.
    attributes.SetBool(u"ignoreCameraCollision", mIgnoresCameraCollision);
    attributes.SetBool(u"camPrefersToFadeObject", mPrefersFade);
    attributes.SetBool(u"camGradSnap", mGradualSnap);
    attributes.SetUInt32(u"renderCullingGroup", mCullingGroup);
    return true;
}

bool KYNBaseRenderComponent::QMControlsPull(GameMessageBase& message)
{
    QMControlManager* controls = static_cast<::QMControlsPull&>(message).controls;
    if (controls == nullptr)
    {
        return true;
    }
    constexpr const char16_t* kGroup = u"Render";
    // The group is built anew on each pull; without this removal a refresh would add the controls
    // to those already there.
    if (controls->HasControlGroup(kGroup))
    {
        controls->RemoveControlGroup(kGroup);
    }
    controls->AddBoolControl(kGroup, u"ignoreCameraCollision", u"Ignore Camera Collision");
    // Each option appears only while the one above it is off. With both flags off the group has
    // four controls; with camera collision ignored just two remain, that flag and the culling
    // group.
    if (!mIgnoresCameraCollision)
    {
        controls->AddBoolControl(kGroup, u"camPrefersToFadeObject", u"Fades on Camera Collision");
        if (!mPrefersFade)
        {
            controls->AddBoolControl(kGroup, u"camGradSnap", u"Snaps Camera Gradually");
        }
    }
    controls->AddIntControl(kGroup, u"renderCullingGroup", u"Culling Group", true, 0, true, 65535);
    return true;
}

void KYNBaseRenderComponent::ReportBrickColor(GFxValue& report) const
{
    GFxValue& info = report.GetOrCreateMember("Brik Color Info");
    info.SetObject();
    info.GetOrCreateMember("Brik Color ID").SetNumber(mBrickColorID);
    BBBGetRGBForBRIKColorIDMsg color;
    color.brickColorID = mBrickColorID;
    // The colour values are added only when the interface reports success; otherwise the entry
    // keeps the ID and, if one is found, the description.
    if (Table().SendInterfaceMessage(KYN_INTERFACE_BBB, &color, KYN_MSG_SITE))
    {
        info.GetOrCreateMember("Red").SetNumber(color.red);
        info.GetOrCreateMember("Green").SetNumber(color.green);
        info.GetOrCreateMember("Blue").SetNumber(color.blue);
        // Intensity is the plain mean of the channels: 0.9, 0.6 and 0.3 give 0.6. Luminance comes
        // from its own helper and can differ for the same colour.
        info.GetOrCreateMember("Intensity").SetNumber((color.red + color.green + color.blue) / 3.0f);
        info.GetOrCreateMember("Luminance").SetNumber(Luminance(color.red, color.green, color.blue));
    }
    GameMsgWrapper<GetDataCacheObjects> rows(0);
    rows.msg.type = u"BrickColors";
    SendToGameObjects(&Table(), rows);
    for (const auto& row : rows.msg.objects)
    {
        // Starts at 0 for each row. The report calls this method only for colour IDs above 0, so a
        // row that leaves the value at 0 cannot match.
        int32_t palette = 0;
        GetDBValueInt32(row.second.get(), u"BrickColors", u"brikpaletteid", palette);
        if (palette == mBrickColorID)
        {
            std::u16string description;
            GetDBValueWString(row.second.get(), u"BrickColors", u"description", description);
            // An empty description is left out, and the search still ends at this row because the
            // first matching palette ID decides.
            if (!description.empty())
            {
                info.GetOrCreateMember("Description").SetStringW(description.c_str());
            }
            break;
        }
    }
}

bool KYNBaseRenderComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    // The entries that follow go under this one member, so they stay apart from what others put
    // into the same report.
    GFxValue& report = info->GetOrCreateMember("Base Render");
    report.GetOrCreateMember("Component ID").SetNumber(2);
    report.GetOrCreateMember("RenderComponent DB Table Template ID").SetNumber(GetComponentID());
    if (mMainNode != nullptr)
    {
        SetPoint(report.GetOrCreateMember("Node Position"), mMainNode->GetTranslate());
        NiQuaternion rotation;
        mMainNode->GetRotate(rotation);
        GFxValue& turn = report.GetOrCreateMember("Node Rotation");
        turn.GetOrCreateMember("W").SetNumber(rotation.GetW());
        turn.GetOrCreateMember("X").SetNumber(rotation.GetX());
        turn.GetOrCreateMember("Y").SetNumber(rotation.GetY());
        turn.GetOrCreateMember("Z").SetNumber(rotation.GetZ());
        report.GetOrCreateMember("Node Scale").SetNumber(mMainNode->GetScale());
        SetPoint(report.GetOrCreateMember("Node Bounding Volume Position"),
                 mMainNode->GetWorldBound().GetCenter());
        report.GetOrCreateMember("Node Bounding Volume Radius")
            .SetNumber(mMainNode->GetWorldBound().GetRadius());
        // A node may have no shader data, in which case the fade line is left out.
        if (const ShaderObjectData* record = ShaderObjectData::Get(mMainNode))
        {
            report.GetOrCreateMember("Fade Amount").SetNumber(record->m_fFade);
        }
    }
    else
    {
        report.GetOrCreateMember("No NiNode Found").SetBoolean(true);
    }
    if (const TMapTableColumns* row = FindRenderRow())
    {
        std::u16string asset;
        GetDBValueWString(row, u"RenderComponent", u"render_asset", asset);
        if (!asset.empty())
        {
            report.GetOrCreateMember("Render asset name").SetStringW(asset.c_str());
        }
        else
        {
            // The warning is the member's name and its value is empty, in the same way as the icon
            // lines further down.
            report.GetOrCreateMember("<font color='#FF0000'>WARNING:</font> Render asset missing!")
                .SetString("");
        }
    }
    // Either flag makes the object updatable; the extra line below tells when the icon is a reason
    // for it.
    report.GetOrCreateMember("Render Is Updatable").SetBoolean(mUpdatable || mUpdatableForIconOnly);
    if (mUpdatableForIconOnly)
    {
        report.GetOrCreateMember("Rendering Updatable for Overhead Icon Only").SetBoolean(true);
    }
    report.GetOrCreateMember("Is Pickable").SetBoolean(mPickable);
    if (mPickable)
    {
        report.GetOrCreateMember("Pick type").SetString(GetPickTypeName(mPickType));
        report.GetOrCreateMember("Pick type ID").SetNumber(mPickType);
    }
    report.GetOrCreateMember("Ignores camera collision").SetBoolean(mIgnoresCameraCollision);
    // Fading is listed only where camera collision counts, the same dependence that QMControlsPull
    // applies to its controls.
    if (!mIgnoresCameraCollision)
    {
        report.GetOrCreateMember("Prefers to fade").SetBoolean(mPrefersFade);
    }
    if (mBrickColorID > 0)
    {
        ReportBrickColor(report);
    }
    report.GetOrCreateMember("Shader Type").SetNumber(mMappedShaderValue);
    report.GetOrCreateMember("Render Environment").SetNumber(mRenderEnvironment);
    report.GetOrCreateMember("Glom ID").SetNumber(mGlomID);
    bool offscreen = false;
    bool appCulled = false;
    // The results go into local variables, so the report shows what is decided now, while
    // msgGetOffscreen answers from the stored flags.
    DecideOffscreen(offscreen, appCulled);
    report.GetOrCreateMember("Is AppCulled").SetBoolean(appCulled);
    report.GetOrCreateMember("Is Offscreen").SetBoolean(offscreen);
    report.GetOrCreateMember("Culling Group").SetNumber(mCullingGroup);
    // Three separate reasons for being hidden, listed one by one so the report shows which of them
    // applies.
    report.GetOrCreateMember("Manually Hidden").SetBoolean(mManuallyHidden);
    report.GetOrCreateMember("Culling Hidden").SetBoolean(mCullingHidden);
    report.GetOrCreateMember("Ghost Hidden").SetBoolean(mGhostHidden);
    for (const auto& [key, record] : mIconRecords)
    {
        // The whole 64-bit id: the label's "%i64" printed its low half followed by "64".
        constexpr size_t kMaxLabel = 128;
        const std::string label = KynFillPlaceholders("Icon Mode: %i, Icon State: %i, Object ID: %i",
                                                      {key, record.iconState, record.objectID}, kMaxLabel);
        // The data is in the label and the value stays empty. Since the mode is part of the text,
        // each record gets a member of its own, for example "Icon Mode: 2, Icon State: 5, Object
        // ID: 77".
        report.GetOrCreateMember(label.c_str()).SetString("");
    }
    report.GetOrCreateMember("Casts Shadow").SetBoolean(mCastsShadow);
    // The shadow details are listed only for an object that casts one.
    if (mCastsShadow)
    {
        report.GetOrCreateMember("Casts Cheap Shadow").SetBoolean(mCheapShadow);
        report.GetOrCreateMember("Casts Shadow On Terrain Only").SetBoolean(mShadowOnTerrainOnly);
        report.GetOrCreateMember("Shadow Cast Distance").SetNumber(mShadowDistance);
    }
    return true;
}
