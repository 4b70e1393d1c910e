#pragma once

#include "kynphysics/PeWorld.h"

#include "gamemessages/GameIds.h"
#include "kynphysics/PeHeightFieldSlot.h"

#include <set>
#include <string>
#include <vector>

class NiTransform;
class hkpCollidable;
class hkpPhysicsSystem;
class hkpRigidBody;
class hkpWorldRayCastOutput;
class hkpAllCdBodyPairCollector;
class hkpConvexVerticesShape;
class hkpWorldObject;
class hkTransform;

// The game's physics world: the kit world made with the game's solver, broad phase, filter and five fixed
// boundary boxes (a floor and four walls, no ceiling), the terrain as height-field slots that the level's
// terrain manager fills, and the ground-height query.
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
    static constexpr float kTerrainFriction = 1.5f;
    // Terrain grids come from zone files: a grid larger than this many samples (a 4096 x 4096 field) is
    // refused rather than allocated.
    static constexpr int64_t kMaxHeightFieldSamples = 4096 * 4096;
    // Where GenTerrainHKX writes, below the working folder (the slot's number follows).
    static constexpr const char16_t* kTerrainFileName = u"\\BrickModels\\QVHeightfieldMesh";

    PeGameWorld() = default;
    ~PeGameWorld() override;

    void init(float gravity, float broadPhaseSize) override;
    // Empties every height-field slot before the kit world goes.
    void shutdown() override;

    // Removes and releases every height-field body and shape and empties the slot list (messages 9002, 9003);
    // the slot count stays.
    void ClearHeightFields();
    // A fresh default collision filter, every collidable re-filtered (message 9002): SetCanCollide undone.
    void ResetCollisionFilter();
    // ClearHeightFields, then count empty slots (message 9003).
    void SetHeightFieldCount(uint32_t count);
    // Builds the slot's height field from countX x countZ heights (element i is grid x i / countZ, grid z
    // i mod countZ), or rewrites it in place when the grid is the same (message 9004). The slot's body, or
    // null for no heights, a slot past the count or a grid refused (fewer than two samples a side, more than
    // kMaxHeightFieldSamples, a spacing that is not a positive finite number; logged).
    hkpRigidBody* SetHeightField(uint32_t slot, const float* heights, float originX, float originZ,
                                 int32_t countX, int32_t countZ, float spacing);
    // Every slot's body as a physics file below the working folder (message 9027); a file that cannot be
    // written is skipped. Answers true.
    bool GenTerrainHKX() override;
    // A new system (the caller owns it) of the slots' bodies when flags bit 0 is set, copies when asked,
    // moved by the inverse of transform (its scale ignored) when one is given (message 9028).
    hkpPhysicsSystem* GetHeightFieldSystem(bool copies, uint32_t flags, const NiTransform* transform);
    const std::vector<PeHeightFieldSlot>& GetHeightFieldSlots() const { return m_slots; }
    uint32_t GetHeightFieldSlotCount() const { return m_slotCount; }

    // Whether the ray hits anything; false also without a kit world.
    bool RaycastHit(const NiPoint3& to, const NiPoint3& from, uint32_t collisionInfo) override;
    // The closest hit (message 9012); the outputs are written only on a hit. With debug rays on, the ray is
    // drawn red, and a hit as a white star and normal arrow.
    bool Raycast(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                 float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo,
                 uint32_t collisionInfo) override;
    // Every hit, nearest first, appended to hits (message 9013); true when there was one.
    // Answered from the memo while the kit world's stamp of it holds for the ray's box; the rays the visual
    // debugger draws are cast each time.
    bool RaycastRemembered(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                           float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo,
                           uint32_t collisionInfo, PeRayMemo& memo) override;
    bool RaycastAll(const NiPoint3& to, const NiPoint3& from, std::vector<PeRaycastHitRecord>& hits,
                    uint32_t collisionInfo) override;
    // Adds the objects inside the hull of five points (message 9015); the number of ids in the set after.
    int32_t CameraFrustumCollision(const NiPoint3* points, std::set<KYNOBJID>& objects) override;
    // Whether the sphere and the hull of the points overlap (message 9016); the world's content plays no
    // part.
    bool CheckSphereAgainstBox(const NiPoint3* points, const NiPoint3& center, float radius,
                               int32_t pointCount) override;
    // Adds the objects whose collidables penetrate the given one where it stands (message 9017).
    void GetPenetratingObjects(const hkpCollidable& collidable, std::set<KYNOBJID>& objects) override;
    // A free spot on the ground near position for a probe of the radius (message 9011); see the source for
    // the search. result is position when none was found and acceptLast is false.
    bool findEmptyLocation(const NiPoint3& position, float radius, float spread, NiPoint3& result,
                           bool acceptLast, bool randomStart, float heightTolerance, uint32_t collisionInfo);

    // The ground height under a point and its surface code (messages 9005 and 9006).
    void GetHeight(float x, float y, float z, bool useRay, bool fromHigh, float& height, int32_t& code) const;
    // The collision filter's pair rule (message 9021); false without a filter.
    bool IsCollisionEnabled(uint32_t infoA, uint32_t infoB) const;
    // Lets two groups collide or not, both ways, under the world lock (message 9023).
    void SetCanCollide(int32_t groupA, int32_t groupB, bool enable);
    // Every ray of Raycast drawn in the visual debugger (message 9034).
    void SetDebugRayCasts(bool enabled) { m_debugRayCasts = enabled; }
    bool GetDebugRayCasts() const { return m_debugRayCasts; }

    // Adds the ids of the objects whose bodies and phantoms overlap the cube of half-width radius around the
    // centre (on their broad-phase bounds) and pass the filter against collisionInfo; mode 1 asks for the
    // shapes that penetrate a sphere of the radius instead. The number of ids in the set after.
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
    static constexpr int32_t kFrustumPoints = 5;
    // The camera pyramid meets groups 1 "Fixed", 2 "Small environmental objects", 7 "Walkable" and 9 "Water".
    static constexpr uint32_t kFrustumInfo = 0x4000143;
    static constexpr int32_t kEmptyLocationPasses = 11;
    static constexpr int32_t kEmptyLocationPassesAcceptingLast = 256;
    static constexpr int32_t kEmptyLocationTries = 10;

    // The hull of the points as a shape (null when they span no volume); the caller releases it.
    static hkpConvexVerticesShape* MakeHull(const NiPoint3* points, int32_t count);
    // A number in [0, 1) from the process's random generator.
    static float DrawUnit();
    // Everything the shape of query placed at `at` penetrates, under the world lock.
    void GetPenetrations(const hkpWorldObject& query, const hkTransform& at,
                         hkpAllCdBodyPairCollector& pairs) const;
    // The objects named by the partners of query in the pairs.
    static void AddPartners(const hkpAllCdBodyPairCollector& pairs, const hkpCollidable* query,
                            std::set<KYNOBJID>& objects);
    // Whether a ray has an end that is not a finite number, which the kit refuses; the first such ray of the
    // world is logged.
    bool RefusesRay(const NiPoint3& from, const NiPoint3& to) const;
    // The closest hit of a ray the filter allows; false also without a kit world.
    bool CastClosest(const NiPoint3& from, const NiPoint3& to, uint32_t collisionInfo,
                     hkpWorldRayCastOutput& output) const;
    // The closest hit of a downward ground ray: true with the hit's y and its collidable.
    bool CastGroundRay(float x, float fromY, float toY, float z, float& hitY,
                       const hkpCollidable*& hit) const;

    // The slot's shape and body made anew from its grid and these heights, under the world lock.
    void BuildHeightFieldSlot(PeHeightFieldSlot& slot, std::unique_ptr<float[]> heights);
    // Lets go of the slot's body (out of the world) and shape; its heights stay.
    void EmptyHeightFieldSlot(PeHeightFieldSlot& slot);
    // The first slot with a shape whose grid holds the point (upper bounds excluded).
    const PeHeightFieldSlot* FindHeightFieldSlot(float x, float z) const;

    float m_heightScale = 1.0f;
    uint32_t m_slotCount = 0;
    std::vector<PeHeightFieldSlot> m_slots;
    bool m_debugRayCasts = false;
    mutable bool m_refusedRayLogged = false;
};
