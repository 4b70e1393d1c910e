#pragma once

#include "kynphysics/PeWorld.h"

#include "gamemessages/GameIds.h"

#include <set>

class hkpRigidBody;

// The game's physics world: the kit world made with the game's solver, broad phase, filter and five fixed
// boundary boxes (a floor and four walls, no ceiling).
class PeGameWorld : public PeWorld
{
public:
    static constexpr float kBoundaryHalfThickness = 10.0f;
    static constexpr float kBoundaryInset = 20.0f;
    static constexpr float kBoundaryRestitution = 0.9f;
    static constexpr uint32_t kTerrainInfo = 11;

    PeGameWorld() = default;
    ~PeGameWorld() override;

    void init(float gravity, float broadPhaseSize) override;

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
};
