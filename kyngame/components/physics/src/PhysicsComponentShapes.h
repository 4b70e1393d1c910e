#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include "database/TMapMappedObjects.h"

#include <cstdint>
#include <functional>
#include <string>

class BitStream;
class GameMessageBase;
class GFxValue;
class hkpCollidable;
class KYNGameObject;
class KYNInterfaceTable;
class KynNameValue;
class PeRigidBodyBase;
class PeWorld;
class ResMgrRequestResourceMsg;

// What the body and volume components share: their physics paths, the template's sizes and the report's
// shape rows.
namespace PhysicsComponentShapes
{
constexpr float kLargestSize = 10000.0f / 8.0f;
constexpr float kDefaultSize = 2.0f;
constexpr float kSmallestFriction = 0.001f;
constexpr float kDefaultFriction = 1.5f;
constexpr int32_t kLargestShapeType = 5;
constexpr const char* kWarningMember = "<font color='#FF0000'>WARNING</font>";

// A configured path is taken as it stands; a constructor path gets the physics folder, none becomes ".hkx".
void CompletePhysicsPath(std::u16string& path);
// hkx_name, or else the constructor's path completed when it has not been yet.
void ReadPhysicsPath(const KynNameValue& config, std::u16string& physicsPath, bool& pathsSettled);
bool IsNoPhysicsPath(const std::u16string& path);
// Sizes outside [smallest, 1250] become 2.0.
float ClampSize(float size, float smallest);
float ClampFriction(float friction);
int32_t ClampShapeType(int32_t shapeType);

// The configuration keys every body component reads: hkx_name (emptying the boundary path when there is
// one), physicsUserGen, objHeight, objRadius, shapeType and friction (each pointer may be null). The
// constructor's paths are completed once: the configuration is read again at every SetConfigData, and a
// second completion would ask for "physics/physics/...".
void ReadBodyConfig(const KynNameValue& config, std::u16string& physicsPath, std::u16string* boundaryPath,
                    bool& pathsSettled, bool* userGenerated, float& height, float& radius, int32_t& shapeType,
                    float* friction);

// The template row's sizes, shape type and friction where the configuration gave none, and its collision
// group, each clamped (sizes to [smallestSize, 1250]); a missing row reads as nothing.
void ReadTemplateShape(const TMapTableColumns* row, const char16_t* table, float smallestSize, float& height,
                       float& radius, int32_t& shapeType, float& friction, int32_t& collisionGroup);

// A physics-file request for the owner at the placement; the caller fills what differs.
void FillPhysicsRequest(ResMgrRequestResourceMsg& request, KYNOBJID ownerID, const std::u16string& path,
                        const NiPoint3& position, const NiQuaternion& rotation, float scale);

// The zone's physics world; null when there is none.
PeWorld* ZoneWorld(KYNInterfaceTable& table);
// Colours a collidable in the visual debugger, which knows it by a number of its own.
void SendDebugColor(KYNInterfaceTable& table, const hkpCollidable* collidable, int32_t red, int32_t green,
                    int32_t blue, int32_t alpha);
KYNOBJID OwnerID(const KYNGameObject* owner);
int32_t OwnerTemplate(const KYNGameObject* owner);

// "Shape Type" and the size rows of a primitive shape (types 1 to 5, any other non-zero "Other").
void WritePrimitiveShape(GFxValue& shape, int32_t shapeType, float height, float radius, float scale);
// The rows of a shape the object asks its own GetBoundingInfo about; radius from the corners when asked.
void WriteMeasuredShape(GFxValue& shape, KYNGameObject* owner, float scale, bool radiusFromCorners);
// The same rows, measured by whoever `ask` hands the GetBoundingInfo to.
void WriteMeasuredShape(GFxValue& shape, const std::function<void(GameMessageBase&)>& ask, float scale,
                        bool radiusFromCorners);

// The yaw-only turn that faces the target from the position.
NiQuaternion YawToward(const NiPoint3& position, const NiPoint3& target);

// A primitive body of shape 1 (box of edge radius), 2 (cylinder), 3 (sphere) or 4 (capsule), sizes scaled,
// not yet in the world; false when no kit body was made.
bool BuildPrimitiveBody(PeRigidBodyBase& body, int32_t shapeType, float radius, float height, float scale,
                        const NiPoint3& position, const NiQuaternion& rotation, uint32_t collisionInfo,
                        bool fixed);
// The owner's PhysicsComponentReady, posted at priority 1.0 to the game-object interface.
void PostPhysicsReady(KYNInterfaceTable& table, const KYNGameObject& owner, bool phantom);
// A replicated position x, y, z and rotation x, y, z, w handed to the owner as SetPosition and SetRotation;
// refused with one line when a value is not a number.
void DeliverTransform(KYNGameObject& owner, const float transform[7]);

// Reads floats (the stream's alignment kept whatever they hold); false when the stream ran short.
bool ReadFloats(BitStream& stream, float* values, int count);
bool AllFinite(const float* values, int count);
// The refusal of a replicated value that is not a number, logged once per read.
void LogNonFinite(const KYNGameObject* owner, const char16_t* what);
} // namespace PhysicsComponentShapes
