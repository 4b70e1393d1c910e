#pragma once

#include "kynphysics/PeWorld.h"

#include "gamemessages/GameIds.h"

#include <set>

class hkpCollidable;
class hkpRigidBody;
class hkpWorldRayCastOutput;

// The game's physics world: the kit world made with the game's solver, broad phase, filter and five fixed
// boundary boxes (a floor and four walls, no ceiling).
class PeGameWorld : public PeWorld
{
public:
    static constexpr float kBoundaryHalfThickness = 10.0f;
    static constexpr float kBoundaryInset = 20.0f;
    static constexpr float kBoundaryRestitution = 0.9f;
    static constexpr uint32_t kTerrainInfo = 11;
    // Ground rays see groups 1 "Fixed", 4 "Blocking Volume", 7 "Walkable" and 11 "Terrain".
    static constexpr uint32_t kGroundRayInfo = 0x4000449;
    // Surface codes of GetHeight: nothing found, something standing on the ground, the terrain itself.
    static constexpr int32_t kSurfaceNone = 0;
    static constexpr int32_t kSurfaceObject = 5;
    static constexpr int32_t kSurfaceTerrain = 14;
    // The body property that carries an object's surface type.
    static constexpr uint32_t kSurfaceTypeProperty = 2001;

    PeGameWorld() = default;
    ~PeGameWorld() override;

    void init(float gravity, float broadPhaseSize) override;

    // A ray from `from` to `to` judged by the ray rule against collisionInfo: whether it hits anything.
    bool RaycastHit(const NiPoint3& to, const NiPoint3& from, uint32_t collisionInfo);
    // The closest hit (message 9012); the outputs are written only on a hit. With debug rays on, the ray is
    // drawn red, and a hit as a white star and normal arrow.
    bool Raycast(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                 float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo, uint32_t collisionInfo);

    // The ground height under a point and its surface code (messages 9005 and 9006).
    void GetHeight(float x, float y, float z, bool useRay, bool fromHigh, float& height, int32_t& code) const;
    // The collision filter's pair rule (message 9021); false without a filter.
    bool IsCollisionEnabled(uint32_t infoA, uint32_t infoB) const;
    // Lets two groups collide or not, both ways, under the world lock (message 9023).
    void SetCanCollide(int32_t groupA, int32_t groupB, bool enable);
    // Every ray of Raycast drawn in the visual debugger (message 9034).
    void SetDebugRayCasts(bool enabled) { m_debugRayCasts = enabled; }
    bool GetDebugRayCasts() const { return m_debugRayCasts; }

    // Adds the ids of the objects whose bodies overlap the cube of half-width radius around the centre (on
    // their bounding boxes) and pass the filter against collisionInfo; the number of ids in the set after.
    // Mode 1 asks for a sphere against the shapes themselves, which this world does not answer yet.
    virtual int32_t GetObjectsInArea(const NiPoint3& center, float radius, std::set<KYNOBJID>& objects,
                                     int32_t mode, uint32_t collisionInfo);
    // The clear distance from the eye to the target (at least 0.001) when the target lies within half the
    // field of view (radians) of forward and within the distance range; 0 otherwise. angle is in degrees
    // when the target is inside, spare is always 0. flat compares in the horizontal plane.
    virtual float GetDistanceInViewCone(const NiPoint3& eye, const NiPoint3& target, const NiPoint3& forward,
                                        float radiusA, float radiusB, float fieldOfView, float minDistance,
                                        float maxDistance, bool flat, float& angle, float& spare) const;

private:
    void CreateBoundaryBoxes();
    // The closest hit of a ray the filter allows; false also without a kit world.
    bool CastClosest(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo,
                     hkpWorldRayCastOutput& output) const;
    // The closest hit of a downward ground ray: true with the hit's y and its collidable.
    bool CastGroundRay(float x, float fromY, float toY, float z, float& hitY,
                       const hkpCollidable*& hit) const;

    float m_heightScale = 1.0f;
    bool m_debugRayCasts = false;
};
