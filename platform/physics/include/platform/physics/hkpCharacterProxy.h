#pragma once

#include "platform/physics/hkReferencedObject.h"
#include "platform/physics/hkStepInfo.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpCharacterProxyCinfo.h"
#include "platform/physics/hkpSurfaceConstraintInfo.h"
#include "platform/physics/hkpSurfaceInfo.h"

#include <vector>

class hkpCharacterProxyListener;
struct hkpLinearCastInput;
class hkpPhantom;
class hkpRigidBody;
class hkpShapePhantom;
class hkpWorldObject;

// A character moved through a world by a shape phantom: its velocity, the manifold of contact points it
// keeps between steps, the bodies and phantoms those points lie on (one reference each, so a body that
// leaves the world cannot leave a dangling point), and the pieces a step is made of: the support check,
// the planes of the manifold, the push on dynamic bodies and the move to a cast hit. The step itself is
// its owner's (see platform/README.md).
class hkpCharacterProxy : public hkReferencedObject
{
public:
    explicit hkpCharacterProxy(const hkpCharacterProxyCinfo& info);

    const hkVector4& getPosition() const;
    // Places the phantom there (no cast).
    void setPosition(const hkVector4& position);
    const hkVector4& getLinearVelocity() const { return m_velocity; }
    void setLinearVelocity(const hkVector4& velocity) { m_velocity = velocity; }
    hkpShapePhantom* getShapePhantom() const { return m_shapePhantom; }

    // Whether the character stands on something along the direction (a unit vector, usually minus up): the
    // manifold's planes that stop a short move that way support it; a move that slides on steeper than the
    // maximum slope is sliding.
    void checkSupport(const hkVector4& direction, hkpSurfaceInfo& ground);
    // The same after the manifold was brought up to date with the phantom's closest points, which also go
    // into the collector.
    void checkSupportWithCollector(const hkVector4& direction, hkpSurfaceInfo& ground,
                                   hkpAllCdPointCollector& startPointCollector);

    // Brings the manifold up to date: a kept point is replaced by the start point that matches it (same
    // collidable, within 0.1), a point with no match leaves, the other start points join and so does the
    // nearest cast hit; the bodies and phantoms of the manifold are remembered once.
    virtual void updateManifold(const hkpAllCdPointCollector& startPointCollector,
                                const hkpAllCdPointCollector& castCollector);
    // The plane of one manifold point, contracted by the keep distance, moving with the touched body's point
    // velocity (and moved by it for the time already travelled), pushing out of a penetration.
    virtual void extractSurfaceConstraintInfo(const hkpRootCdPoint& hit, hkpSurfaceConstraintInfo& surface,
                                              float timeTravelled) const;
    // The character pushes the dynamic bodies of its manifold with at most its strength and weighs on the
    // bodies it stands on with its mass.
    void applySurfaceInteractions(const hkStepInfo& stepInfo, const hkVector4& gravity);

    // The index of the manifold point that is the same surface as the point (same collidable, normal and
    // distance within 0.1 together), or -1.
    int32_t findSurface(const hkpRootCdPoint& point) const;
    // Adds the point to the manifold, telling the listeners, and remembers its body or phantom.
    void addManifoldPoint(const hkpRootCdPoint& point);
    // The position the cast toward the input's target may reach before the hit, keeping the keep distance
    // from the surface; the fraction of the cast that is.
    float moveToLinearCastHitPosition(const hkpRootCdPoint& hit, const hkpLinearCastInput& castInput,
                                      hkVector4& position) const;

    // Cast hits carry the fraction of the cast as their distance; this turns it into the distance along
    // their normal that the displacement covers up to the hit (the fraction is kept in the position's w).
    static void convertFractionToDistance(hkpRootCdPoint* hits, size_t count, const hkVector4& displacement);
    // For a plane steeper than the maximum slope (but not a ceiling) a vertical copy at the same distance,
    // so the character cannot walk up it.
    static void addMaxSlopePlane(float maxSlopeCosine, const hkVector4& up, size_t index,
                                 std::vector<hkpSurfaceConstraintInfo>& constraints);

    void addCharacterProxyListener(hkpCharacterProxyListener* listener);
    void removeCharacterProxyListener(hkpCharacterProxyListener* listener);
    void fireConstraintsProcessed(std::vector<hkpSurfaceConstraintInfo>& constraints) const;

    // The world object behind a collidable when it is a body or a phantom.
    static hkpRigidBody* getRigidBody(const hkpCollidable* collidable);
    static hkpPhantom* getPhantom(const hkpCollidable* collidable);

    std::vector<hkpRootCdPoint> m_manifold;
    std::vector<hkpRigidBody*> m_bodies;
    std::vector<hkpPhantom*> m_phantoms;
    hkVector4 m_velocity;
    hkVector4 m_oldDisplacement;
    float m_dynamicFriction;
    float m_staticFriction;
    hkVector4 m_up;
    float m_extraUpStaticFriction;
    float m_extraDownStaticFriction;
    float m_keepDistance;
    float m_keepContactTolerance;
    float m_contactAngleSensitivity;
    int32_t m_userPlanes;
    float m_maxCharacterSpeedForSolver;
    float m_characterStrength;
    float m_characterMass;
    float m_maxSlopeCosine;
    float m_penetrationRecoverySpeed;
    int32_t m_maxCastIterations;
    bool m_refreshManifoldInCheckSupport;

protected:
    ~hkpCharacterProxy() override;

private:
    void removeManifoldPoint(size_t index);
    // Drops points of bodies and phantoms that left the world and releases what no point lies on any more.
    void forgetLostObjects();
    void remember(const hkpCollidable* collidable);

    hkpShapePhantom* m_shapePhantom;
    std::vector<hkpCharacterProxyListener*> m_listeners;
};
