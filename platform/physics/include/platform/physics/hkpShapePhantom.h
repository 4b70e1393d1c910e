#pragma once

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpPhantom.h"

// A phantom of a shape placed by a transform; its bounds are the shape's at that placement.
class hkpShapePhantom : public hkpPhantom
{
public:
    const hkTransform& getTransform() const { return m_transform; }
    // The extra tolerance grows the bounds the world tests against.
    void setPosition(const hkVector4& position, float extraTolerance = 0.0f);
    void setTransform(const hkTransform& transform);
    void getAabb(hkAabb& out) const override;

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
    void addOverlappingCollidable(const hkpCollidable* collidable) override;
    void removeOverlappingCollidable(const hkpCollidable* collidable) override;
    const std::vector<const hkpCollidable*>& getOverlappingCollidables() const { return m_overlapping; }

private:
    std::vector<const hkpCollidable*> m_overlapping;
};
