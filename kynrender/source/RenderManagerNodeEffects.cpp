// The render manager's node effects and picking: the effects game code puts on scene nodes, and the object
// under the mouse.
#include "kynrender/RenderManager.h"

#include "EffectQueries.h"

#include "kynrender/ImposterSystem.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetObjectsInGroup.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninput/InputMsg6010.h"
#include "kyninput/InputMsg6023.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7011.h"
#include "kynui/UIPickResult.h"
#include "kynutil/KynLogger.h"
#include "platform/engine/NiRenderStateGroup.h"

#include <cmath>

using EffectQueries::PositionOf;

namespace
{
// Sits inside the range that ends at kLastEffectType, so StartNodeEffect has to exclude it by
// name.
constexpr int32_t kNoEffectType = 11;
constexpr int32_t kLastEffectType = 19;
// Lies outside the valid list indexes as a request value, so RunPicker tests for it before its
// range check.
constexpr int32_t kAllPickLists = 24;
constexpr int32_t kNoPickList = -1;
// Starting value for the nearest-hit search, which also makes it a cutoff: a hit at this distance
// or beyond is never chosen.
constexpr float kNoHitDistance = 25000000.0f;
constexpr float kReplyPriority = 1.0f;
// Bit 0 of a render record's second flags byte: pickable even when not drawn in the last frame.
constexpr uint8_t kAlwaysPickable = 0x01;

// A node without a shader record is accepted outright; one with a record needs either of the two
// tests to hold.
bool IsPickable(const NiNode& kNode)
{
    const ShaderObjectData* pkRecord = ShaderObjectData::Get(&kNode);
    return pkRecord == nullptr || pkRecord->GetCulledThisFrame() ||
           (pkRecord->m_ucFlags2 & kAlwaysPickable) != 0;
}
} // namespace

// Unpacks the fog colour render state from one 32-bit value, red in bits 16-23, green in 8-15 and
// blue in 0-7. The top byte is ignored and alpha is fixed at 1, so 0x00FF8000 gives about (1.0,
// 0.5, 0.0, 1.0). Without base states the value stays 0 and the result is opaque black.
NiColorA RenderManager::GetFogColor() const
{
    uint32_t uiColor = 0;
    if (m_baseStates)
    {
        m_baseStates->GetRenderState(NiRenderStateGroup::RS_FOGCOLOR, uiColor);
    }
    return NiColorA(static_cast<float>((uiColor >> 16) & 0xFFu) / 255.0f,
                    static_cast<float>((uiColor >> 8) & 0xFFu) / 255.0f,
                    static_cast<float>(uiColor & 0xFFu) / 255.0f, 1.0f);
}

// Adds an effect to a node or removes effects by type. The node must have a shader record and
// already be submitted under the shader kind that record requests, because effects hang on the
// kind's entry for the node. Otherwise the message is dropped silently.
void RenderManager::StartNodeEffect(RenderNodeEffectMsg* message)
{
    if (message == nullptr || message->node == nullptr)
    {
        return;
    }
    NiNode* node = message->node;
    const ShaderObjectData* record = ShaderObjectData::Get(node);
    if (record == nullptr)
    {
        return;
    }
    ShaderCommon* kind = GetShaderKind(record->m_iRequestedKind);
    SubmittedRoot* entry = kind != nullptr ? kind->FindObject(node) : nullptr;
    if (entry == nullptr)
    {
        return;
    }
    // Handled before the type check below, so a removal passes its effectType on unfiltered.
    if (message->remove)
    {
        kind->RemoveEffectsOfType(*entry, message->effectType);
        return;
    }
    const int32_t type = message->effectType;
    // Accepts 1 to 10 and 12 to 19. Imposter and motion types have to pass this test too before
    // their own branches are reached.
    if (type < 1 || type > kLastEffectType || type == kNoEffectType)
    {
        return;
    }
    std::unique_ptr<RenderEffect> effect;
    // Imposters belong to the imposter system, so this branch returns before AddEffect and leaves
    // nothing on the entry.
    if (type == RENDER_EFFECT_IMPOSTER)
    {
        if (m_imposters)
        {
            m_imposters->AddImposter(node);
        }
        return;
    }
    if (type == RENDER_EFFECT_MOTION)
    {
        effect = AttachMotionEffect(message);
    }
    else
    {
        RenderEffectContext context;
        context.fogColor = GetFogColor();
        effect = m_effectFactory.Create(type, *message, context);
    }
    // Null when no effect was built, for instance after AttachMotionEffect rejects an unknown
    // typeID; the entry is then left as it was.
    if (effect)
    {
        kind->AddEffect(*entry, std::move(effect));
    }
}

// Translates the message's name-value arguments into MotionEffectArgs and has the factory build
// the motion. It only creates the effect; the caller owns the result and must add it to the node's
// entry. The arguments read depend on typeID, so a new motion type needs its own case here.
std::unique_ptr<RenderEffect> RenderManager::AttachMotionEffect(RenderNodeEffectMsg* message)
{
    if (message == nullptr)
    {
        return nullptr;
    }
    const KynNameValue& args = message->args;
    const int32_t typeID = args.GetInt32(u"typeID");
    MotionEffectArgs motion;
    motion.node = message->node;
    motion.fxObject = args.GetInt64(u"fxObject");
    motion.motionID = args.GetInt32(u"motionID");
    motion.duration = message->effectTime;
    // A key the sender left out takes the motion's own default, not 0: a flight without scales keeps its
    // size.
    auto floatOr = [&args](const char16_t* key, float fallback)
    { return args.HasKey(key) ? args.GetFloat(key) : fallback; };
    motion.startScale = floatOr(u"startScale", 1.0f);
    // The screen flight reads endScale as its spin time, which has no default of its own.
    motion.endScale = floatOr(u"endScale", typeID == 2 ? 0.0f : 1.0f);
    switch (typeID)
    {
    case 0:
        motion.shakeCamera = args.GetBool(u"shakeCamera");
        motion.slamVelocity = args.GetFloat(u"slamVelocity");
        motion.addVelocity = args.GetFloat(u"addVelocity");
        break;
    case 1:
    {
        motion.fxPosition = PositionOf(motion.fxObject);
        GameMsgWrapper<GetObjectsInGroup> group(0);
        group.msg.group = args.GetWString(u"destGroupName");
        group.msg.ignoreSpawners = true;
        // The send is synchronous: the handler fills group.msg.objects before the next line reads
        // it.
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &group, KYN_MSG_SITE);
        // Only a warning, since the effect is created either way. With three objects the flight
        // goes to the first; with none, destination keeps its initial value.
        if (group.msg.objects.size() != 1)
        {
            GetKynLogger().LogF(4, u"FlyTo effect created with a destination group that contains either no "
                                   u"objects, or more than 1.");
        }
        if (!group.msg.objects.empty())
        {
            motion.destination = PositionOf(group.msg.objects.front());
        }
        break;
    }
    case 2:
        motion.fxPosition = PositionOf(motion.fxObject);
        motion.posX = args.GetFloat(u"posX");
        motion.posY = args.GetFloat(u"posY");
        motion.boxExtents = floatOr(u"boxExtents", 100.0f);
        break;
    case 3:
        motion.origin =
            NiPoint3(args.GetFloat(u"originX"), args.GetFloat(u"originY"), args.GetFloat(u"originZ"));
        motion.destination =
            NiPoint3(args.GetFloat(u"destX"), args.GetFloat(u"destY"), args.GetFloat(u"destZ"));
        motion.arcHeight = args.GetFloat(u"arcHeight");
        break;
    default:
        GetKynLogger().LogF(3, u"Attempt made to attach motion effect with invalid type!!");
        return nullptr;
    }
    return m_effectFactory.CreateMotion(typeID, motion);
}

// Turns the cursor position into a world ray, finds the nearest pickable node on it in the
// requested lists, then answers in the way replyMode selects. The early return below sends no
// reply at all, so a sender cannot count on one without a camera or with pick list -1.
void RenderManager::RunPicker(RenderRunPickerMsg* message)
{
    if (message == nullptr || m_camera == nullptr || message->pickListType == kNoPickList)
    {
        return;
    }
    KYNInterfaceTable& table = GetKYNInterfaceTable();
    InputMsg6010 cursor;
    table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &cursor, KYN_MSG_SITE);
    NiPoint3 origin;
    NiPoint3 direction;
    m_camera->WindowPointToRay(cursor.x, cursor.y, origin, direction,
                               static_cast<unsigned int>(m_screenWidth),
                               static_cast<unsigned int>(m_screenHeight));
    // Stored before any testing, so the sender gets the ray even when nothing is hit.
    message->rayOrigin = origin;
    message->rayDirection = direction;

    const bool wantNormal = message->normalDestination != nullptr;
    m_picker.SetReturnTexture(true);
    m_picker.SetReturnNormal(wantNormal);

    float closest = kNoHitDistance;
    NiNode* bestNode = nullptr;
    NiAVObject* bestObject = nullptr;
    NiPoint3 bestPoint;
    NiPoint3 bestNormal;
    NiPickRecord bestRecord;
    int32_t first = message->pickListType;
    int32_t last = message->pickListType;
    if (message->pickListType == kAllPickLists)
    {
        first = 0;
        last = kPickListCount - 1;
    }
    else if (first < 0 || first >= kPickListCount)
    {
        // No such list: nothing is tested and the reply reports no hit.
        last = first - 1;
    }
    for (int32_t type = first; type <= last; ++type)
    {
        for (const NiNodePtr& listed : m_pickLists[static_cast<size_t>(type)])
        {
            NiNode* node = listed;
            // The pick list itself holds one reference, so a count of 1 means nothing else keeps
            // the node alive. It is logged but still tested like the others.
            if (node->GetRefCount() <= 1)
            {
                GetKynLogger().LogF(4, u"Orphaned Node in m_pickList! (%S)", node->GetName().c_str());
            }
            if (!IsPickable(*node))
            {
                continue;
            }
            m_picker.SetTarget(node);
            m_picker.ClearResultsArray();
            if (m_picker.PickObjects(origin, direction) && !m_picker.GetResults().empty())
            {
                // Only the first record is considered for each node, so choosing the nearest
                // surface within a node rests on the picker's result order.
                const NiPick::Record& hit = m_picker.GetResults().front();
                // The strict comparison lets the earlier node win a tie. With hits at 40, 40 and
                // 25, the first is taken, the second ignored and the third replaces it.
                if (hit.GetDistance() < closest)
                {
                    closest = hit.GetDistance();
                    bestNode = node;
                    bestObject = hit.GetAVObject();
                    bestPoint = hit.GetIntersection();
                    bestNormal = hit.GetNormal();
                    // Has to be copied here: hit refers into the picker's results array, which is
                    // cleared before the next node.
                    bestRecord = NiPickRecord(hit);
                }
            }
            // The picker keeps no node between picks: a held target would hide an orphan on the next one.
            m_picker.SetTarget(nullptr);
            m_picker.ClearResultsArray();
        }
    }
    // m_picker is a member that outlives this call, so the normal request is switched off again
    // for the next user.
    m_picker.SetReturnNormal(false);

    switch (message->replyMode)
    {
    case 0:
        // Written on a miss as well, which resets pickedNode to null.
        message->pickedNode = bestNode;
        message->hitPoint = bestPoint;
        if (wantNormal)
        {
            *message->normalDestination = bestNormal;
        }
        break;
    case 1:
    {
        // Posted even on a miss, with node and picked left at their initial values. The post takes
        // ownership, so reply must be complete before the move.
        auto reply = QMMsg7011::Create();
        reply->add = message->levelFlag;
        if (bestNode != nullptr)
        {
            reply->node = bestNode;
            reply->picked = true;
        }
        table.PostInterfaceMessage(KYN_INTERFACE_LEVEL, kReplyPriority, std::move(reply), KYN_MSG_SITE);
        break;
    }
    case 2:
    {
        auto reply = UIPickResult::Create();
        if (bestNode != nullptr)
        {
            reply->picked = bestNode;
            reply->hitObject = bestObject;
            reply->hit = true;
        }
        table.PostInterfaceMessage(KYN_INTERFACE_UI, kReplyPriority, std::move(reply), KYN_MSG_SITE);
        break;
    }
    case 3:
    {
        KYNMsg5004 player;
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &player, KYN_MSG_SITE);
        NiPoint3 playerPosition;
        if (player.localCharacterID != 0)
        {
            playerPosition = PositionOf(player.localCharacterID);
        }
        KYNOBJID objectId = 0;
        float distance = 0.0f;
        if (bestNode != nullptr)
        {
            const ShaderObjectData* record = ShaderObjectData::Get(bestNode);
            // An object ID of 0 can accompany a real hit, when the node has no shader record.
            objectId = record != nullptr ? record->m_gameObjectId : 0;
            // Measured from the player to the node's world origin, not to the hit point or along
            // the ray. An offset of (3, 4, 12) gives 13.
            const NiPoint3 offset = playerPosition - bestNode->GetWorldTranslate();
            distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        }
        // Answers inside the message instead of sending one. On a miss none of these result fields
        // is touched, so the sender must set them beforehand to recognise it.
        if (message->fill)
        {
            if (bestNode != nullptr)
            {
                message->objectID = objectId;
                message->pickedNode = bestNode;
                message->hitPoint = bestPoint;
                if (wantNormal)
                {
                    *message->normalDestination = bestNormal;
                }
                message->distance = distance;
                // A copy: the hover keeps one answer per list and offers the nearest one's record to the UI.
                message->pickRecord = bestRecord;
            }
            break;
        }
        InputMsg6023 picked;
        if (bestNode != nullptr)
        {
            // Reports the list that was requested, so a search of all lists yields 24 and not the
            // list holding the node.
            picked.pickType = message->pickListType;
            picked.object = objectId;
            picked.distance = distance;
        }
        // Sent on a miss too, with the message's initial values, so the input side hears about
        // every pick made in this mode.
        table.SendInterfaceMessage(KYN_INTERFACE_INPUT, &picked, KYN_MSG_SITE);
        break;
    }
    // An unknown mode still runs the pick and stores the ray, but delivers no result.
    default:
        break;
    }
}
