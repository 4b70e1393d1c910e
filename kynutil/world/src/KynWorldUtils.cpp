/*
 * Offers world helpers that work by sending messages to the engine's interfaces and reading the
 * answers from the same message object. A send that returns false means no usable answer, and most
 * helpers then stop or fall back. The mouse ray passes from input to camera to physics, and the
 * drag helpers turn mouse movement into changes of a position or rotation, optionally followed by
 * a terrain snap.
 */
#include "kynutil/KynWorldUtils.h"

#include "WorldMessageSend.h"

#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetEquippedItems.h"
#include "gamemessages/GetParentObj.h"
#include "gamemessages/GetZIM.h"
#include "gamemessages/UnEquipInventory.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5004.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"

#include <cmath>
#include <string>

namespace
{

constexpr int32_t kExhibitComponent = 32;

void SnapToTerrain(NiPoint3& position)
{
    LevelMsg7108 height;
    height.x = position.x;
    height.z = position.z;
    // Without an answer the old height stays, so a drag still succeeds where the level reports no
    // terrain.
    if (KYN_WORLD_SEND(KYN_INTERFACE_LEVEL, height))
        position.y = height.height;
}

} // namespace

NiQuaternion& KynWorldUtils::Slerp(NiQuaternion& out, const NiQuaternion& a, const NiQuaternion& b, float t)
{
    PhysicsSlerpMsg slerp;
    slerp.from = a;
    slerp.to = b;
    slerp.t = t;
    // Physics gets the first say; if it does not answer, the engine library's own Slerp fills in,
    // so out is set either way.
    out = KYN_WORLD_SEND(KYN_INTERFACE_PHYSICS, slerp) ? slerp.result : NiQuaternion::Slerp(t, a, b);
    return out;
}

bool KynWorldUtils::ZIMHasComponent(ZIM templateID, int32_t componentType, int32_t* componentID)
{
    KYNMsg5025 components;
    components.templateID = templateID;
    if (!KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, components))
        return false;
    const auto found = components.components.find(componentType);
    if (found == components.components.end())
        return false;
    // Written on success alone, so the caller's value survives a failed lookup. Passing null just
    // asks whether the component exists.
    if (componentID != nullptr)
        *componentID = found->second;
    return true;
}

bool KynWorldUtils::BlueprintOwnedByExhibit(KYNOBJID object)
{
    // Goes from object to parent, from parent to its template, and from there to the template's
    // components. A missing parent (0) or template (-1) ends the chain with false.
    GameMsgWrapper<GetParentObj> parent(object);
    if (!KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, parent) || parent.msg.objIDParent == 0)
        return false;
    GameMsgWrapper<GetZIM> zim(parent.msg.objIDParent);
    if (!KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, zim) || zim.msg.objtemplate == -1)
        return false;
    return ZIMHasComponent(zim.msg.objtemplate, kExhibitComponent);
}

bool KynWorldUtils::RaycastGeneral(const NiPoint3& origin, const NiPoint3& direction, NiPoint3* hitPoint,
                                   NiPoint3* hitNormal, KYNOBJID* hitObject, int32_t collisionFilter)
{
    PhysicsRaycastMsg ray;
    ray.from = origin;
    // The reach scales with the length of direction: a unit vector gives kRayLength, a vector of
    // length 2 twice that.
    ray.to = origin + direction * kRayLength;
    ray.collisionInfo = static_cast<uint32_t>(collisionFilter);
    if (!KYN_WORLD_SEND(KYN_INTERFACE_PHYSICS, ray))
        return false;
    // Outputs are filled after a hit only, and each may be null if the caller does not need it.
    if (hitPoint != nullptr)
        *hitPoint = ray.hitPoint;
    if (hitObject != nullptr)
        *hitObject = ray.hitObject;
    if (hitNormal != nullptr)
        *hitNormal = ray.hitNormal;
    return true;
}

bool KynWorldUtils::RaycastFromMouse(NiPoint3* hitPoint, NiPoint3* hitNormal, KYNOBJID* hitObject,
                                     int32_t collisionFilter)
{
    InputMsg6010 cursor;
    // The camera needs the cursor position to build its ray, so this query has to come first.
    if (!KYN_WORLD_SEND(KYN_INTERFACE_INPUT, cursor))
        return false;
    CameraMsg3088 ray;
    ray.cameraIndex = BaseCameraMessage::kActiveCamera;
    ray.x = cursor.x;
    ray.y = cursor.y;
    if (!KYN_WORLD_SEND(KYN_INTERFACE_CAMERA, ray))
        return false;
    return RaycastGeneral(ray.origin, ray.direction, hitPoint, hitNormal, hitObject, collisionFilter);
}

bool KynWorldUtils::DragTranslate(NiPoint3& position, uint8_t axisFlags, bool snapToTerrain,
                                  bool useCameraAxes)
{
    InputMsg6009 mouse;
    if (!KYN_WORLD_SEND(KYN_INTERFACE_INPUT, mouse))
        return false;
    // Vertical dragging wins over the X and Z flags and returns before the terrain snap, which
    // would undo the new height. The minus sign makes a negative dy raise the object.
    if (axisFlags & kDragVertical)
    {
        position.y += -mouse.dy * kDragUnitsPerCount;
        return true;
    }
    NiPoint3 xAxis = NiPoint3::UNIT_X;
    NiPoint3 zAxis = NiPoint3::UNIT_Z;
    if (useCameraAxes)
    {
        CameraMsg3025 axes;
        axes.cameraIndex = BaseCameraMessage::kActiveCamera;
        if (!KYN_WORLD_SEND(KYN_INTERFACE_CAMERA, axes))
            return false;
        // The camera's right is the screen's right and its forward the way it looks: a drag to the right
        // moves the object to the right on the screen, a drag up moves it away from the camera.
        xAxis = NiPoint3(axes.right.x, 0.0f, axes.right.z);
        zAxis = NiPoint3(axes.forward.x, 0.0f, axes.forward.z);
        xAxis.Unitize();
        zAxis.Unitize();
    }
    // A zeroed axis adds nothing below, so a locked direction needs no branch of its own. With
    // neither flag set the object stays in place apart from the snap.
    if (!(axisFlags & kDragX))
        xAxis = NiPoint3::ZERO;
    if (!(axisFlags & kDragZ))
        zAxis = NiPoint3::ZERO;
    position += xAxis * (mouse.dx * kDragUnitsPerCount);
    position += zAxis * (-mouse.dy * kDragUnitsPerCount);
    if (snapToTerrain)
        SnapToTerrain(position);
    return true;
}

bool KynWorldUtils::DragRotate(NiQuaternion* rotation, NiPoint3* position, const NiPoint3* pivot,
                               const NiPoint3& axis, bool snapToTerrain)
{
    if (rotation == nullptr && position == nullptr)
        return false;
    InputMsg6009 mouse;
    if (!KYN_WORLD_SEND(KYN_INTERFACE_INPUT, mouse))
        return false;
    // One mouse count turns by 0.1 degrees, so a dx of 10 gives -1 degree, converted to radians.
    const float angle = static_cast<float>(-mouse.dx * double(3.1415927f) / 180.0 * 0.1);
    const float s = std::sin(angle / 2.0f);
    NiMatrix3 turn;
    // The quaternion takes half the angle, with W first. The axis must have unit length, or the
    // quaternion is not a unit one.
    NiQuaternion(std::cos(angle / 2.0f), axis.x * s, axis.y * s, axis.z * s).ToRotation(turn);
    if (rotation != nullptr)
    {
        NiMatrix3 old;
        rotation->ToRotation(old);
        // With the new turn on the left it acts after the old rotation, so the axis is a fixed one
        // and not the object's own. Normalising stops rounding errors from building up over many
        // small drags.
        rotation->FromRotation(turn * old);
        rotation->Normalize();
    }
    if (position != nullptr)
    {
        // The position orbits the pivot, or the origin if none is given: shift the center to zero,
        // turn, shift back.
        const NiPoint3 center = pivot != nullptr ? *pivot : NiPoint3::ZERO;
        *position = turn * (*position - center) + center;
        if (snapToTerrain)
            SnapToTerrain(*position);
    }
    return true;
}

bool KynWorldUtils::DragRotateAboutAxis(NiQuaternion* rotation, NiPoint3* position, const NiPoint3* pivot,
                                        uint8_t axisCode, bool snapToTerrain)
{
    // Code 1 selects X and 4 selects Z; any other value falls back to Y.
    const NiPoint3 axis =
        axisCode == 1 ? NiPoint3::UNIT_X : (axisCode == 4 ? NiPoint3::UNIT_Z : NiPoint3::UNIT_Y);
    return DragRotate(rotation, position, pivot, axis, snapToTerrain);
}

void KynWorldUtils::UnequipItem(KYNOBJID character, const std::u16string& location, ZIM templateID)
{
    // An id of 0 stands for the local player's character, which has to be resolved before the
    // equipment is queried.
    if (character == 0)
    {
        KYNMsg5004 player;
        KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, player);
        character = player.localCharacterID;
    }
    GameMsgWrapper<GetEquippedItems> equipped(character);
    if (!KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, equipped))
        return;
    const auto found = equipped.msg.equippedList.find(location);
    if (found == equipped.msg.equippedList.end())
        return;
    const KYNOBJID item = found->second.id;
    GameMsgWrapper<GetZIM> zim(item);
    KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, zim);
    // Removes the item only if the slot still holds the expected template, so another item
    // equipped there stays on.
    if (zim.msg.objtemplate != templateID)
        return;
    GameMsgWrapper<UnEquipInventory> unequip(character);
    unequip.msg.itemtounequip = item;
    KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, unequip);
}

float KynWorldUtils::GetWorldConfigValue(const std::u16string& column, float defaultValue)
{
    KYNMsg5001 query;
    query.tableName = u"WorldConfig";
    query.reload = false;
    query.key = -1;
    if (!KYN_WORLD_SEND(KYN_INTERFACE_GAMEOBJ, query) || query.row == nullptr)
        return defaultValue;
    // Starts as the default so that a column the accessor leaves unwritten still yields it.
    float value = defaultValue;
    GetDBValueFloat(query.row, u"WorldConfig", column.c_str(), value);
    return value;
}
