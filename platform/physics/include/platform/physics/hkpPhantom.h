#pragma once

#include "platform/physics/hkAabb.h"
#include "platform/physics/hkpWorldObject.h"

#include <cstdint>
#include <vector>

struct btDbvtNode;

// A sensor volume in a world: it takes part in no collision response; the world tells it each collidable
// whose bounds begin or stop overlapping its own (bodies and other phantoms the world's filter lets it meet).
// Subclasses decide what they keep of those overlaps.
class hkpPhantom : public hkpWorldObject
{
public:
    virtual void getAabb(hkAabb& out) const = 0;
    // The world's calls as an overlap begins and ends.
    virtual void addOverlappingCollidable(const hkpCollidable* collidable) = 0;
    virtual void removeOverlappingCollidable(const hkpCollidable* collidable) = 0;

    // A phantom of the same kind, shape, placement, filter info and properties, in no world and without
    // overlaps, listeners or user data; the caller owns its one reference. Subclasses of the kit's phantoms
    // clone as the kit phantom they are.
    virtual hkpPhantom* clone() const = 0;

    // What the world last found overlapping (its own bookkeeping, whatever the subclass keeps).
    const std::vector<const hkpCollidable*>& getBroadPhaseOverlaps() const { return m_broadPhaseOverlaps; }

protected:
    hkpPhantom(const hkpShape* shape, uint32_t filterInfo) : hkpWorldObject(shape, filterInfo) {}
    // After the bounds changed: the world finds the overlaps that began and ended.
    void updateBroadPhase();

private:
    friend class hkpWorld;
    std::vector<const hkpCollidable*> m_broadPhaseOverlaps;
    // The bounds the world last took of the phantom as it came or moved; every other test reads these.
    hkAabb m_broadPhaseAabb;
    // Where those bounds stand in the world's phantom tree, and the phantom's place in the world's list (the
    // order every overlap is told in).
    btDbvtNode* m_broadPhaseLeaf = nullptr;
    uint64_t m_worldSequence = 0;
    // What the last full look at the phantom's overlaps was taken under: the world's count of its bodies'
    // changes (0 for none yet), the in-place edits and the bounds looked in.
    uint64_t m_syncedRaySerial = 0;
    uint64_t m_syncedEdits = 0;
    hkAabb m_syncedAabb;
};
