#pragma once

#include "kyninterface/KYNInterfaceTable.h"

#include <cstdint>
#include <memory>

// What the path editor's source files share: its sends and posts through the process-wide interface table
// and the constants more than one of them uses.
namespace QMPathEditorParts
{
inline constexpr int32_t kEditorCamera = 6;
inline constexpr int32_t kCinematicCamera = 10;
// New and dragged waypoints of ground-following paths stay this far above the ground.
inline constexpr float kAboveGround = 0.5f;
// The object editor hears of shifted and reshaped paths at this priority.
inline constexpr float kObjectEditorPriority = 0.1f;

inline bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

inline void Post(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}
} // namespace QMPathEditorParts
