#pragma once

#include "kynlevel/KYNLevel.h"
#include "kynlevel/QMManager.h"
#include "platform/engine/NiAVObject.h"

#include <cstdint>

// The world editor's render list as the paths use it: path lines, markers and racing planes in group -1, the
// direction indicator in group 5. Without an editor an object is only released.
namespace LevelPathRenderList
{
constexpr int32_t kPathGroup = -1;
constexpr int32_t kIndicatorGroup = 5;

inline void Add(NiAVObject* object, int32_t group)
{
    if (QMManager* editor = KYNLevel::GetQMManager())
        editor->AddRenderObject(object, group);
}

// Takes the object off the list first, so that it is never drawn after its owner let it go.
inline void Remove(NiAVObjectPtr& holder)
{
    if (!holder)
        return;
    if (QMManager* editor = KYNLevel::GetQMManager())
        editor->RemoveRenderObject(holder);
    holder = nullptr;
}
} // namespace LevelPathRenderList
