/*
 * Answers bounds queries from a stored box instead of computing them from a shape, beside a list
 * of overlaps that callers read in place.
 */
#pragma once

#include "platform/physics/hkpPhantom.h"

// A phantom that is an axis-aligned box; it lists the collidables overlapping it.
class hkpAabbPhantom : public hkpPhantom
{
public:
    hkpAabbPhantom(const hkAabb& aabb, uint32_t filterInfo) : hkpPhantom(nullptr, filterInfo), m_aabb(aabb) {}

    void getAabb(hkAabb& out) const override { out = m_aabb; }
    hkpPhantom* clone() const override;
    void setAabb(const hkAabb& aabb);
    void addOverlappingCollidable(const hkpCollidable* collidable) override;
    void removeOverlappingCollidable(const hkpCollidable* collidable) override;
    // This is the live list, not a copy, so a change to it during iteration can invalidate
    // iterators.
    const std::vector<const hkpCollidable*>& getOverlappingCollidables() const { return m_overlapping; }

private:
    hkAabb m_aabb;
    std::vector<const hkpCollidable*> m_overlapping;
};
