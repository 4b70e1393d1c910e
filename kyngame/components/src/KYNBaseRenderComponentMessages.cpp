/*
 * Dispatches messages to the render component's handlers by a binary search over a constant table
 * of ids, and passes ids that are not in it to KYNComponent. The handler for turning sub-nodes
 * stands here too and relies on the dispatcher to have checked that a main node exists.
 */
#include "kyngame/KYNBaseRenderComponent.h"

#include "gamemessages/AttachRenderEffect.h"
#include "gamemessages/DetachRenderEffect.h"
#include "gamemessages/RotateSubNode.h"
#include "gamemessages/SetVisible.h"
#include "gamemessages/ShaderRenderMsgApplied.h"
#include "kynutil/KynFormat.h"

#include <algorithm>
#include <iterator>

std::span<const KYNBaseRenderComponent::MessageCase> KYNBaseRenderComponent::MessageCases()
{
    static constexpr MessageCase kCases[] = {
        {SetVisible::kID, &KYNBaseRenderComponent::msgSetVisible, false},
        {RotateSubNode::kID, &KYNBaseRenderComponent::msgRotateSubNode, true},
        {ShaderRenderMsgApplied::kID, &KYNBaseRenderComponent::msgShaderRenderMsgApplied, false},
        {AttachRenderEffect::kID, &KYNBaseRenderComponent::msgAttachRenderEffect, false},
        {DetachRenderEffect::kID, &KYNBaseRenderComponent::msgDetachRenderEffect, false},
    };
    // The binary search in iSendMessage needs ascending ids; a case added out of order stops the
    // build instead of going unfound at run time.
    static_assert(std::is_sorted(std::begin(kCases), std::end(kCases),
                                 [](const MessageCase& a, const MessageCase& b)
                                 { return a.messageID < b.messageID; }));
    return kCases;
}

bool KYNBaseRenderComponent::iSendMessage(GameMessageBase& message)
{
    const std::span<const MessageCase> cases = MessageCases();
    const auto found =
        std::lower_bound(cases.begin(), cases.end(), message.messageID,
                         [](const MessageCase& entry, int32_t id) { return entry.messageID < id; });
    if (found == cases.end() || found->messageID != message.messageID)
    {
        return KYNComponent::iSendMessage(message);
    }
    // Without a model the message is dropped but still reported as handled; it is not kept for
    // later.
    if (found->withModel && mMainNode == nullptr)
    {
        return true;
    }
    return (this->*(found->handle))(message);
}

bool KYNBaseRenderComponent::msgRotateSubNode(GameMessageBase& message)
{
    const auto& rotate = static_cast<RotateSubNode&>(message);
    // The name is the sender's: only one integer conversion is ever filled, the rest of it is a plain name.
    constexpr size_t kMaxNodeName = 260;
    // Zero or one sub-node means that the name is used as it stands. With a count of 3, the
    // placeholder is filled with 0, 1 and 2 in turn.
    const int32_t count = std::max(rotate.numSubNodes, 1);
    for (int32_t i = 0; i < count; ++i)
    {
        const std::string name = rotate.numSubNodes < 2
                                     ? rotate.subNodeName
                                     : KynFillPlaceholders(rotate.subNodeName, {i}, kMaxNodeName);
        // A name that is not in the model is skipped, and the remaining ones are still turned.
        if (NiAVObject* node = mMainNode->GetObjectByName(name))
        {
            node->SetRotate(rotate.rotation);
        }
    }
    return true;
}
