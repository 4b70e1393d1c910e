#pragma once

#include "platform/physics/hkpShapePhantom.h"

#include <vector>

class hkpPhantomOverlapListener;

// A shape phantom that keeps the list of collidables overlapping it, and asks its overlap listeners about
// each one as it comes (any of them may reject it) and tells them as it goes. Listeners are not owned.
class hkpCachingShapePhantom : public hkpShapePhantom
{
public:
    hkpCachingShapePhantom(const hkpShape* shape, const hkTransform& transform, uint32_t filterInfo)
        : hkpShapePhantom(shape, transform, filterInfo)
    {
    }

    hkpPhantom* clone() const override;

    void addPhantomOverlapListener(hkpPhantomOverlapListener* listener);
    void removePhantomOverlapListener(hkpPhantomOverlapListener* listener);

    void addOverlappingCollidable(const hkpCollidable* collidable) override;
    void removeOverlappingCollidable(const hkpCollidable* collidable) override;
    // The accepted overlaps, in the order they came.
    const std::vector<const hkpCollidable*>& getOverlappingCollidables() const { return m_overlapping; }

private:
    std::vector<hkpPhantomOverlapListener*> m_listeners;
    std::vector<const hkpCollidable*> m_overlapping;
};
