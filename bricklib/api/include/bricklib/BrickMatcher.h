#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Brick.h"
#include "bricklib/Object.h"
#include "bricklib/QVBrickImplementation.h"
#include "bricklib/RefPointer.h"

#include <cstdint>

namespace BRIK
{

class AbstractBrick;
class BrickDatabase;

// Finds the bricks of a candidate set that could stand in for a brick: those of its design, identical or as
// close as their decorations, transparencies and colours come.
class BrickMatcher : public virtual Object
{
public:
    // How far two bricks of one design differ, ordered by decorations, then transparencies, then colours.
    struct BrickDistance
    {
        uint32_t decorationDifferences = 0;
        uint32_t transparencyDifferences = 0;
        float colourDistance = 0.0f;

        bool IsZero() const
        {
            return decorationDifferences == 0 && transparencyDifferences == 0 && colourDistance == 0.0f;
        }
        bool operator<(const BrickDistance& other) const;
    };

    // One scene brick without an identical candidate and the candidates of its design, nearest first. The
    // brick is held, so a row stays readable after the scene let the brick go.
    struct Substitutions
    {
        RefPointer<Brick> brick;
        BasicArray<RefPointer<QVBrickImplementation>> candidates;
    };

    // What Compare found.
    static constexpr int32_t kIdentical = 0;
    static constexpr int32_t kSameDesign = 1;
    static constexpr int32_t kOtherDesign = 2;

    // The database (not counted) gives the colours; the facade keeps it alive.
    explicit BrickMatcher(BrickDatabase* database_) : database(database_) {}
    BrickMatcher(const BasicArray<RefPointer<QVBrickImplementation>>& candidates_, BrickDatabase* database_)
        : candidates(candidates_), database(database_)
    {
    }

    void AddCandidate(QVBrickImplementation* brick)
    {
        candidates.push_back(RefPointer<QVBrickImplementation>(brick));
    }
    // Adds the differences of the candidate from the target to distance (each part of the candidate matched
    // once, by design); identical only when distance is zero afterwards.
    int32_t Compare(AbstractBrick& candidate, AbstractBrick& target, BrickDistance& distance) const;
    // True when a candidate is identical; the others of the target's design are appended to result, nearest
    // first and equal distances in candidate order.
    bool FindSubstitutions(AbstractBrick& target,
                           BasicArray<RefPointer<QVBrickImplementation>>& result) const;
    // True when every brick has an identical candidate; a row is appended for each one that has none, also
    // when no candidate of its design exists.
    bool FindMultiSubstitutions(const BasicArray<RefPointer<Brick>>& bricks,
                                BasicArray<Substitutions>& result) const;

    BasicArray<RefPointer<QVBrickImplementation>> candidates;
    BrickDatabase* database;
};

} // namespace BRIK
