#pragma once

#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMManager.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiNode.h"

#include <cstdint>
#include <memory>

// The world editor's render list as the paths use it: path lines, markers and racing planes in group -1, the
// direction indicator in group 5. Without an editor an object is only released, unless it is one of the two
// things a path shows in play (racing planes, the build-area wall): those go to the render pipe directly, on
// the road the editor gives its group -1.
namespace LevelPathRenderList
{
constexpr int32_t kPathGroup = -1;
constexpr int32_t kIndicatorGroup = 5;
// Lit, through the fixed-function road, as the editor submits its own objects.
constexpr int32_t kLitSubmitKind = 2;
constexpr float kRenderPriority = 1.0f;

inline void SubmitToRenderer(NiAVObject* object)
{
    NiNode* node = NiDynamicCast<NiNode>(object);
    if (node == nullptr)
        return;
    auto submit = std::make_unique<RenderSubmitObjectToFFMsg>();
    submit->submitKind = kLitSubmitKind;
    submit->node = node;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(submit),
                                                KYN_MSG_SITE);
}

inline void TakeFromRenderer(NiAVObject* object)
{
    NiNode* node = NiDynamicCast<NiNode>(object);
    if (node == nullptr)
        return;
    auto removal = std::make_unique<RenderRemoveObjectMsg>();
    removal->node = node;
    GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_RENDER, kRenderPriority, std::move(removal),
                                                KYN_MSG_SITE);
}

inline void Add(NiAVObject* object, int32_t group)
{
    if (QMManager* editor = KYNLevel::GetQMManager())
        editor->AddRenderObject(object, group);
}

// For what is drawn in play too: the editor's list while there is an editor, else the render pipe.
inline void AddInPlayToo(NiAVObject* object, int32_t group)
{
    if (QMManager* editor = KYNLevel::GetQMManager())
        editor->AddRenderObject(object, group);
    else
        SubmitToRenderer(object);
}

// Takes the object off the list first, so that it is never drawn after its owner let it go; without an
// editor it may be one handed to the render pipe in play.
inline void Remove(NiAVObjectPtr& holder)
{
    if (!holder)
        return;
    if (QMManager* editor = KYNLevel::GetQMManager())
        editor->RemoveRenderObject(holder);
    else
        TakeFromRenderer(holder);
    holder = nullptr;
}
} // namespace LevelPathRenderList
