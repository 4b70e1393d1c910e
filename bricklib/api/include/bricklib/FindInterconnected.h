#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/QVSceneImplementation.h"
#include "bricklib/RefPointer.h"

#include <cstdint>
#include <unordered_set>

namespace BRIK
{

class Brick;
class BrickGroup;
class HingedElement;
class QVBrickImplementation;

// Splits the bricks of a public scene into connected models (pools) and decides the property identifier
// each one is saved with. Two bricks share a pool when a chain of shared hinged elements and shared
// top-level group trees links them. Made for one split, then dropped.
class QVSceneImplementation::FindInterconnected
{
public:
    struct Pool
    {
        uint64_t identifier = 0;
        // In the order the walk reached them.
        BasicArray<RefPointer<Brick>> bricks;
    };

    // Called for every brick of the scene's list in list order: a brick not reached yet seeds a new pool.
    // Walking a pool zeroes the identifier objects of bricks whose identifier differs from the seed's.
    void AddBrick(QVBrickImplementation* brick);
    // Once after the last AddBrick: every pool whose identifier another pool carries too gets 0. Only the
    // pools' copies change, not the bricks' identifier objects.
    void ClearSharedIdentifiers();

    BasicArray<Pool> pools;
    std::unordered_set<const Brick*> visitedBricks;
    std::unordered_set<const BrickGroup*> visitedGroups;
    std::unordered_set<const HingedElement*> visitedHingedElements;
    // Not counted: the brick that started the pool being filled; null between pools.
    QVBrickImplementation* seed = nullptr;

private:
    // One pending visit. The walk keeps them on a stack of its own, pushed in reverse so that they run in
    // the order a depth-first recursion would call them, however long a chain of bricks is.
    struct Visit
    {
        enum Kind : uint8_t
        {
            kBrick,
            kGroup,
            kHingedElement,
        };
        Kind kind;
        void* element;
    };

    void Walk(Brick* start);
    void VisitBrick(Brick& brick, BasicArray<Visit>& pending);
    void VisitGroup(BrickGroup& group, BasicArray<Visit>& pending);
    void VisitHingedElement(HingedElement& hinged, BasicArray<Visit>& pending);
    void MatchSeedIdentifier(const Brick& brick);
};

} // namespace BRIK
