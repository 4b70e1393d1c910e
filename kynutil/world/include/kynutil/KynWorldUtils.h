#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <string>

// Questions about the world asked without knowing who answers them: each sends interface messages to the
// subsystem that owns the answer and falls back as documented when nobody answers. Main thread only.
class KynWorldUtils
{
public:
    // Axis flags of DragTranslate.
    enum DragAxis : uint8_t
    {
        kDragX = 1,
        kDragVertical = 2,
        kDragZ = 4,
    };
    static constexpr float kRayLength = 4000.0f;
    static constexpr float kDragUnitsPerCount = 0.1f;

    // By the physics layer, else locally.
    static NiQuaternion& Slerp(NiQuaternion& out, const NiQuaternion& a, const NiQuaternion& b, float t);
    static bool ZIMHasComponent(ZIM templateID, int32_t componentType, int32_t* componentID = nullptr);
    static bool BlueprintOwnedByExhibit(KYNOBJID object);
    // The ray runs to origin + direction x 4000; out arguments are written only on a hit.
    static bool RaycastGeneral(const NiPoint3& origin, const NiPoint3& direction, NiPoint3* hitPoint,
                               NiPoint3* hitNormal, KYNOBJID* hitObject, int32_t collisionFilter);
    static bool RaycastFromMouse(NiPoint3* hitPoint, NiPoint3* hitNormal, KYNOBJID* hitObject,
                                 int32_t collisionFilter);
    static bool DragTranslate(NiPoint3& position, uint8_t axisFlags, bool snapToTerrain, bool useCameraAxes);
    static bool DragRotate(NiQuaternion* rotation, NiPoint3* position, const NiPoint3* pivot,
                           const NiPoint3& axis, bool snapToTerrain);
    // Code 1 turns about x, 4 about z, anything else about the up axis.
    static bool DragRotateAboutAxis(NiQuaternion* rotation, NiPoint3* position, const NiPoint3* pivot,
                                    uint8_t axisCode, bool snapToTerrain);
    // Unequips the item at the location (exact name) of the character (0: the local player's) when it is of
    // that template; nothing otherwise.
    static void UnequipItem(KYNOBJID character, const std::u16string& location, ZIM templateID);
    // The float column of the "WorldConfig" table's first row, or the default.
    static float GetWorldConfigValue(const std::u16string& column, float defaultValue);
};
