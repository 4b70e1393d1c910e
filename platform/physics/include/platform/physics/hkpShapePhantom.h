#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpPhantom.h"

class hkpCdBodyPairCollector;
class hkpCdPointCollector;
struct hkpLinearCastInput;

// A phantom of a shape placed by a transform; its bounds are the shape's at that placement.
class hkpShapePhantom : public hkpPhantom
{
public:
    const hkTransform& getTransform() const { return m_transform; }
    // The extra tolerance grows the bounds the world tests against.
    void setPosition(const hkVector4& position, float extraTolerance = 0.0f);
    void setTransform(const hkTransform& transform);
    // Placement and bounds tolerance together, as one move.
    void setTransform(const hkTransform& transform, float extraTolerance);
    void getAabb(hkAabb& out) const override;
    // Moves to the position, then sweeps the shape from there to the input's target: the cast collector
    // gets each body touched on the way (distance: the fraction of the sweep), the start collector each
    // body within the start-point tolerance at the new position (distance: their gap, negative inside).
    // Bodies the world's filter keeps from the phantom are not seen; the phantom must be in a world.
    void setPositionAndLinearCast(const hkVector4& position, const hkpLinearCastInput& input,
                                  hkpCdPointCollector& castCollector, hkpCdPointCollector* startCollector);

    // The bodies within the world's collision tolerance of the shape where it is; none outside a world.
    void getClosestPoints(hkpCdPointCollector& collector) const;
    // The leaf pairs of the bodies penetrating the shape where it is (hkpWorld::getPenetrations of its
    // collidable); none outside a world.
    void getPenetrations(hkpCdBodyPairCollector& collector) const;

protected:
    hkpShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t filterInfo)
        : hkpPhantom(shape, filterInfo), m_transform(transform)
    {
    }

private:
    hkTransform m_transform;
    float m_extraTolerance = 0.0f;
};

// A shape phantom that lists the collidables overlapping it.
class hkpSimpleShapePhantom : public hkpShapePhantom
{
public:
    hkpSimpleShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t filterInfo)
        : hkpShapePhantom(shape, transform, filterInfo)
    {
    }
    hkpPhantom* clone() const override;
    void addOverlappingCollidable(const hkpCollidable* collidable) override;
    void removeOverlappingCollidable(const hkpCollidable* collidable) override;
    const std::vector<const hkpCollidable*>& getOverlappingCollidables() const { return m_overlapping; }

private:
    std::vector<const hkpCollidable*> m_overlapping;
};
